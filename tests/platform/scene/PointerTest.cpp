// The scene's pointer dispatch: presses on collision shapes in the world (pressed, released) and on
// screen canvases (down, up, click, exit), one press per finger and one for the pointer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

namespace {

using eng::InputCollector;
using eng::Scene;
using eng::SceneObject;
using eng::Vec2;

constexpr double kFrame = Scene::kFixedStep;

// ------------------------------------------------------------------------------------------------
// Presses on collision shapes

class PressTarget : public eng::Behaviour {
public:
    std::vector<std::string> events;
    void PointerPressed() override { events.push_back("pressed@" + std::to_string(GetScene().FrameCount())); }
    void PointerReleased() override { events.push_back("released@" + std::to_string(GetScene().FrameCount())); }
};

class InputPressTest : public ::testing::Test {
protected:
    InputPressTest() {
        eng::Log::SetEcho(false);
        SceneObject& camObject = scene.Create("cam");
        camObject.transform().SetPosition({500, 300, -10});
        camera = &camObject.Add<eng::Camera>();
        SceneObject& mouse = scene.Create("mouse");
        mouse.transform().SetPosition({520, 280, 0});
        eng::Collider::AddBox(mouse, {20, 20});
        target = &mouse.Add<PressTarget>();
        SceneObject& rock = scene.Create("rock");  // a shape with nobody listening
        rock.transform().SetPosition({450, 280, 0});
        eng::Collider::AddBox(rock, {20, 20});
        scene.Begin();
        Frame();
    }
    Vec2 Screen(Vec2 world) const { return camera->WorldToScreen(world); }
    void Frame() { scene.RunFrame(kFrame, input.NextFrame()); }
    std::string At() const { return "@" + std::to_string(scene.FrameCount()); }

    Scene scene;
    InputCollector input;
    eng::Camera* camera = nullptr;
    PressTarget* target = nullptr;
};

TEST_F(InputPressTest, PressOnTheShapeThenReleaseAnywhere) {
    input.PointerDown(Screen({528, 272}));
    Frame();
    const std::string pressedAt = At();
    EXPECT_EQ(target->events, std::vector<std::string>{"pressed" + pressedAt});
    input.PointerMove(Screen({900, 900}));  // dragged far off the shape
    Frame();
    Frame();
    EXPECT_EQ(target->events.size(), 1u);
    input.PointerUp(Screen({900, 900}));
    Frame();
    EXPECT_EQ(target->events, (std::vector<std::string>{"pressed" + pressedAt, "released" + At()}));
    Frame();
    EXPECT_EQ(target->events.size(), 2u);
}

TEST_F(InputPressTest, PressElsewhereDoesNothing) {
    for (Vec2 world : {Vec2{540, 280}, Vec2{450, 280}, Vec2{520, 250}}) {
        input.PointerDown(Screen(world));
        Frame();
        input.PointerMove(Screen({520, 280}));
        Frame();
        input.PointerUp(Screen({520, 280}));  // let go over the shape: still not its press
        Frame();
    }
    EXPECT_TRUE(target->events.empty());
}

// A quick yank moves the pointer (or finger) off the shape before the frame sees the press.
TEST_F(InputPressTest, PressIsTestedWhereItWentDownNotWhereItMovedInTheSameFrame) {
    input.PointerDown(Screen({520, 280}));
    input.PointerMove(Screen({900, 900}));
    Frame();
    EXPECT_EQ(target->events, std::vector<std::string>{"pressed" + At()});
    input.PointerUp(Screen({900, 900}));
    Frame();
    ASSERT_EQ(target->events.size(), 2u);

    input.TouchBegin(7, Screen({520, 280}));
    input.TouchMove(7, Screen({900, 900}));
    Frame();
    EXPECT_EQ(target->events.back(), "pressed" + At());

    // And the other way round: down off the shape, moved onto it, is not a press on it.
    input.TouchEnd(7, Screen({900, 900}));
    Frame();
    target->events.clear();
    input.PointerDown(Screen({900, 900}));
    input.PointerMove(Screen({520, 280}));
    Frame();
    EXPECT_TRUE(target->events.empty());
}

TEST_F(InputPressTest, TouchesPressAndReleaseLikeThePointer) {
    input.TouchBegin(3, Screen({515, 285}));
    Frame();
    const std::string pressedAt = At();
    input.TouchMove(3, Screen({0, 0}));
    Frame();
    input.TouchEnd(3, Screen({0, 0}));
    Frame();
    EXPECT_EQ(target->events, (std::vector<std::string>{"pressed" + pressedAt, "released" + At()}));
}

TEST_F(InputPressTest, PressGoesThroughTheCameraAndSkipsHiddenObjects) {
    // The same pixel with the camera moved away is empty sky.
    Vec2 pixel = Screen({520, 280});
    camera->GetTransform().SetPosition({-500, -300, -10});
    input.PointerDown(pixel);
    Frame();
    input.PointerUp(pixel);
    Frame();
    EXPECT_TRUE(target->events.empty());

    camera->GetTransform().SetPosition({500, 300, -10});
    target->Object().SetActive(false);
    input.PointerDown(pixel);
    Frame();
    input.PointerUp(pixel);
    Frame();
    target->Object().SetActive(true);
    EXPECT_TRUE(target->events.empty());

    input.PointerDown(pixel);
    Frame();
    EXPECT_EQ(target->events.size(), 1u);
}

// ------------------------------------------------------------------------------------------------
// Presses on screen canvases: one press per finger and one for the pointer

class UiRecorder : public eng::Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void UiPointerDown() override { log->push_back(Object().name + " down"); }
    void UiPointerUp() override { log->push_back(Object().name + " up"); }
    void UiClick() override { log->push_back(Object().name + " click"); }
    void UiPointerExit() override { log->push_back(Object().name + " exit"); }
};

