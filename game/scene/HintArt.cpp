#include "game/scene/HintArt.h"

#include <algorithm>

#include "game/launch/Launch.h"
#include "game/presentation/HandGesture.h"
#include "game/presentation/ScreenLayout.h"
#include "game/presentation/StoryPace.h"
#include "game/scene/ScreenBands.h"
#include "game/scene/UiKit.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

namespace {
using eng::Color;
using eng::Vec2;

// Over the sky, the items and their value labels.
constexpr int kHandOrder = 50;
constexpr Color kGlove = Color::Rgb(255, 255, 255);
constexpr Color kGloveEdge = Color::Rgb(40, 45, 60);
constexpr Color kHintText = Color::Rgb(255, 255, 255);
constexpr Color kHintShadow = Color::Rgb(20, 25, 40, 200);
// The story box's heights.
constexpr float kStoryBoxTallHeight = 210, kStoryBoxWideHeight = 180;
// Where the swipe hands act, in the flight camera's space: above the mouse, mid-screen.
constexpr eng::Vec3 kSwipeHandAt{0, 30, 0.5f};
// The steering hands start where the portrait hint puts them; the hint places them each time.
constexpr eng::Vec3 kSteerHandAt{27, 26, 0.5f};

// A pointing glove, fingertip at (0, 0), hand below it; drawn as an outline then the glove.
void DrawHand(eng::ShapeRenderer& s) {
    for (int pass = 0; pass < 2; ++pass) {
        const float grow = pass == 0 ? 0.45f : 0;
        const Color c = pass == 0 ? kGloveEdge : kGlove;
        s.AddLine({0, -0.9f}, {0, -5.5f}, 2.2f + 2 * grow, c);            // the pointing finger
        s.AddCircle({0, -0.9f}, 1.1f + grow, c);                          // its tip
        s.AddEllipse({0.9f, -8.2f}, {3.3f + grow, 3.4f + grow}, 0, c);    // palm and folded fingers
        s.AddEllipse({-2.4f, -7.2f}, {0.9f + grow, 2.0f + grow}, 35, c);  // thumb
        s.AddPolygon({{-1.8f - grow, -11.0f},
                      {3.6f + grow, -11.0f},
                      {3.2f + grow, -13.4f - grow},
                      {-1.4f - grow, -13.4f - grow}},
                     c);  // cuff
    }
    s.AddLine({1.3f, -6.6f}, {1.3f, -9.0f}, 0.25f, kGloveEdge);  // knuckle creases
    s.AddLine({2.8f, -6.8f}, {2.8f, -9.0f}, 0.25f, kGloveEdge);
}

void Caption(eng::SceneObject& parent, const char* text, Vec2 at) {
    eng::Scene& scene = parent.GetScene();
    for (int pass = 0; pass < 2; ++pass) {
        eng::SceneObject& o = scene.Create(pass == 0 ? "CaptionShadow" : "Caption", &parent);
        o.transform().SetLocalPosition({at.x + (pass == 0 ? 0.35f : 0), at.y - (pass == 0 ? 0.35f : 0), 0});
        auto& t = o.Add<eng::TextMesh>();
        t.text = text;
        t.height = 4.6f;
        t.color = pass == 0 ? kHintShadow : kHintText;
        t.sortingOrder = kHandOrder + pass;
    }
}

eng::SceneObject& Hand(eng::SceneObject& cam, const char* name, HandGesture::Kind kind, eng::Vec3 at,
                       const char* caption) {
    eng::Scene& scene = cam.GetScene();
    eng::SceneObject& hand = scene.Create(name, &cam);
    hand.transform().SetLocalPosition(at);
    auto& gesture = hand.Add<HandGesture>();
    gesture.kind = kind;

    if (kind == HandGesture::Kind::Press) {
        eng::SceneObject& ring = scene.Create("Ripple", &hand);
        auto& r = ring.Add<eng::ShapeRenderer>();
        r.sortingOrder = kHandOrder - 1;
        r.AddCircle({0, 0}, 3.4f, Color::Rgb(255, 255, 255, 110));
        r.AddCircle({0, 0}, 2.2f, Color::Rgb(255, 255, 255, 60));
        gesture.ripple = &r;
        Caption(hand, caption, {0, 5});
    } else {
        // The stroke's path: a faint arrow from where the finger starts to where it lifts.
        eng::SceneObject& path = scene.Create("Path", &hand);
        auto& p = path.Add<eng::ShapeRenderer>();
        p.sortingOrder = kHandOrder - 1;
        const float half = gesture.stroke * 0.5f;
        const float dir = kind == HandGesture::Kind::SwipeDown ? -1.0f : 1.0f;
        const Color trail = Color::Rgb(255, 255, 255, 120);
        p.AddLine({0, -dir * half}, {0, dir * (half - 2)}, 1.4f, trail);
        p.AddPolygon({{-2.8f, dir * (half - 3)}, {2.8f, dir * (half - 3)}, {0, dir * (half + 1.5f)}}, trail);
        Caption(hand, caption, {0, half + 5});
    }

    eng::SceneObject& art = scene.Create("HandArt", &hand);
    auto& shape = art.Add<eng::ShapeRenderer>();
    shape.sortingOrder = kHandOrder;
    DrawHand(shape);
    gesture.art = &art;

    hand.SetActive(false);
    return hand;
}

void NoPresses(eng::SceneObject& o) {
    if (auto* g = o.Get<eng::Image>()) g->raycastTarget = false;
    for (eng::Transform* c : o.transform().Children()) NoPresses(c->Object());
}

// A round image: an Image whose corners meet.
eng::SceneObject& Dot(eng::SceneObject& parent, const char* name, Vec2 pos, float size, Color c) {
    return ui::Panel(parent, name, {0.5f, 0.5f}, pos, {size, size}, c, size * 0.5f);
}

// Tobin's face in a round frame, drawn from round images, `size` reference units across.
void Face(eng::SceneObject& parent, Vec2 pos, float size) {
    const float k = size / 110;
    eng::SceneObject& frame = Dot(parent, "TobinFace", pos, size, Color::Rgb(120, 190, 245));
    frame.Get<eng::Image>()->outline = Color::Rgb(255, 255, 255);
    frame.Get<eng::Image>()->outlineWidth = 3;
    const Color fur = Color::Rgb(160, 160, 172), inner = Color::Rgb(240, 160, 175);
    Dot(frame, "EarLeft", {-30 * k, 26 * k}, 40 * k, fur);
    Dot(frame, "EarRight", {30 * k, 26 * k}, 40 * k, fur);
    Dot(frame, "EarLeftInside", {-30 * k, 26 * k}, 24 * k, inner);
    Dot(frame, "EarRightInside", {30 * k, 26 * k}, 24 * k, inner);
    Dot(frame, "Head", {0, -6 * k}, 66 * k, fur);
    ui::Panel(frame, "Muzzle", {0.5f, 0.5f}, {0, -20 * k}, {34 * k, 22 * k}, Color::Rgb(222, 218, 226), 11 * k);
    Dot(frame, "EyeLeft", {-12 * k, 2 * k}, 11 * k, Color::Rgb(20, 20, 28));
    Dot(frame, "EyeRight", {12 * k, 2 * k}, 11 * k, Color::Rgb(20, 20, 28));
    Dot(frame, "Nose", {0, -14 * k}, 10 * k, Color::Rgb(230, 90, 120));
}

// A rounded speech panel with Tobin's face at its left and the typed text wrapped in the rest. Its
// parts hang from its left edge, so that a layout may make it wider or shorter.
eng::SceneObject& StoryBox(eng::SceneObject& canvas, const char* name, const char* textName, Vec2 anchor, Vec2 pos,
                           eng::Text*& text) {
    const Vec2 size{600, 210};
    eng::SceneObject& box = ui::Panel(canvas, name, anchor, pos, size, Color::Rgb(255, 252, 240), 28);
    box.Get<eng::Image>()->outline = Color::Rgb(235, 120, 40);
    box.Get<eng::Image>()->outlineWidth = 5;
    Face(box, {80, 12}, 118);
    box.FindChild("TobinFace")->Get<eng::RectTransform>()->anchorMin = {0, 0.5f};
    box.FindChild("TobinFace")->Get<eng::RectTransform>()->anchorMax = {0, 0.5f};
    auto& who = ui::Label(box, "TobinName", {0, 0}, {80, 24}, {140, 30}, 22, Color::Rgb(235, 120, 40),
                          eng::TextAlign::Center, "Tobin");
    who.bold = true;
    eng::SceneObject& t = box.GetScene().Create(textName, &box);
    t.Add<eng::RectTransform>().Stretch(168, 18, 24, 18);
    text = &t.Add<eng::Text>();
    text->fontSize = 27;
    text->color = Color::Rgb(40, 40, 55);
    text->align = eng::TextAlign::Left;
    // The box takes a press on itself, for the reader's pace; its parts take none of their own.
    NoPresses(box);
    box.Get<eng::Image>()->raycastTarget = true;
    box.Add<StoryPace>();
    box.SetActive(false);
    return box;
}

// "Out of fuel!" beside a fuel can with a warning mark.
void FuelWarning(eng::SceneObject& mainUi, Launch& launch) {
    eng::SceneObject& w = ui::Panel(mainUi, "LowFuelWarningGameObject", {0.5f, 0.5f}, {0, -140}, {430, 120},
                                    Color::Rgb(170, 25, 25, 235), 24);
    w.Get<eng::Image>()->outline = Color::Rgb(255, 220, 80);
    w.Get<eng::Image>()->outlineWidth = 4;
    eng::SceneObject& can = ui::Panel(w, "FuelCan", {0, 0.5f}, {70, -6}, {62, 76}, Color::Rgb(255, 220, 80), 10);
    ui::Panel(can, "Spout", {1, 1}, {-10, 12}, {16, 22}, Color::Rgb(255, 220, 80), 4);
    ui::Panel(can, "Handle", {0, 1}, {18, -12}, {20, 10}, Color::Rgb(170, 25, 25), 4);
    auto& mark = ui::Label(can, "FuelCanMark", {0.5f, 0.5f}, {0, -6}, {50, 56}, 46, Color::Rgb(170, 25, 25),
                           eng::TextAlign::Center, "!");
    mark.bold = true;
    auto& label = ui::Label(w, "LowFuelWarningText", {0.5f, 0.5f}, {50, 0}, {300, 60}, 44, Color::Rgb(255, 255, 255),
                            eng::TextAlign::Center, "Out of fuel!");
    label.bold = true;
    NoPresses(w);
    w.SetActive(false);
    launch.LowFuelWarningGameObject = &w;
}

}  // namespace

