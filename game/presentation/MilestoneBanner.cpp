/*
 * Queues milestones and shows them one at a time on a single shared panel. Unlock events and
 * direct calls both enter through Show, which only appends to the queue; FrameStep takes the front
 * entry, fills the panel, then fades and positions it each frame until its time is up. Started
 * must run first, since it records the colours that fading works from.
 */
#include "game/presentation/MilestoneBanner.h"

#include <algorithm>
#include <functional>

#include "game/scene/ScreenBands.h"

namespace {
constexpr const char* kUnlocked = "Achievement unlocked";
constexpr const char* kMilestone = "Milestone";

// Walks the whole subtree, so nested graphics fade with the panel.
void CollectLooks(eng::SceneObject& o, std::vector<std::pair<eng::Graphic*, eng::Color>>& out) {
    for (auto& c : o.Components())
        if (auto* g = dynamic_cast<eng::Graphic*>(c.get())) out.push_back({g, g->color});
    for (eng::Transform* child : o.transform().Children()) CollectLooks(child->Object(), out);
}
}  // namespace

void MilestoneBanner::Started() {
    if (banner) {
        CollectLooks(*banner, looks_);
        banner->SetActive(false);
    }
    // The services tell of each achievement the first time it unlocks.
    eng::GameServices::Client().onUnlocked = [this](const eng::AchievementDefinition& a) {
        Show(Kind::Achievement, a.name);
    };
    listening_ = true;
}

void MilestoneBanner::OnDestroyed() {
    // The handler captures this object, so it must not outlive it; the flag leaves the handler
    // alone if Started never ran.
    if (listening_) eng::GameServices::Client().onUnlocked = nullptr;
}

void MilestoneBanner::Show(Kind kind, const std::string& text) {
    // current_ keeps its old value after a showing ends, hence the showing_ test: a finished
    // milestone can be queued again.
    if (showing_ && current_.kind == kind && current_.text == text) return;
    for (const Milestone& m : queue_)
        if (m.kind == kind && m.text == text) return;
    queue_.push_back({kind, text});
}

void MilestoneBanner::Begin(const Milestone& m) {
    current_ = m;
    showing_ = true;
    shownFor_ = 0;
    const bool achievement = m.kind == Kind::Achievement;
    if (caption) caption->text = achievement ? kUnlocked : kMilestone;
    if (title) title->text = m.text;
    if (medal) medal->SetActive(achievement);
    if (moon) moon->SetActive(!achievement);
    if (banner) banner->SetActive(true);
}

void MilestoneBanner::FrameStep() {
    if (!banner) return;
    if (!showing_) {
        if (queue_.empty()) return;
        // Begin reads the entry by reference, so it is popped only afterwards.
        Begin(queue_.front());
        queue_.pop_front();
    }
    shownFor_ += GetScene().DeltaTime();
    if (shownFor_ >= showSeconds) {
        showing_ = false;
        banner->SetActive(false);
        // The next one follows in the next frame.
        return;
    }
    const float in = fadeSeconds > 0 ? shownFor_ / fadeSeconds : 1.0f;
    const float out = fadeSeconds > 0 ? (showSeconds - shownFor_) / fadeSeconds : 1.0f;
    // With 3 s shown and 0.25 s fades, 0.125 s gives 0.5 and 2.9 s gives 0.4.
    Fade(std::clamp(std::min(in, out), 0.0f, 1.0f));
    Place();
}

void MilestoneBanner::Fade(float alpha) {
    // Scales the recorded colour, not the current one, so alpha doesn't compound over frames.
    for (auto& [graphic, color] : looks_) graphic->color = color.WithAlpha(color.a * alpha);
}

void MilestoneBanner::Place() {
    auto* rt = banner->Get<eng::RectTransform>();
    const eng::Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    if (!canvas) return;
    const eng::Vec2 size = canvas->Size();
    const eng::Vec2 box = rt->sizeDelta;
    if (size.x > size.y) {
        rt->Place({1, 1}, {-10 - box.x * 0.5f, -bands::kWideHudBottom - box.y * 0.5f}, box);
        return;
    }
    // Portrait: under the figures, or under the story box while Tobin talks.
    float top = bands::kTallHudBottom;
    if (storyBox && storyBox->ActiveInHierarchy())
        if (auto* story = storyBox->Get<eng::RectTransform>()) {
            const eng::Rect r = story->LocalRect();
            // With a canvas 1000 high and r.y at 700, top is at least 310.
            top = std::max(top, size.y - r.y + 10);
        }
    rt->Place({0.5f, 1}, {0, -top - box.y * 0.5f}, box);
}
