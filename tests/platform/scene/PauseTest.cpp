// The scene's pause: game time, physics, routines and hooks stand still, menus keep working, and
// resuming continues exactly where the pause began.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

namespace {

using eng::Scene;
using eng::SceneObject;
using eng::Vec2;

constexpr double kFrame = Scene::kFixedStep;

// Counts its hooks; a routine ticks every 0.1 s of game time.
class Counter : public eng::Behaviour {
public:
    int physics = 0, frames = 0, late = 0, ticks = 0;
    void Started() override { StartRoutine(Tick()); }
    void PhysicsStep() override { ++physics; }
    void FrameStep() override { ++frames; }
    void LateFrameStep() override { ++late; }

private:
    eng::Routine Tick() {
        while (true) {
            co_await eng::Seconds(0.1f);
            ++ticks;
        }
    }
};

class MenuStep : public eng::Behaviour {
public:
    MenuStep() { runsWhilePaused = true; }
    int frames = 0;
    float lastDelta = -1;
    void FrameStep() override {
        ++frames;
        lastDelta = GetScene().DeltaTime();
    }
};

// A falling body and a counter, run for `before` frames, paused for `paused`, then `after` more.
struct World {
    Scene scene;
    Counter* counter = nullptr;
    MenuStep* menu = nullptr;
    eng::RigidBody* body = nullptr;

    World() {
        eng::Log::SetEcho(false);
        SceneObject& o = scene.Create("faller");
        o.transform().SetPosition({0, 500, 0});
        body = &o.Add<eng::RigidBody>();
        eng::Collider::AddBox(o, {4, 4});
        counter = &o.Add<Counter>();
        menu = &scene.Create("menu").Add<MenuStep>();
        scene.Begin();
    }
    void Run(int frames, double frameSeconds = kFrame) {
        for (int i = 0; i < frames; ++i) scene.RunFrame(frameSeconds, {});
    }
};

TEST(PauseTest, PausedFramesStopGameTimeAndRunOnlyWhatRunsWhilePaused) {
    World w;
    w.Run(20);
    const double time = w.scene.Time();
    const Vec2 at = w.body->Position(), v = w.body->Velocity();
    const Counter before = *w.counter;
    const int menuFrames = w.menu->frames;
    ASSERT_LT(v.y, 0) << "the body falls";
    ASSERT_GT(before.ticks, 0);

    w.scene.SetPaused(true);
    // Real frames of any length, a long stall included, change nothing of the game.
    w.Run(300);
    w.Run(5, 2.0);
    EXPECT_EQ(w.scene.Time(), time);
    EXPECT_EQ(w.body->Position(), at);
    EXPECT_EQ(w.body->Velocity(), v);
    EXPECT_EQ(w.counter->physics, before.physics);
    EXPECT_EQ(w.counter->frames, before.frames);
    EXPECT_EQ(w.counter->late, before.late);
    EXPECT_EQ(w.counter->ticks, before.ticks);
    EXPECT_EQ(w.menu->frames, menuFrames + 305);
    EXPECT_EQ(w.menu->lastDelta, 0.0f);
}

TEST(PauseTest, ResumingContinuesTheVeryFrameWherePauseBegan) {
    World plain, paused;
    plain.Run(70);
    paused.Run(23);
    paused.scene.SetPaused(true);
    paused.Run(600);
    paused.scene.SetPaused(false);
    paused.Run(47);
    EXPECT_EQ(paused.scene.Time(), plain.scene.Time());
    EXPECT_EQ(paused.body->Position(), plain.body->Position());
    EXPECT_EQ(paused.body->Velocity(), plain.body->Velocity());
    EXPECT_EQ(paused.counter->physics, plain.counter->physics);
    EXPECT_EQ(paused.counter->ticks, plain.counter->ticks);
}

TEST(PauseTest, ButtonsAndSlidersWorkWhilePaused) {
    eng::Log::SetEcho(false);
    Scene scene;
    scene.SetScreenSize(640, 1136);
    SceneObject& root = scene.Create("ui");
    root.Add<eng::Canvas>();
    root.Add<eng::RectTransform>();
    SceneObject& b = scene.Create("button", &root);
    b.Add<eng::RectTransform>().Place({0.5f, 0.5f}, {0, 200}, {200, 80});
    b.Add<eng::Image>();
    int clicks = 0;
    b.Add<eng::Button>().onClick = [&] { ++clicks; };
    // A slider 400 wide from x = 120 to 520 on a 640-wide screen.
    SceneObject& s = scene.Create("slider", &root);
    s.Add<eng::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {400, 40});
    s.Add<eng::Image>();
    auto& slider = s.Add<eng::Slider>();
    slider.maxValue = 100;
    slider.interactable = true;
    std::vector<float> heard;
    slider.onValueChanged = [&](float v) { heard.push_back(v); };
    scene.Begin();
    scene.SetPaused(true);

    eng::InputCollector in;
    auto frame = [&] { scene.RunFrame(kFrame, in.NextFrame()); };
    in.PointerDown({320, 768});
    frame();
    in.PointerUp({320, 768});
    frame();
    EXPECT_EQ(clicks, 1);

    in.PointerDown({220, 568});  // a quarter of the way along
    frame();
    EXPECT_FLOAT_EQ(slider.value, 25);
    in.PointerMove({900, 600});  // dragged past its end and off it: the slider follows, clamped
    frame();
    EXPECT_FLOAT_EQ(slider.value, 100);
    in.PointerUp({900, 600});
    frame();
    in.PointerMove({120, 568});  // no press: no change
    frame();
    EXPECT_EQ(heard, (std::vector<float>{25, 100}));
}

}  // namespace
