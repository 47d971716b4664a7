// The screens walked with a gamepad: where the focus starts and goes, A as a press of the focused
// element, B on the back button, sliders, the topmost screen, and the ring on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Offscreen.h"
#include "platform/scene/Scene.h"
#include "platform/ui/PadFocus.h"
#include "platform/ui/UI.h"

namespace {

using eng::PadButton;
using eng::SceneObject;
using eng::Vec2;

class Recorder : public eng::Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void UiPointerDown() override { log->push_back(Object().name + " down"); }
    void UiPointerUp() override { log->push_back(Object().name + " up"); }
    void UiClick() override { log->push_back(Object().name + " click"); }
    void UiPointerExit() override { log->push_back(Object().name + " exit"); }
};

// A screen of canvases at scale 1 (the screen is the reference 640 x 1136), and the pad.
struct Screens {
    eng::Scene scene;
    eng::InputCollector input;
    std::vector<std::string> log;
    int backs = 0;

    Screens() { eng::Log::SetEcho(false); }
    SceneObject& Canvas(const std::string& name, int sortOrder) {
        SceneObject& o = scene.Create(name);
        o.Add<eng::Canvas>().sortOrder = sortOrder;
        o.Add<eng::RectTransform>();
        return o;
    }
    // A button centred at `at` (pixels from the canvas's centre).
    eng::Button& Button(SceneObject& canvas, const std::string& name, Vec2 at, Vec2 size = {160, 80}) {
        SceneObject& o = scene.Create(name, &canvas);
        o.Add<eng::RectTransform>().Place({0.5f, 0.5f}, at, size);
        o.Add<eng::Image>();
        o.Add<Recorder>().log = &log;
        auto& b = o.Add<eng::Button>();
        b.onClick = [this, name] { log.push_back(name + " onClick"); };
        return b;
    }
    void Begin() {
        scene.Begin();
        Frame();
    }
    void Frame() { scene.RunFrame(eng::Scene::kFixedStep, input.NextFrame()); }
    // A press and its release, a frame each.
    void Tap(PadButton b) {
        input.PadButtonDown(b);
        Frame();
        input.PadButtonUp(b);
        Frame();
    }
    std::string Focused() const {
        const SceneObject* f = scene.Focus().Focused();
        return f ? f->name : "none";
    }
};

// Two columns of two with a wide button under them, as the shop lays out its cards and Launch.
struct Grid : Screens {
    SceneObject* canvas = nullptr;
    Grid() {
        canvas = &Canvas("Shop", 0);
        Button(*canvas, "TopLeft", {-150, 200});
        Button(*canvas, "TopRight", {150, 200});
        Button(*canvas, "BottomLeft", {-150, 50});
        Button(*canvas, "BottomRight", {150, 40});  // a little higher than its neighbour: still a row
        Button(*canvas, "Wide", {80, -150}, {400, 80});
        Begin();
    }
};

TEST(PadFocus, TheFirstPressShowsTheRingOnTheTopElementThenTheDpadWalksToTheNearestThatWay) {
    Grid g;
    EXPECT_EQ(g.Focused(), "TopLeft");
    EXPECT_EQ(g.scene.Focus().Ring(), nullptr) << "no ring before the pad is used";
    g.Tap(PadButton::DpadDown);
    EXPECT_EQ(g.Focused(), "TopLeft") << "the first press only shows where the focus is";
    EXPECT_NE(g.scene.Focus().Ring(), nullptr);

    const struct {
        const char* from;
        PadButton way;
        const char* to;
    } moves[] = {
        {"TopLeft", PadButton::DpadRight, "TopRight"},      {"TopRight", PadButton::DpadDown, "BottomRight"},
        {"BottomRight", PadButton::DpadLeft, "BottomLeft"}, {"BottomLeft", PadButton::DpadDown, "Wide"},
        {"Wide", PadButton::DpadUp, "BottomRight"},         {"BottomRight", PadButton::DpadRight, "BottomRight"},
        {"BottomRight", PadButton::DpadUp, "TopRight"},     {"TopRight", PadButton::DpadUp, "TopRight"},
    };
    for (const auto& m : moves) {
        ASSERT_EQ(g.Focused(), m.from);
        g.Tap(m.way);
        EXPECT_EQ(g.Focused(), m.to) << "from " << m.from;
    }
    // The stick walks as the d-pad does.
    g.input.PadAxisMove(eng::PadAxis::LeftX, -1);
    g.Frame();
    g.input.PadAxisMove(eng::PadAxis::LeftX, 0);
    g.Frame();
    EXPECT_EQ(g.Focused(), "TopLeft");
    EXPECT_TRUE(g.scene.Focus().TookPad());
    EXPECT_TRUE(g.log.empty()) << "walking presses nothing";

    // A pointer press puts the pad down: the ring goes, the focus stays.
    g.input.PointerDown({5, 5});
    g.input.PointerUp({5, 5});
    g.Frame();
    EXPECT_EQ(g.scene.Focus().Ring(), nullptr);
    EXPECT_EQ(g.Focused(), "TopLeft");
}

