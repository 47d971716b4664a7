// The typed story boxes: Tobin's lines appear letter by letter in a chat box, at the reader's pace
// when the reader presses the box.
#include <cstddef>

#include "game/launch/Launch.h"
#include "game/presentation/StoryPace.h"

namespace {

// The length in bytes of the UTF-8 character that starts with `lead`: a character is typed whole.
std::size_t CharLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

void Show(eng::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

// How long a whole line stays up before the next one.
constexpr double kLineSeconds = 3;

// Shows `box`, types each message into `text` (one frame, then `letterPause` seconds, per
// character; `letterPause` is read at every character, so a change takes effect at once), leaves
// it up 3 seconds, clears it; at the end hides the box. A press on the box (through `pace`) shows
// the rest of the line at once, and a press on a whole line ends its 3 seconds. A story started
// later in the same box ends this one at its next step, leaving the box and text to the new one.
eng::Routine TypeInto(const float& letterPause, eng::SceneObject* box, eng::Text* text, StoryPace* pace,
                      std::vector<std::string> messages) {
    static const bool kNoPress = false;
    const std::uint64_t story = pace ? pace->Begin() : 0;
    const bool* press = pace ? &pace->pressed : &kNoPress;
    auto replaced = [&] { return pace && !pace->Telling(story); };
    auto pressed = [&] { return pace && pace->TakePress(); };

    Show(box, true);
    if (text) text->text.clear();  // a story that took the box over leaves its half line behind
    for (const std::string& message : messages) {
        for (std::size_t i = 0; i < message.size();) {
            if (pressed()) {
                if (text) text->text += message.substr(i);
                break;
            }
            std::size_t n = CharLength(static_cast<unsigned char>(message[i]));
            if (text) text->text += message.substr(i, n);
            i += n;
            co_await eng::NextFrame();
            if (replaced()) co_return;
            co_await eng::Seconds(letterPause, press);
            if (replaced()) co_return;
        }
        // A press that came as the last letter was typed asked for the whole line, which it is.
        pressed();
        co_await eng::Seconds(kLineSeconds, press);
        if (replaced()) co_return;
        pressed();
        if (text) text->text.clear();
    }
    Show(box, false);
    if (text) text->text.clear();
}

StoryPace* PaceOf(eng::SceneObject* box) { return box ? box->Get<StoryPace>() : nullptr; }

}  // namespace

eng::Routine Launch::TypeText(std::vector<std::string> messages) {
    return TypeInto(letterPause, ChatBox, textComp, PaceOf(ChatBox), std::move(messages));
}

eng::Routine Launch::TypeTextEndGame(std::vector<std::string> messages) {
    return TypeInto(letterPause, ChatBoxEndGame, textCompEndGame, PaceOf(ChatBoxEndGame), std::move(messages));
}
