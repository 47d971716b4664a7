#pragma once
// The main menu's word to the player when the saved game could not be read: the store set the file
// aside (it is never deleted) and started a fresh one, and the menu says so and names the file.
// It watches the store every frame, as a file may also be found damaged later in the session.
#include <string>

#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

class SaveKeptAsideNotice : public eng::Behaviour {
public:
    eng::SceneObject* panel = nullptr;  // shown only while there is something to say
    eng::Text* text = nullptr;
    void FrameStep() override;

    // The line for a file set aside under `asidePath`.
    static std::string Line(const std::string& asidePath);

private:
    std::string shownFor_;
};
