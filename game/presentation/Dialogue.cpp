// The typed story boxes: Tobin's lines appear letter by letter in a chat box.
#include <cstddef>

#include "game/launch/Launch.h"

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

// Shows `box`, types each message into `text` (one frame, then `letterPause` seconds, per
// character; `letterPause` is read at every character, so a change takes effect at once), leaves
// it up 3 seconds, clears it; at the end hides the box. Characters are added to what the text
// holds, so it starts empty.
eng::Routine TypeInto(const float& letterPause, eng::SceneObject* box, eng::Text* text,
                      std::vector<std::string> messages) {
    Show(box, true);
    for (const std::string& message : messages) {
        for (std::size_t i = 0; i < message.size();) {
            std::size_t n = CharLength(static_cast<unsigned char>(message[i]));
            if (text) text->text += message.substr(i, n);
            i += n;
            co_await eng::NextFrame();
            co_await eng::Seconds(letterPause);
        }
        co_await eng::Seconds(3);
        if (text) text->text.clear();
    }
    Show(box, false);
    if (text) text->text.clear();
}

}  // namespace

eng::Routine Launch::TypeText(std::vector<std::string> messages) {
    return TypeInto(letterPause, ChatBox, textComp, std::move(messages));
}

eng::Routine Launch::TypeTextEndGame(std::vector<std::string> messages) {
    return TypeInto(letterPause, ChatBoxEndGame, textCompEndGame, std::move(messages));
}