TEST(PadFocus, APressesTheFocusedElementLikeAPointerHeldAndLetGo) {
    Grid g;
    g.input.PadButtonDown(PadButton::A);
    g.Frame();
    g.Frame();
    EXPECT_EQ(g.log, std::vector<std::string>{"TopLeft down"}) << "a hold clicks nothing yet";
    g.input.PadButtonUp(PadButton::A);
    g.Frame();
    EXPECT_EQ(g.log, (std::vector<std::string>{"TopLeft down", "TopLeft up", "TopLeft click", "TopLeft onClick"}));

    // A hold that walks off its element has left it: no click.
    g.log.clear();
    g.input.PadButtonDown(PadButton::A);
    g.Frame();
    g.Tap(PadButton::DpadRight);
    g.input.PadButtonUp(PadButton::A);
    g.Frame();
    EXPECT_EQ(g.log, (std::vector<std::string>{"TopLeft down", "TopLeft exit"}));
    EXPECT_EQ(g.Focused(), "TopRight");

    // An unusable button hears the press but does nothing, as under the pointer.
    g.log.clear();
    g.scene.FindAnyByName("TopRight")->Get<eng::Button>()->interactable = false;
    g.Tap(PadButton::A);
    EXPECT_EQ(g.log, (std::vector<std::string>{"TopRight down", "TopRight up", "TopRight click"}));
}

TEST(PadFocus, BPressesTheScreensBackButtonOnlyWhileItIsUsable) {
    Grid g;
    eng::Button& back = g.Button(*g.canvas, "Back", {-200, -400});
    back.padBack = true;
    back.interactable = false;
    g.Tap(PadButton::B);
    EXPECT_TRUE(g.log.empty());
    back.interactable = true;
    g.Tap(PadButton::B);
    EXPECT_EQ(g.log, (std::vector<std::string>{"Back down", "Back up", "Back click", "Back onClick"}));
    EXPECT_EQ(g.Focused(), "TopLeft") << "B does not move the focus";
}

