#include "game/scene/MenuScene.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/launch/Launch.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/CanvasHelper.h"
#include "game/presentation/ScreenLayout.h"
#include "game/scene/HintArt.h"
#include "game/scene/Tuning.h"
#include "game/scene/UiKit.h"
#include "game/state/NewGameQuestion.h"
#include "game/state/SaveKeptAsideNotice.h"
#include "game/world/GameComplete.h"
#include "game/world/MoonReached.h"
#include "game/world/RadarScript.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraTransition.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

namespace {
using eng::Color;
using eng::TextAlign;
using eng::Vec2;

const Vec2 kCentre{0.5f, 0.5f};
const Color kGold = Color::Rgb(255, 215, 80);
const Color kCaption{0.75f, 0.82f, 0.95f, 1};
const Color kPanel{0.04f, 0.06f, 0.12f, 0.88f};
// The menus need this much height (reference units) on a landscape screen; a shorter one scales them.
constexpr float kMenuHeight = 640;

// Goals are drawn far behind the items and the mouse, in front of the sky tiles and stars.
constexpr float kGoalZ = 8;
constexpr int kGoalOrder = -80;

// A screen canvas for one camera, with the same reference and helper as every canvas.
eng::SceneObject& Canvas(eng::Scene& scene, const std::string& name, eng::Camera& camera, int sortOrder) {
    eng::SceneObject& o = scene.Create(name);
    auto& canvas = o.Add<eng::Canvas>();
    canvas.camera = &camera;
    canvas.sortOrder = sortOrder;
    canvas.matchWidthOrHeight = 1;  // in landscape the 1136-tall layout fits the height
    o.Add<eng::RectTransform>();
    o.Add<CanvasHelper>();
    return o;
}

// A transparent sheet over the whole canvas that takes every press: nothing behind a menu is
// touched through it.
void PressCatcher(eng::Scene& scene, eng::SceneObject& canvas, const std::string& name) {
    eng::SceneObject& sheet = scene.Create(name, &canvas);
    sheet.Add<eng::RectTransform>().Stretch();
    sheet.Add<eng::Image>().color = {0, 0, 0, 0};
}

// A camera of its own for a whole-screen view, off the flight camera's path.
eng::Camera& ViewCamera(eng::Scene& scene, const std::string& name, eng::Vec3 position, float size, Color clear,
                        int depth, eng::SceneObject*& field) {
    eng::SceneObject& camObj = scene.Create(name);
    camObj.transform().SetPosition(position);
    auto& camera = camObj.Add<eng::Camera>();
    camera.orthographicSize = size;
    camera.clearColor = clear;
    camera.depth = depth;
    field = &camObj;
    return camera;
}

// A screen that takes every press on its camera, with the "SafeArea" its content is laid out in.
eng::SceneObject& ScreenSafeArea(eng::Scene& scene, const std::string& canvasName, const std::string& backdropName,
                                 eng::Camera& camera, int sortOrder) {
    eng::SceneObject& canvas = Canvas(scene, canvasName, camera, sortOrder);
    PressCatcher(scene, canvas, backdropName);
    eng::SceneObject& safe = scene.Create("SafeArea", &canvas);
    safe.Add<eng::RectTransform>().Stretch();
    return safe;
}

void MoonArt(eng::ShapeRenderer& art, float r) {
    art.AddCircle({0, 0}, r * 1.12f, Color::Rgb(230, 230, 215, 40));  // a faint glow
    art.AddCircle({0, 0}, r, Color::Rgb(214, 214, 200));
    art.AddCircle({r * 0.12f, -r * 0.1f}, r * 0.9f, Color::Rgb(228, 228, 214));
    const struct {
        float x, y, s;
    } craters[] = {{-0.35f, 0.3f, 0.2f},
                   {0.3f, 0.45f, 0.12f},
                   {0.1f, -0.35f, 0.24f},
                   {-0.45f, -0.3f, 0.1f},
                   {0.5f, -0.05f, 0.09f}};
    for (const auto& c : craters) {
        art.AddCircle({c.x * r, c.y * r}, c.s * r, Color::Rgb(180, 180, 168));
        art.AddCircle({c.x * r + c.s * r * 0.15f, c.y * r - c.s * r * 0.15f}, c.s * r * 0.75f,
                      Color::Rgb(196, 196, 184));
    }
}

void MarsArt(eng::ShapeRenderer& art, float r) {
    art.AddCircle({0, 0}, r * 1.1f, Color::Rgb(255, 140, 90, 45));  // thin dusty air
    art.AddCircle({0, 0}, r, Color::Rgb(196, 84, 44));
    art.AddCircle({-r * 0.1f, r * 0.1f}, r * 0.88f, Color::Rgb(214, 104, 58));
    // Dark plains and the white polar cap.
    art.AddEllipse({-r * 0.3f, -r * 0.15f}, {r * 0.35f, r * 0.16f}, 15, Color::Rgb(150, 62, 36));
    art.AddEllipse({r * 0.35f, r * 0.25f}, {r * 0.22f, r * 0.1f}, -20, Color::Rgb(160, 70, 40));
    art.AddEllipse({r * 0.1f, -r * 0.55f}, {r * 0.3f, r * 0.09f}, 5, Color::Rgb(165, 72, 42));
    art.AddEllipse({0, r * 0.86f}, {r * 0.32f, r * 0.1f}, 0, Color::Rgb(250, 245, 240));
}

// The question, hidden, centred on `at`.
NewGameQuestion& BuildNewGameQuestion(eng::SceneObject& safe, Launch& launch, Vec2 at) {
    eng::SceneObject& panel =
        ui::Panel(safe, "NewGameQuestion", kCentre, at, {560, 230}, Color{0.04f, 0.06f, 0.12f, 0.96f}, 28);
    panel.Get<eng::Image>()->outline = {1, 1, 1, 0.6f};
    panel.Get<eng::Image>()->outlineWidth = 3;
    auto& ask = panel.Add<NewGameQuestion>();
    ask.launch = &launch;
    ask.panel = &panel;
    ask.question =
        &ui::Label(panel, "NewGameQuestionText", kCentre, {0, 45}, {510, 100}, 32, {1, 1, 1, 1}, TextAlign::Center, "");
    ui::ButtonWithLabel(panel, "NewGameConfirmButton", kCentre, {-128, -55}, {232, 84}, "New Game",
                        Color::Rgb(220, 90, 40), 32)
        .onClick = [&ask] { ask.StartNewGame(); };
    eng::Button& back = ui::ButtonWithLabel(panel, "NewGameBackButton", kCentre, {128, -55}, {232, 84}, "Back",
                                            Color::Rgb(60, 150, 80), 32);
    back.onClick = [&ask] { ask.Back(); };
    back.padDefault = back.padBack = true;  // a pad's second press of A, or B, keeps the saved game
    panel.SetActive(false);
    return ask;
}

}  // namespace

