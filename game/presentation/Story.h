#pragma once
// Tobin's story, typed into the chat boxes: the opening, on the first new game of an installation,
// and the ending, after Mars is reached.
#include <string>
#include <vector>

inline const std::vector<std::string> kOpeningStory = {
    "Hi my name is Tobin Mouse and I need your help to get to Mars!",
    "The mouse space program has just started and we are low on cash.",
    "Launch me up so we can collect some coins. Once I land we can use them to upgrade my rocket.",
    "Also don't forgot to hit the jump platforms to get fuel back and stay in the air longer.",
};

inline const std::vector<std::string> kEndingStory = {
    "We did it, we reached Mars!",
    "I couldn't have done it without your help!",
    "You should play again and try to unlock all the achievements!",
    "Let's take a look at our game summary.",
};
