#pragma once
// The banner that shows a milestone as it happens: an achievement unlocked for the first time (its
// name beside a medal) or the Moon reached. Each shows for a few seconds, fading in and out;
// milestones that come together wait their turn. It stands under the flight figures, where neither
// the figures nor the mouse ever are: across the screen in portrait (below the story box while that
// is shown), at the right in landscape.
#include <deque>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/services/GameServices.h"
#include "platform/ui/UI.h"

class MilestoneBanner : public eng::Behaviour {
public:
    enum class Kind { Achievement, Moon };

    // Set in the scene.
    eng::SceneObject* banner = nullptr;    // the panel, shown while a milestone shows
    eng::Text* caption = nullptr;          // "Achievement unlocked" (or "Milestone") over the name
    eng::Text* title = nullptr;            // the achievement's name, or the milestone's text
    eng::SceneObject* medal = nullptr;     // beside an achievement
    eng::SceneObject* moon = nullptr;      // beside the Moon
    eng::SceneObject* storyBox = nullptr;  // the banner keeps below it while it is shown
    float showSeconds = 3;
    float fadeSeconds = 0.25f;

    // Queues a milestone; one with the same text already showing or waiting is not queued again.
    void Show(Kind kind, const std::string& text);
    std::size_t Waiting() const { return queue_.size(); }

    void Started() override;
    void FrameStep() override;
    void OnDestroyed() override;

private:
    struct Milestone {
        Kind kind;
        std::string text;
    };
    void Begin(const Milestone& m);
    void Fade(float alpha);
    void Place();

    std::deque<Milestone> queue_;
    bool showing_ = false;
    Milestone current_{};
    float shownFor_ = 0;
    // Every graphic of the banner with its own colour, to fade them together.
    std::vector<std::pair<eng::Graphic*, eng::Color>> looks_;
    bool listening_ = false;
};