void BuildGoals(eng::Scene& scene, Launch& launch, eng::SceneObject& mouse) {
    eng::SceneObject& moon = scene.Create("Moon");
    moon.transform().SetPosition({tuning::kMoonPosition.x, tuning::kMoonPosition.y, kGoalZ});
    auto& moonArt = moon.Add<eng::ShapeRenderer>();
    moonArt.sortingOrder = kGoalOrder;
    MoonArt(moonArt, tuning::kMoonRadius);
    eng::Collider::AddCircle(moon, tuning::kMoonRadius, {}, true);
    moon.Add<MoonReached>().mouseLaunch = &launch;

    eng::SceneObject& mars = scene.Create("Mars");
    mars.transform().SetPosition({tuning::kMarsPosition.x, tuning::kMarsPosition.y, kGoalZ});
    auto& marsArt = mars.Add<eng::ShapeRenderer>();
    marsArt.sortingOrder = kGoalOrder;
    MarsArt(marsArt, tuning::kMarsRadius);
    eng::Collider::AddCircle(mars, tuning::kMarsRadius, {}, true);
    mars.Add<GameComplete>().mouseLaunch = &launch;

    // The radar: an arrow riding the edge of the view round the mouse, toward Mars.
    eng::SceneObject& radar = scene.Create("radarGameObject");
    auto& script = radar.Add<RadarScript>();
    script.player = &mouse.transform();
    script.target = &mars.transform();
    script.playerShape = mouse.Get<eng::Collider>();
    script.targetRadius = tuning::kMarsRadius;
    eng::SceneObject& arrow = scene.Create("RadarArrow", &radar);
    auto& arrowArt = arrow.Add<eng::ShapeRenderer>();
    arrowArt.sortingOrder = 40;
    arrowArt.AddPolygon({{6, 0}, {-4, 5}, {-2, 0}, {-4, -5}}, Color::Rgb(255, 90, 60));
    arrowArt.AddLine({-2, 0}, {4, 0}, 0.8f, Color::Rgb(255, 220, 200));
    script.arrow = &arrow.transform();
    eng::SceneObject& label = scene.Create("RadarDistance", &radar);
    auto& text = label.Add<eng::TextMesh>();
    text.sortingOrder = 41;
    text.height = 5;
    text.color = Color::Rgb(255, 230, 210);
    script.distanceText = &text;
    launch.radarGameObject = &radar;
    radar.SetActive(false);  // shown by the radar upgrade
}