// The highest shown canvas that has anything to focus holds the focus: a pause over the shop. Back
// on the shop, the focus is where the player left it; a screen's main action is its first place.
TEST(PadFocus, TheTopScreenTakesTheFocusAndEachScreenKeepsItsOwn) {
    Grid g;
    g.Tap(PadButton::DpadDown);  // shows the ring
    g.Tap(PadButton::DpadRight);
    ASSERT_EQ(g.Focused(), "TopRight");
    SceneObject& pause = g.Canvas("Pause", 10);
    g.Button(pause, "Quit", {0, 100});
    g.Button(pause, "Resume", {0, -100}).padDefault = true;
    g.Frame();
    EXPECT_EQ(g.Focused(), "Resume");
    g.Tap(PadButton::DpadDown);
    EXPECT_EQ(g.Focused(), "Resume") << "nothing of the shop below is reachable";
    pause.SetActive(false);
    g.Frame();
    EXPECT_EQ(g.Focused(), "TopRight");
    EXPECT_NE(g.scene.Focus().Ring(), nullptr);

    // A screen with nothing to focus leaves the pad to the game.
    g.canvas->SetActive(false);
    g.Frame();
    EXPECT_FALSE(g.scene.Focus().TookPad());
    EXPECT_EQ(g.Focused(), "none");
    EXPECT_EQ(g.scene.Focus().Ring(), nullptr);
    // The pad played there (a press on no screen, after the pointer's) shows the ring on the
    // next screen at once.
    g.input.PointerDown({5, 5});
    g.input.PointerUp({5, 5});
    g.Frame();
    g.Tap(PadButton::RightShoulder);
    // A screen that was closed opens afresh: on its main action, not where it was left.
    g.scene.FindAnyByName("Wide")->Get<eng::Button>()->padDefault = true;
    g.canvas->SetActive(true);
    g.Frame();
    EXPECT_EQ(g.Focused(), "Wide");
    EXPECT_NE(g.scene.Focus().Ring(), nullptr);
    pause.SetActive(true);
    g.Tap(PadButton::DpadUp);  // to Quit
    pause.SetActive(false);
    g.Frame();
    pause.SetActive(true);
    g.Frame();
    EXPECT_EQ(g.Focused(), "Resume") << "the pause opens on Resume every time";
}

TEST(PadFocus, LeftAndRightMoveAFocusedSliderUpAndDownLeaveIt) {
    Screens s;
    SceneObject& canvas = s.Canvas("Settings", 0);
    SceneObject& o = s.scene.Create("Volume", &canvas);
    o.Add<eng::RectTransform>().Place({0.5f, 0.5f}, {0, 200}, {300, 40});
    auto& slider = o.Add<eng::Slider>();
    slider.maxValue = 100;
    slider.interactable = true;
    slider.SetValue(50);
    std::vector<float> heard;
    slider.onValueChanged = [&](float v) { heard.push_back(v); };
    s.Button(canvas, "Done", {0, -100});
    s.Begin();
    ASSERT_EQ(s.Focused(), "Volume");
    s.Tap(PadButton::DpadRight);  // shows the ring
    s.Tap(PadButton::DpadRight);
    s.Tap(PadButton::DpadLeft);
    s.Tap(PadButton::DpadLeft);
    EXPECT_EQ(heard, (std::vector<float>{55, 50, 45}));
    slider.SetValue(100);
    s.Tap(PadButton::DpadRight);
    EXPECT_EQ(heard.size(), 3u) << "a slider at its end hears no change";
    s.Tap(PadButton::DpadDown);
    EXPECT_EQ(s.Focused(), "Done");
}

TEST(PadFocus, AFocusedElementThatIsDestroyedIsForgotten) {
    Grid g;
    g.input.PadButtonDown(PadButton::A);
    g.Frame();
    g.scene.Destroy(*g.scene.FindAnyByName("TopLeft"));
    g.Frame();
    g.input.PadButtonUp(PadButton::A);
    g.Frame();
    EXPECT_EQ(g.Focused(), "TopRight");
    EXPECT_EQ(g.log, std::vector<std::string>{"TopLeft down"});
}

TEST(PadFocus, TheRingIsDrawnAroundTheFocusedElementOnlyWhileItShows) {
    Grid g;
    eng::OffscreenRenderer r(640, 1136);
    // Just outside TopLeft's left edge (x 90 at the centre's -150 - 80), half way up it.
    const int x = 320 - 150 - 80 - 5, y = 568 + 200;
    r.Draw(g.scene);
    const std::uint32_t before = r.PixelRGBA(x, y);
    g.Tap(PadButton::DpadDown);
    r.Draw(g.scene);
    const std::uint32_t ring = r.PixelRGBA(x, y);
    EXPECT_NE(ring, before);
    EXPECT_GT((ring >> 24) & 0xFF, 200u) << "a bright ring: red";
    EXPECT_GT((ring >> 16) & 0xFF, 150u) << "and green";
    EXPECT_LT((ring >> 8) & 0xFF, 120u) << "little blue";
    g.Tap(PadButton::DpadRight);
    r.Draw(g.scene);
    EXPECT_EQ(r.PixelRGBA(x, y), before) << "the ring moved on with the focus";
}

}  // namespace
