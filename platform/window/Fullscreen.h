#pragma once
// Whether the game fills the screen. The game asks; the window front end applies the wish between
// frames (a headless run only keeps it).
namespace eng {

class Fullscreen {
public:
    static void Set(bool on);
    static bool Wanted();
};

}  // namespace eng