void BuildMainMenu(eng::Scene& scene, Launch& launch) {
    // The menu looks at the launch site, where Tobin waits on the slingshot.
    eng::Camera& camera = ViewCamera(scene, "MainMenuCamera", kCameraHome, tuning::kCameraSize, tuning::kSkyColor, 2,
                                     launch.MainMenuCamera);
    eng::SceneObject& safe = ScreenSafeArea(scene, "MainMenuUI", "MainMenuBackdrop", camera, 30);

    eng::SceneObject& banner =
        ui::Panel(safe, "TitleBanner", {0.5f, 1}, {0, -150}, {600, 200}, {0.05f, 0.08f, 0.2f, 0.7f}, 28);
    banner.Get<eng::Image>()->raycastTarget = false;
    eng::Text& title =
        ui::Label(banner, "Title", kCentre, {0, 26}, {580, 96}, 66, kGold, TextAlign::Center, "Tobin to Mars");
    title.bold = true;
    ui::Label(banner, "Subtitle", kCentre, {0, -56}, {580, 40}, 28, {1, 1, 1, 1}, TextAlign::Center,
              "Help Tobin Mouse fly all the way to Mars");

    eng::Button& newGame =
        ui::ButtonWithLabel(safe, "btnNewGame", kCentre, {0, 225}, {380, 100}, "New Game", Color::Rgb(220, 90, 40), 44);
    launch.btnNewGame = &newGame;
    eng::Button& cont = ui::ButtonWithLabel(safe, "btnContinueGame", kCentre, {0, 105}, {380, 100}, "Continue",
                                            Color::Rgb(60, 150, 80), 44);
    cont.onClick = [&launch] { launch.ContinueGame(); };
    launch.btnContinueGame = &cont;
    cont.padDefault = true;          // a saved game waiting is what a returning player wants
    cont.Object().SetActive(false);  // offered only when a started game is saved

    // Before a new game replaces a saved one, the menu asks, where its two buttons stand.
    NewGameQuestion& ask = BuildNewGameQuestion(safe, launch, {0, 165});
    newGame.onClick = [&ask] { ask.Ask(); };

    // Below the two buttons and above the slingshot (Tobin stays in sight): a saved game that
    // could not be read was kept aside, and the player is told which file holds it.
    eng::SceneObject& notice =
        ui::Panel(safe, "SaveKeptAsidePanel", kCentre, {0, 2}, {560, 92}, {0.32f, 0.07f, 0.05f, 0.88f}, 18);
    notice.Get<eng::Image>()->raycastTarget = false;
    auto& watcher = safe.Add<SaveKeptAsideNotice>();
    watcher.panel = &notice;
    watcher.text =
        &ui::Label(notice, "SaveKeptAsideText", kCentre, {0, 0}, {530, 92}, 23, {1, 1, 1, 1}, TextAlign::Center, "");
    watcher.text->Object().Get<eng::RectTransform>()->Stretch(15, 2, 15, 2);  // whatever width the layout gives
    notice.SetActive(false);

    // The sound button: one face shown at a time, the saved choice picks which.
    eng::Button& sound =
        ui::ButtonWithLabel(safe, "SoundButton", {1, 0}, {-115, 60}, {190, 70}, "", Color::Rgb(70, 90, 140), 28);
    sound.onClick = [&launch] { launch.Mute(); };
    launch.soundOn = &ui::Label(sound.Object(), "soundOn", kCentre, {0, 0}, {170, 60}, 28, {1, 1, 1, 1},
                                TextAlign::Center, "Sound: On")
                          .Object();
    launch.soundOff = &ui::Label(sound.Object(), "soundOff", kCentre, {0, 0}, {170, 60}, 28, {1, 0.8f, 0.75f, 1},
                                 TextAlign::Center, "Sound: Off")
                           .Object();
    launch.soundOff->SetActive(false);

    // The game services' two screens, side by side in the bottom left corner; the sound button
    // keeps the right one.
    ui::ButtonWithLabel(safe, "AchievementsButton", {0, 0}, {115, 60}, {190, 70}, "Achievements",
                        Color::Rgb(70, 90, 140), 20)
        .onClick = [&launch] { launch.ViewAchievements(); };
    ui::ButtonWithLabel(safe, "LeaderboardsButton", {0, 0}, {318, 60}, {190, 70}, "Leaderboards",
                        Color::Rgb(70, 90, 140), 20)
        .onClick = [&launch] { launch.ViewLeaderBoard(); };
    // The settings, above the sound button (the panel itself is built with the pause menu).
    ui::ButtonWithLabel(safe, "MenuSettingsButton", {1, 0}, {-115, 140}, {190, 70}, "Settings", Color::Rgb(70, 90, 140),
                        28);

    // The title keeps to the top and the small buttons to the bottom corners; on a landscape screen
    // the two big buttons move up under the title, above the corner buttons.
    // The kept-aside notice stays clear of Tobin: under the buttons in portrait, to the left of the
    // slingshot in landscape.
    eng::SceneObject* newObj = &newGame.Object();
    eng::SceneObject* contObj = &cont.Object();
    eng::SceneObject* noticeObj = &notice;
    eng::SceneObject* askObj = ask.panel;
    ScreenLayout::Of(scene).Add(
        *safe.transform().Parent()->Object().Get<eng::Canvas>(),
        [newObj, contObj, noticeObj, askObj](const ScreenShape& shape, Vec2) {
            const bool wide = shape.landscape;
            ui::Place(*newObj, kCentre, {0, wide ? 20.0f : 225.0f}, {380, 100});
            ui::Place(*contObj, kCentre, {0, wide ? -100.0f : 105.0f}, {380, 100});
            // The new-game question stands over the two buttons it answers for.
            if (askObj) ui::Place(*askObj, kCentre, {0, wide ? -40.0f : 165.0f}, {560, 230});
            if (wide)
                ui::Place(*noticeObj, {0, 0.5f}, {20 + 210, -60}, {420, 92});
            else
                ui::Place(*noticeObj, kCentre, {0, 2}, {560, 92});
        },
        kMenuHeight);
}