void BuildHints(eng::Scene& /*scene*/, Launch& launch, eng::SceneObject& mainCam, eng::SceneObject& mainUi) {
    using K = HandGesture::Kind;
    launch.leftHand =
        &Hand(mainCam, "leftHand", K::Press, {-kSteerHandAt.x, kSteerHandAt.y, kSteerHandAt.z}, "Hold to steer left");
    launch.rightHand = &Hand(mainCam, "rightHand", K::Press, kSteerHandAt, "Hold to steer right");
    launch.swipeDownHand = &Hand(mainCam, "swipeDownHand", K::SwipeDown, kSwipeHandAt, "Swipe down: e-boost");
    launch.swipeUpHand = &Hand(mainCam, "swipeUpHand", K::SwipeUp, kSwipeHandAt, "Swipe up: glider");

    FuelWarning(mainUi, launch);
    eng::SceneObject& story = BuildStoryBox(mainUi, "ChatBox", "textComp", {0.5f, 1}, {}, launch.textComp);
    launch.ChatBox = &story;
    // Portrait: across the screen under the flight figures; landscape: on the left under them and a
    // little shorter, leaving the right for the milestone banners.
    ScreenLayout::Of(mainUi.GetScene()).Add(*mainUi.Get<eng::Canvas>(), [&story](const ScreenShape& shape, Vec2 size) {
        if (shape.landscape) {
            const Vec2 box{std::min(620.0f, size.x * 0.55f), kStoryBoxWideHeight};
            ui::Place(story, {0, 1}, {20 + box.x * 0.5f, -bands::kWideHudBottom - box.y * 0.5f}, box);
        } else {
            ui::Place(story, {0.5f, 1}, {0, -bands::kTallHudBottom - kStoryBoxTallHeight * 0.5f},
                      {600, kStoryBoxTallHeight});
        }
    });
}

eng::SceneObject& BuildStoryBox(eng::SceneObject& parent, const char* name, const char* textName, Vec2 anchor, Vec2 pos,
                                eng::Text*& text) {
    return StoryBox(parent, name, textName, anchor, pos, text);
}
