#pragma once
// The loading scene's one behaviour: after a moment it starts loading the game scene and shows how
// far the load has got, on a bar and as a percentage.
#include <memory>
#include <string>

#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDirector.h"
#include "platform/ui/UI.h"

class LoadScene : public eng::Behaviour {
public:
    eng::Slider* loadingBar = nullptr;  // 0 to 99
    eng::Text* loadingText = nullptr;
    std::shared_ptr<eng::SceneLoad> async;

    // What the bar and the text show for a load's progress (0 to 0.9 while loading): the smallest
    // whole number not below progress / 0.91 x 100, so that 0.9 reads 99 and never 100.
    static int Percent(float progress);

    void Created() override;
    void Started() override;
    void FrameStep() override;

private:
    eng::Routine LoadAfterAMoment();
};