void BuildGameCompleteScreen(eng::Scene& scene, Launch& launch) {
    // The end of the game looks at Mars from a little way off, against the dark of space.
    eng::Camera& camera =
        ViewCamera(scene, "GameCompleteCamera", {tuning::kMarsPosition.x, tuning::kMarsPosition.y, -2},
                   tuning::kGameCompleteCameraSize, tuning::kSpaceColor, 3, launch.GameCompleteCamera);
    eng::SceneObject& safe = ScreenSafeArea(scene, "GameCompleteUI", "GameCompleteBackdrop", camera, 40);

    // The ending story, at the bottom of the screen below Mars (portrait) or at the bottom left of it.
    eng::SceneObject& story =
        BuildStoryBox(safe, "ChatBoxEndGame", "textCompEndGame", {0.5f, 0}, {0, 150}, launch.textCompEndGame);
    launch.ChatBoxEndGame = &story;

    // The summary of the whole game, with its way back to the menu: over Mars (portrait) or to the
    // right of it (landscape). Its rows share out the height it has.
    eng::SceneObject& panel = ui::Panel(safe, "gameCompleteSummary", kCentre, {0, 40}, {560, 660}, kPanel, 28);
    panel.Get<eng::Image>()->outline = {1, 1, 1, 0.6f};
    panel.Get<eng::Image>()->outlineWidth = 3;
    eng::Text& title =
        ui::Label(panel, "SummaryTitle", kCentre, {}, {520, 60}, 40, kGold, TextAlign::Center, "We made it to Mars!");
    title.bold = true;
    struct Row {
        const char* caption;
        const char* name;
        eng::Text* Launch::*field;
    };
    const Row rows[] = {{"Days", "totalDaysText", &Launch::totalDaysText},
                        {"Total cash", "totalCashText", &Launch::totalCashText},
                        {"Coins collected", "totalCoinsText", &Launch::totalCoinsText},
                        {"Platforms hit", "totalPlatformsText", &Launch::totalPlatformsText},
                        {"Time in the air", "totalFlightTimeText", &Launch::totalFlightTimeText}};
    struct Summary {
        eng::SceneObject *panel, *title, *back, *story;
        std::vector<std::pair<eng::SceneObject*, eng::SceneObject*>> rows;  // caption, figure
    } summary{&panel, &title.Object(), nullptr, &story, {}};
    for (const Row& r : rows) {
        eng::Text& caption = ui::Label(panel, std::string(r.name) + "Caption", kCentre, {}, {260, 50}, 28, kCaption,
                                       TextAlign::Left, r.caption);
        eng::Text& figure = ui::Label(panel, r.name, kCentre, {}, {220, 50}, 32, {1, 1, 1, 1}, TextAlign::Right, "");
        figure.bold = true;
        launch.*r.field = &figure;
        summary.rows.push_back({&caption.Object(), &figure.Object()});
    }
    eng::Button& back = ui::ButtonWithLabel(panel, "SummaryButton", kCentre, {0, -250}, {340, 90}, "Main Menu",
                                            Color::Rgb(220, 90, 40), 38);
    back.onClick = [&launch] { launch.StartNewGameFromEnd(); };
    back.padDefault = true;
    summary.back = &back.Object();
    launch.gameCompleteSummary = &panel;
    panel.SetActive(false);
    ScreenLayout::Of(scene).Add(
        *safe.transform().Parent()->Object().Get<eng::Canvas>(),
        [summary](const ScreenShape& shape, Vec2 size) {
            const Vec2 box = shape.landscape ? Vec2{540, std::min(620.0f, size.y - 20)} : Vec2{560, 660};
            if (shape.landscape) {
                ui::Place(*summary.panel, {1, 0.5f}, {-20 - box.x * 0.5f, 0}, box);
                ui::Place(*summary.story, {0, 0}, {20 + 300, 20 + 105}, {600, 210});
            } else {
                ui::Place(*summary.panel, kCentre, {0, 40}, box);
                ui::Place(*summary.story, {0.5f, 0}, {0, 150}, {600, 210});
            }
            // The title on top, the button at the bottom, the rows evenly between.
            const float top = box.y * 0.5f, titleY = top - 60, buttonY = -top + 80;
            ui::Place(*summary.title, kCentre, {0, titleY}, {520, 60});
            ui::Place(*summary.back, kCentre, {0, buttonY}, {340, 90});
            const float first = titleY - 90, pitch = (first - (buttonY + 142)) / 4;
            float y = first;
            for (const auto& [caption, figure] : summary.rows) {
                ui::Place(*caption, kCentre, {-120, y}, {260, 50});
                ui::Place(*figure, kCentre, {140, y}, {220, 50});
                y -= pitch;
            }
        },
        kMenuHeight);

    scene.Create("CamTransition").Add<eng::CameraTransition>();
    launch.GameCompleteCamera->SetActive(false);
}
