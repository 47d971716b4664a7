#include "game/scene/GameScene.h"

#include <array>
#include <cmath>
#include <functional>

#include "game/launch/GrabHelp.h"
#include "game/launch/Launch.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/CanvasHelper.h"
#include "game/presentation/FlightStatus.h"
#include "game/presentation/Ghost.h"
#include "game/presentation/MilestoneBanner.h"
#include "game/presentation/Music.h"
#include "game/presentation/PauseMenu.h"
#include "game/presentation/ScreenLayout.h"
#include "game/presentation/Sfx.h"
#include "game/scene/HintArt.h"
#include "game/scene/ItemTemplates.h"
#include "game/scene/MenuScene.h"
#include "game/scene/MilestoneArt.h"
#include "game/scene/MouseArt.h"
#include "game/scene/PauseScene.h"
#include "game/scene/PayoutPanel.h"
#include "game/scene/ShopScene.h"
#include "game/scene/SkyScene.h"
#include "game/scene/Tuning.h"
#include "game/scene/UiKit.h"
#include "game/world/MoonReached.h"
#include "platform/audio/Audio.h"
#include "platform/input/PressArea.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/services/GameServices.h"
#include "platform/ui/UI.h"

namespace {
using eng::Color;
using eng::Vec2;
using eng::Vec3;

// One band material per band level, in level order: the band gets brighter and tougher-looking.
const std::array<eng::Material, 10>& BandMaterials() {
    static const std::array<eng::Material, 10> m{{
        {"Band1", Color::Rgb(150, 100, 60), {1, 1, 1, 0}},
        {"Band2", Color::Rgb(200, 60, 50), {1, 1, 1, 0}},
        {"Band3", Color::Rgb(230, 130, 30), {1, 1, 1, 0}},
        {"Band4", Color::Rgb(230, 200, 40), {1, 1, 1, 0}},
        {"Band5", Color::Rgb(90, 190, 70), {1, 1, 1, 0}},
        {"Band6", Color::Rgb(40, 170, 200), {1, 1, 1, 0}},
        {"Band7", Color::Rgb(60, 90, 220), {1, 1, 1, 0}},
        {"Band8", Color::Rgb(150, 70, 210), {1, 1, 1, 0}},
        {"Band9", Color::Rgb(30, 30, 30), Color::Rgb(230, 200, 40)},
        {"Band10", Color::Rgb(250, 215, 60), Color::Rgb(255, 255, 255)},
    }};
    return m;
}

// One flame material per cheese level 0-4: from a plain orange flame to a blue-white star flame.
const std::array<eng::Material, 5>& CheeseMaterials() {
    static const std::array<eng::Material, 5> m{{
        {"American", Color::Rgb(255, 170, 60), {1, 1, 1, 0}},
        {"Swiss", Color::Rgb(255, 220, 90), {1, 1, 1, 0}},
        {"Lindberg", Color::Rgb(140, 255, 120), {1, 1, 1, 0}},
        {"Whole", Color::Rgb(110, 200, 255), {1, 1, 1, 0}},
        {"Star", Color::Rgb(230, 180, 255), {1, 1, 1, 0}},
    }};
    return m;
}

eng::SceneObject& BuildGround(eng::Scene& scene) {
    eng::SceneObject& ground = scene.Create("Ground");
    eng::Collider::AddBox(ground, {tuning::kGroundHalfWidth * 2, tuning::kGroundDepth},
                          {0, -tuning::kGroundDepth * 0.5f});
    auto& art = ground.Add<eng::ShapeRenderer>();
    art.sortingOrder = 5;
    const float w = tuning::kGroundHalfWidth;
    art.AddGradient({-w, -tuning::kGroundDepth}, {w, -3}, Color::Rgb(90, 60, 35), Color::Rgb(120, 85, 50));
    art.AddGradient({-w, -3}, {w, 0.5f}, Color::Rgb(60, 150, 50), Color::Rgb(95, 190, 70));
    // Tufts of grass every few units near the launch site.
    for (int i = -60; i <= 60; ++i) {
        float x = i * 4.0f + (i % 3) * 0.7f;
        art.AddPolygon({{x - 0.8f, 0.3f}, {x + 0.8f, 0.3f}, {x + 0.2f, 2.2f + (i % 2) * 0.8f}},
                       Color::Rgb(70, 170, 60));
    }
    return ground;
}

void BuildSlingshot(eng::Scene& scene, Launch& launch, eng::SceneObject& mouse) {
    using tuning::kAnchor;
    eng::SceneObject& hook = scene.Create("Hook");
    hook.transform().SetPosition({kAnchor.x, kAnchor.y, 0});
    auto& hookBody = hook.Add<eng::RigidBody>();
    hookBody.type = eng::BodyType::Kinematic;
    hookBody.ApplySettings();
    launch.hook = &hookBody;

    // The rest point of mouse and pouch: where the band's spring balances the mouse's weight.
    const float k =
        tuning::kMouseMass * (2 * 3.14159265f * tuning::kBandFrequency) * (2 * 3.14159265f * tuning::kBandFrequency);
    const float sag = tuning::kMouseMass * -eng::kGravity * tuning::kMouseGravityScale / k;
    eng::SceneObject& rest = scene.Create("springLocation");
    rest.transform().SetPosition({kAnchor.x, kAnchor.y - sag, 0});
    launch.springLocation = &rest;

    // The two posts of the slingshot.
    eng::SceneObject& posts = scene.Create("SlingshotPosts");
    auto& wood = posts.Add<eng::ShapeRenderer>();
    wood.sortingOrder = 10;
    const Color woodColor = Color::Rgb(120, 75, 40), woodDark = Color::Rgb(90, 55, 30);
    for (int side = -1; side <= 1; side += 2) {
        float x = side * tuning::kPostOffsetX;
        wood.AddPolygon({{x - 1.6f, 0}, {x + 1.6f, 0}, {x + 1.2f, tuning::kPostTop}, {x - 1.2f, tuning::kPostTop}},
                        woodColor);
        wood.AddPolygon({{x - 1.6f, 0}, {x - 0.4f, 0}, {x - 0.6f, tuning::kPostTop}, {x - 1.2f, tuning::kPostTop}},
                        woodDark);
        wood.AddCircle({x, tuning::kPostTop}, 1.6f, woodDark);
    }
    wood.AddPolygon({{-1.8f, 0}, {1.8f, 0}, {1.4f, 20}, {-1.4f, 20}}, woodColor);
    wood.AddPolygon({{-tuning::kPostOffsetX, 18},
                     {tuning::kPostOffsetX, 18},
                     {tuning::kPostOffsetX, 21},
                     {-tuning::kPostOffsetX, 21}},
                    woodDark);

    // The band halves, from the pouch (point 0, moved every frame) to the post tops.
    for (int side = -1; side <= 1; side += 2) {
        eng::SceneObject& half = scene.Create(side < 0 ? "leftPole" : "rightPole");
        auto& line = half.Add<eng::LineRenderer>();
        line.useWorldSpace = false;
        line.width = 1.6f;
        line.sortingOrder = side < 0 ? 25 : 12;  // one half in front of the mouse, one behind
        line.points = {{kAnchor.x + side * 8.0f, kAnchor.y, 0}, {side * tuning::kPostOffsetX, tuning::kPostTop, 0}};
        (side < 0 ? launch.leftPole : launch.rightPole) = &line;
    }
    for (const eng::Material& m : BandMaterials()) launch.bandMaterials.push_back(&m);

    // The pouch: a leather strip that springs back to the anchor after the release.
    eng::SceneObject& holder = scene.Create("Holder");
    holder.transform().SetPosition(rest.transform().Position());
    auto& pouchArt = holder.Add<eng::ShapeRenderer>();
    pouchArt.sortingOrder = 24;
    pouchArt.AddPolygon({{-8, 0.6f}, {8, 0.6f}, {6, -2.6f}, {-6, -2.6f}}, Color::Rgb(110, 70, 40));
    pouchArt.AddLine({-6, -2.6f}, {6, -2.6f}, 0.5f, Color::Rgb(80, 50, 30));
    auto& holderBody = holder.Add<eng::RigidBody>();
    holderBody.mass = 0.5f;
    holderBody.gravityScale = 0;
    holderBody.fixedRotation = true;
    holderBody.ApplySettings();
    auto& pouchSpring = holder.Add<eng::SpringJoint>();
    pouchSpring.connectedBody = &hookBody;
    pouchSpring.frequency = tuning::kPouchFrequency;
    pouchSpring.dampingRatio = tuning::kPouchDamping;
    launch.Holder = &holder;

    auto& band = mouse.Add<eng::SpringJoint>();
    band.connectedBody = &hookBody;
    band.frequency = tuning::kBandFrequency;
    band.dampingRatio = tuning::kBandDamping;
    launch.springJoint = &band;
}

// The help with the first grab: the generous grab circle, the pulse on a miss, the drag hint.
void BuildGrabHelp(eng::Scene& scene, Launch& launch) {
    eng::SceneObject& helper = scene.Create("GrabHelp");
    auto& help = helper.Add<GrabHelp>();
    help.launch = &launch;
    help.pulseSeconds = tuning::kGrabPulseSeconds;
    help.handPull = tuning::kDragHintPull;
    help.handCycle = tuning::kDragHintCycle;

    eng::SceneObject& zone = scene.Create("GrabZone");
    zone.transform().SetPosition(launch.springLocation->transform().Position());
    eng::Collider::AddCircle(zone, tuning::kGrabRadius, {}, true);
    zone.Add<GrabZone>().launch = &launch;
    help.zone = &zone;

    eng::SceneObject& pulse = scene.Create("GrabPulse");
    auto& ring = pulse.Add<eng::ShapeRenderer>();
    ring.sortingOrder = 30;
    constexpr int kSegments = 32;
    for (int i = 0; i < kSegments; ++i) {
        const float step = 6.2831853f / kSegments;
        const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
        ring.AddLine({std::cos(a0) * tuning::kGrabRadius, std::sin(a0) * tuning::kGrabRadius},
                     {std::cos(a1) * tuning::kGrabRadius, std::sin(a1) * tuning::kGrabRadius}, 1.0f,
                     Color::Rgb(255, 240, 120));
    }
    pulse.SetActive(false);
    help.pulse = &ring;

    // A white cartoon hand, its finger on the mouse, pulling it back.
    eng::SceneObject& handObj = scene.Create("DragHintHand");
    auto& hand = handObj.Add<eng::ShapeRenderer>();
    hand.sortingOrder = 30;
    const Color edge = Color::Rgb(40, 50, 80), skin = Color::Rgb(255, 255, 255);
    hand.AddEllipse({-2.4f, -5.6f}, {3.5f, 4.3f}, 20, edge);
    hand.AddLine({-1.4f, -3.0f}, {0, 0}, 2.4f, edge);
    hand.AddEllipse({-2.4f, -5.6f}, {2.9f, 3.7f}, 20, skin);
    hand.AddLine({-1.4f, -3.0f}, {0, 0}, 1.4f, skin);
    hand.AddEllipse({-5.6f, -4.4f}, {1.2f, 0.8f}, 30, skin);
    handObj.SetActive(false);
    help.hand = &hand;

    eng::SceneObject& label = scene.Create("DragHintLabel");
    auto& words = label.Add<eng::TextMesh>();
    words.text = "Pull me back and let go";
    words.height = 5;
    words.color = Color::Rgb(25, 40, 90);
    words.sortingOrder = 30;
    label.SetActive(false);
    help.handLabel = &label;
}

// The flight view's figures. In portrait a bar of two rows across the top with the day and the
// cash held on a strip under it; in landscape one bar across the whole width holds them all. The
// fuel gauge sits low on the left, clear of the mouse when he lies on the ground below the middle.
struct Hud {
    eng::SceneObject* bar;
    eng::Text *time, *money, *height, *speed, *glider, *boost, *gliderLabel, *boostLabel;
    eng::SceneObject* strip;
    eng::Text *day, *cash;
    eng::Slider* fuel;
    eng::Text* fuelLabel;
    eng::Color shade;
};

void LayOutHud(const Hud& h, const ScreenShape& shape, Vec2 size) {
    using eng::TextAlign;
    const Vec2 top{0.5f, 1}, topLeft{0, 1}, topRight{1, 1};
    if (!shape.landscape) {
        ui::Place(*h.bar, top, {0, -62}, {620, 112});
        ui::Place(*h.time, topLeft, {110, -30}, {200, 40});
        ui::Place(*h.money, topLeft, {110, -76}, {200, 40});
        // The height is centred a little left of the middle, clear of "Glide" even at 99,999 ft.
        ui::Place(*h.height, top, {12, -34}, {230, 52});
        ui::Place(*h.speed, top, {12, -80}, {230, 36});
        ui::Place(*h.strip, top, {0, -138}, {400, 36});
        h.strip->Get<eng::Image>()->color = h.shade;
        ui::Place(*h.day, {0, 0.5f}, {80, 0}, {140, 32});
        ui::Place(*h.cash, {1, 0.5f}, {-120, 0}, {220, 32});
        h.day->align = TextAlign::Left;
        h.cash->align = TextAlign::Right;
    } else {
        // One bar of two rows: the clock and the round's cash, the height and the speed, the day
        // and the cash held, the glider and boost counters, left to right.
        ui::Place(*h.bar, top, {0, -52}, {size.x - 20, 84});
        ui::Place(*h.time, topLeft, {115, -24}, {200, 36});
        ui::Place(*h.money, topLeft, {115, -62}, {200, 36});
        ui::Place(*h.height, top, {-150, -26}, {260, 48});
        ui::Place(*h.speed, top, {-150, -64}, {260, 32});
        ui::Place(*h.strip, top, {150, -52}, {300, 84});
        h.strip->Get<eng::Image>()->color = {0, 0, 0, 0};  // on the bar itself
        ui::Place(*h.day, top, {0, -24}, {280, 36});
        ui::Place(*h.cash, top, {0, -62}, {280, 36});
        h.day->align = h.cash->align = TextAlign::Center;
    }
    const float rowTop = shape.landscape ? -24 : -30, rowLow = shape.landscape ? -62 : -76;
    ui::Place(*h.glider, topRight, {-60, rowTop}, {90, 36});
    ui::Place(*h.boost, topRight, {-60, rowLow}, {90, 36});
    ui::Place(*h.gliderLabel, topRight, {-130, rowTop}, {84, 36});
    ui::Place(*h.boostLabel, topRight, {-130, rowLow}, {84, 36});

    // The gauge from a little right of its label to near the right edge (portrait) or a third of
    // the way across (landscape).
    const float left = 105, width = shape.landscape ? 330 : size.x - 125;
    ui::Place(*h.fuelLabel, {0, 0}, {55, 30}, {90, 32});
    ui::Place(*h.fuel, {0, 0}, {left + width * 0.5f, 30}, {width, 28});
}

void BuildFlightDisplays(eng::Scene& scene, Launch& launch, eng::Camera& camera) {
    eng::SceneObject& mainUi = scene.Create("MainUI");
    auto& canvas = mainUi.Add<eng::Canvas>();
    canvas.camera = &camera;
    canvas.sortOrder = 10;
    canvas.matchWidthOrHeight = tuning::kLandscapeMatch;
    mainUi.Add<eng::RectTransform>();
    // Made after every other canvas, so that its helper is the last created: the one whose
    // scaling follows the screen's orientation.
    mainUi.Add<CanvasHelper>();
    launch.MainUI = &mainUi;
    launch.MainUIScaler = &canvas;

    // The figures sit on the bar itself, so that on any screen shape they stay inside it; each has
    // a dark edge so that it reads over a white cloud too.
    Hud h{};
    h.shade = {0, 0, 0, 0.35f};
    const Color edge{0, 0, 0, 0.75f};
    const Vec2 any{0.5f, 0.5f}, box{100, 40};  // placed by the layout
    eng::SceneObject& bar = ui::Panel(mainUi, "TopBar", any, {}, box, h.shade, 16);
    bar.Get<eng::Image>()->raycastTarget = false;
    h.bar = &bar;
    auto label = [&](eng::SceneObject& parent, const char* name, float font, Color color, eng::TextAlign align,
                     const char* text) -> eng::Text* {
        eng::Text& t = ui::Label(parent, name, any, {}, box, font, color, align, text);
        t.outline = edge;
        return &t;
    };
    const Color gold = Color::Rgb(255, 220, 80), soft{0.8f, 0.9f, 1, 1};
    h.time = launch.currentTimeText = label(bar, "currentTimeText", 30, {1, 1, 1, 1}, eng::TextAlign::Left, "00:00:00");
    h.money = launch.currentMoneyThisRoundText =
        label(bar, "currentMoneyThisRoundText", 30, gold, eng::TextAlign::Left, "$0.00");
    h.height = launch.currentHeightText =
        label(bar, "currentHeightText", 40, {1, 1, 1, 1}, eng::TextAlign::Center, "0 ft");
    h.height->bold = true;
    h.speed = launch.currentSpeeedText =
        label(bar, "currentSpeeedText", 26, {0.85f, 0.9f, 1, 1}, eng::TextAlign::Center, "0 ft/s");
    h.glider = launch.gliderText = label(bar, "gliderText", 28, {1, 1, 1, 1}, eng::TextAlign::Right, "0");
    h.boost = launch.boostText = label(bar, "boostText", 28, {1, 1, 1, 1}, eng::TextAlign::Right, "0");
    h.gliderLabel = label(bar, "GliderLabel", 22, soft, eng::TextAlign::Right, "Glide");
    h.boostLabel = label(bar, "BoostLabel", 22, soft, eng::TextAlign::Right, "Boost");

    // The day and the cash held, small, on a strip under the bar.
    eng::SceneObject& strip = ui::Panel(mainUi, "StatusStrip", any, {}, box, h.shade, 12);
    strip.Get<eng::Image>()->raycastTarget = false;
    h.strip = &strip;
    auto& status = mainUi.Add<FlightStatus>();
    h.day = status.dayText = label(strip, "hudDayText", 22, {1, 1, 1, 1}, eng::TextAlign::Left, "Day 1");
    h.cash = status.cashText = label(strip, "hudCashText", 22, gold, eng::TextAlign::Right, "Cash $.00");

    h.fuel = launch.fuelBar = &ui::Bar(mainUi, "fuelBar", any, {}, {500, 28}, {0, 0, 0, 0.5f}, {0, 1, 0, 1});
    h.fuelLabel = label(mainUi, "FuelLabel", 22, {1, 1, 1, 1}, eng::TextAlign::Center, "FUEL");
    ScreenLayout::Of(scene).Add(canvas, [h](const ScreenShape& shape, Vec2 size) { LayOutHud(h, shape, size); });
    BuildPayoutPanel(scene, launch, mainUi);
    BuildHints(scene, launch, camera.Object(), mainUi);
}

void BuildSound(eng::Scene& scene, Launch& launch, eng::SceneObject& mouse) {
    const GameMusic& music = Music();
    eng::SceneObject& player = scene.Create("Music");
    launch.audioSource = &player.Add<eng::MusicPlayer>();
    launch.launchWaitingMusic = &music.launchWaiting;
    launch.inAirMusic = &music.inAir;
    launch.completeMusic = &music.complete;
    launch.completeGameMusic = &music.completeGame;

    using sfx::Effect;
    sfx::SetLevel(Effect::Coin, tuning::kCoinSoundLevel);
    sfx::SetLevel(Effect::Spaceman, tuning::kSpacemanSoundLevel);
    sfx::SetLevel(Effect::Bounce, tuning::kBounceSoundLevel);
    sfx::SetLevel(Effect::Purchase, tuning::kPurchaseSoundLevel);
    sfx::SetLevel(Effect::Click, tuning::kClickSoundLevel);
    sfx::SetLevel(Effect::Glider, tuning::kGliderSoundLevel);
    sfx::SetLevel(Effect::EBoost, tuning::kEBoostSoundLevel);
    sfx::SetLevel(Effect::Thrust, tuning::kThrustSoundLevel);
    eng::Button::pressSound = &sfx::Clip(Effect::Click);
    eng::Button::pressLevel = sfx::Level(Effect::Click);
    // The rocket packs' roar, switched on by the flight while a pack pushes.
    auto& packs = mouse.Add<eng::EffectLoop>();
    packs.clip = &sfx::Clip(Effect::Thrust);
    packs.gain = sfx::Level(Effect::Thrust);
}

}  // namespace