TEST(UiPressTest, EachFingerAndThePointerHearOnlyTheirOwnPress) {
    // Two elements side by side on a canvas at scale 1: A spans x 60-260, B x 380-580, y 450-550.
    static constexpr Vec2 kA{160, 500}, kB{480, 500}, kOff{620, 1000};
    using Act = std::function<void(InputCollector&, SceneObject & canvas)>;
    struct Case {
        const char* name;
        std::vector<Act> frames;  // the input before each frame
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"press, move out, lift",
         {[](auto& in, auto&) { in.PointerDown(kA); }, [](auto& in, auto&) { in.PointerMove(kOff); },
          [](auto& in, auto&) { in.PointerUp(kOff); }},
         {"A down", "A exit"}},
        {"finger lifted on its element",
         {[](auto& in, auto&) { in.TouchBegin(1, kA); }, [](auto& in, auto&) { in.TouchEnd(1, kA); }},
         {"A down", "A up", "A click", "A exit"}},
        {"two fingers: the first one lifts",
         {[](auto& in, auto&) { in.TouchBegin(1, kA); }, [](auto& in, auto&) { in.TouchBegin(2, kB); },
          [](auto& in, auto&) { in.TouchEnd(1, kA); }},
         {"A down", "B down", "A up", "A click", "A exit"}},
        {"two fingers on one element",
         {[](auto& in, auto&) { in.TouchBegin(1, kA); }, [](auto& in, auto&) { in.TouchBegin(2, kA); },
          [](auto& in, auto&) { in.TouchEnd(2, kOff); }},
         {"A down", "A down", "A up", "A exit"}},
        {"finger and pointer (finger id -1 is still a finger)",
         {[](auto& in, auto&) { in.TouchBegin(-1, kB); }, [](auto& in, auto&) { in.PointerDown(kA); },
          [](auto& in, auto&) { in.PointerUp(kA); }, [](auto& in, auto&) { in.TouchMove(-1, kOff); }},
         {"B down", "A down", "A up", "A click", "B exit"}},
        {"screen switched away under a held finger",
         {[](auto& in, auto&) { in.TouchBegin(1, kA); }, [](auto&, auto& canvas) { canvas.SetActive(false); },
          [](auto& in, auto& canvas) {
              canvas.SetActive(true);
              in.TouchEnd(1, kA);
          }},
         {"A down", "A exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        InputCollector input;
        std::vector<std::string> log;
        SceneObject& canvas = scene.Create("Canvas");
        canvas.Add<eng::Canvas>();
        for (auto [name, at] : {std::pair{"A", kA}, std::pair{"B", kB}}) {
            SceneObject& o = scene.Create(name, &canvas);
            o.Add<eng::RectTransform>().Place({0, 0}, at, {200, 100});
            o.Add<eng::Image>();
            o.Add<UiRecorder>().log = &log;
        }
        scene.Begin();
        scene.RunFrame(kFrame, input.NextFrame());
        for (const Act& act : c.frames) {
            act(input, canvas);
            scene.RunFrame(kFrame, input.NextFrame());
        }
        for (int i = 0; i < 3; ++i) scene.RunFrame(kFrame, input.NextFrame());  // nothing arrives late
        EXPECT_EQ(log, c.want);
    }
}

// While paused the world takes no presses, and a press whose release came during the pause (or
// while another window had the focus) ends in the first frame that runs again.
TEST_F(InputPressTest, PausedWorldTakesNoPressAndALostReleaseEndsOnResume) {
    scene.SetPaused(true);
    input.PointerDown(Screen({520, 280}));
    Frame();
    input.PointerUp(Screen({520, 280}));
    Frame();
    EXPECT_TRUE(target->events.empty());
    scene.SetPaused(false);

    input.PointerDown(Screen({520, 280}));
    Frame();
    const std::string pressedAt = At();
    scene.SetPaused(true);
    input.PointerUp(Screen({900, 900}));
    Frame();
    Frame();
    EXPECT_EQ(target->events, std::vector<std::string>{"pressed" + pressedAt}) << "released while paused";
    scene.SetPaused(false);
    Frame();
    EXPECT_EQ(target->events, (std::vector<std::string>{"pressed" + pressedAt, "released" + At()}));

    // A finger lifted unseen ends its press the same way.
    input.TouchBegin(4, Screen({520, 280}));
    Frame();
    scene.SetPaused(true);
    input.TouchEnd(4, Screen({520, 280}));
    Frame();
    scene.SetPaused(false);
    Frame();
    ASSERT_EQ(target->events.size(), 4u);
    EXPECT_EQ(target->events.back(), "released" + At());
}

}  // namespace