GameSceneRefs BuildGameScene(eng::Scene& scene, const std::function<void(float)>& progress) {
    auto report = [&](float fraction) {
        if (progress) progress(fraction);
    };
    GameSceneRefs refs;

    eng::SceneObject& camObj = scene.Create("MainCam");
    camObj.transform().SetPosition(kCameraHome);
    auto& camera = camObj.Add<eng::Camera>();
    camera.orthographicSize = tuning::kCameraSize;
    camera.clearColor = tuning::kSkyColor;
    camera.depth = 0;
    refs.mainCam = &camObj;

    BuildGround(scene);

    eng::SceneObject& mouse = scene.Create("Mouse");
    mouse.tag = "MouseTag";
    refs.mouse = &mouse;
    auto& launch = mouse.Add<Launch>();
    refs.launch = &launch;
    launch.MainCam = &camObj;

    BuildSlingshot(scene, launch, mouse);
    mouse.transform().SetPosition(launch.springLocation->transform().Position());
    auto& body = mouse.Add<eng::RigidBody>();
    body.mass = tuning::kMouseMass;
    body.gravityScale = tuning::kMouseGravityScale;
    body.ApplySettings();
    eng::Collider::AddBox(mouse, tuning::kMouseBox);
    auto& grab = mouse.Add<eng::PressArea>();
    grab.min = tuning::kMousePressMin;
    grab.max = tuning::kMousePressMax;
    grab.takesPad = true;  // A grabs him, wherever the pointer is
    BuildMouseArt(mouse, launch);
    BuildGrabHelp(scene, launch);
    for (const eng::Material& m : CheeseMaterials()) launch.cheese.push_back(&m);

    auto& follow = camObj.Add<CameraFollow>();
    follow.player = &mouse;
    launch.cameraFollow = &follow;
    report(0.1f);

    BuildSky(scene, mouse, camObj, camera);
    BuildGoals(scene, launch, mouse);
    report(0.2f);
    BuildUpgradeScreen(scene, launch);
    BuildMainMenu(scene, launch);
    BuildGameCompleteScreen(scene, launch);
    report(0.3f);
    BuildItemTemplates(scene, launch);
    PauseMenu& pause = BuildPauseAndSettings(scene, launch);

    BuildSound(scene, launch, mouse);

    MilestoneBanner& banner = BuildMilestoneBanner(scene);
    if (eng::SceneObject* moon = scene.FindAnyByName("Moon"))
        if (auto* reached = moon->Get<MoonReached>()) reached->banner = &banner;
    BuildFlightDisplays(scene, launch, camera);
    banner.storyBox = launch.ChatBox;
    if (launch.collectButton) launch.collectButton->onClick = [&launch] { launch.TransistionToUpgradeScreen(); };
    report(0.4f);

    // The game opens on the main menu; the flight camera comes on when a game starts.
    camObj.SetActive(false);

    // The item field is the heaviest part of the scene: it is laid out here, while the scene is
    // loading, rather than in the first frame. Coins first, then platforms, then the spaceman.
    launch.SpawnItems();

    // Made after the camera's follow, so that the ghost's marker sees where the camera went.
    auto& ghost = scene.Create("GhostOfTheBestFlight").Add<Ghost>();
    ghost.launch = &launch;
    ghost.settings = pause.settings;
    ghost.camera = &camera;
    for (auto [name, edge] :
         {std::pair{"StatusStrip", &ghost.topDisplays}, std::pair{"FuelLabel", &ghost.bottomDisplays}})
        if (eng::SceneObject* o = scene.FindAnyByName(name)) *edge = o->Get<eng::RectTransform>();

    // The services' own screens, over everything else.
    eng::GameServices::Client().AttachScene(scene);
    report(1.0f);
    return refs;
}
