#include "game/scene/ShopScene.h"

#include <string>

#include "game/launch/Launch.h"
#include "game/presentation/CanvasHelper.h"
#include "game/scene/UiKit.h"
#include "game/upgrades/ItemManager.h"
#include "game/upgrades/SkipDragHandler.h"
#include "game/upgrades/UpgradePanel.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"

namespace {
using eng::Color;
using eng::TextAlign;
using eng::Vec2;

// --- the shop's items ------------------------------------------------------------------------------
// A day-one flight pays a few dollars to a few tens (coins of 1-10 times the height, time and
// landing factors), so the cheapest levels cost a single flight. Later flights pay far more, as
// height and time multiply, so what Mars needs (band, cheese, boosts) grows dearer steeply a level
// and its top levels take many days; `make balance` shows the resulting day curve.
struct ShopItem {
    const char* object;  // the card's object name, also the item's store key
    const char* name;
    const char* desc;
    double baseCost;
    int max;
    double ItemManager::*effect;  // the record step this item raises
    double step;                  // how much one level adds to it
    float growth;                 // each level's price over the one before
};

// clang-format off  (one item a line)
// Band: +20% pull a level; nine levels take the band through all ten band materials.
constexpr ShopItem kBand{"BandItem", "Band", "Stronger band, higher launch", 8, 9, &ItemManager::bandMultiplier,
                         1,          2.2f};
// Height: the band stretches further back a level, ten levels; an early pick.
constexpr ShopItem kHeight{
    "HeightItem", "Height", "Longer pull, higher launch", 24, 10, &ItemManager::heightMultiplier, 1, 1.4f};
// Magnet: 40 units of pull radius a level, up to 200 at level 5. The pull is slow (half the
// distance inside the radius, per second), so a smaller radius lets a passing mouse by.
constexpr ShopItem kMagnet{"MagnetItem", "Magnet", "Pulls in nearby coins", 50, 5, &ItemManager::magnetLevel, 40, 2.0f};
// Cheese: one rocket fuel grade a level, from American to Star.
constexpr ShopItem kCheese{"CheeseItem", "Cheese", "Finer cheese, hotter rocket", 80, 4, &ItemManager::cheeselevel, 1,
                           7.0f};
// Radar: one level only, priced as a mid-game goal.
constexpr ShopItem kRadar{"RadarItem", "Radar", "Spots what lies ahead", 300, 1, &ItemManager::radarlevel, 1, 1.15f};
// Platform fuel bonus: +5% refill per platform a level, up to +15%.
constexpr ShopItem kPlatformBonus{"PlatformBonusItem",
                                  "Platform Bonus",
                                  "Platforms refill more fuel",
                                  120,
                                  3,
                                  &ItemManager::platformFuelBonus,
                                  1,
                                  1.8f};
// Fuel pack: 10000 more fuel a level on a base tank of 50000, so three times the tank at level 10.
constexpr ShopItem kFuel{"FuelItem", "Fuel Tank", "Bigger tank, longer burn", 10, 10, &ItemManager::fuelPack,
                         10000,      1.3f};
// Rocket packs: 8% less burn a level, so a pack burns x0.6 at level 5.
constexpr ShopItem kLeftPack{
    "LeftPackItem", "Left Pack", "Left rocket burns less fuel", 30, 5, &ItemManager::leftRocketPack, 0.08, 1.5f};
constexpr ShopItem kRightPack{
    "RightPackItem", "Right Pack", "Right rocket burns less fuel", 30, 5, &ItemManager::rightRocketPack, 0.08, 1.5f};
// Rocket boosts: one more boost a flight a level.
constexpr ShopItem kBoost{"BoostItem", "Rocket Boost", "Swipe down for a kick up", 80, 5, &ItemManager::eboost, 1,
                          6.0f};
// Gliders: one more glider deploy a flight a level; cheaper than boosts, they only slow the fall.
constexpr ShopItem kGlider{"GliderItem", "Glider", "Swipe up to glide", 40, 5, &ItemManager::glider, 1, 2.0f};
// Goggles: four looks of headgear; the last one is an achievement.
constexpr ShopItem kGoggles{"GogglesItem", "Goggles", "Look sharp up there", 100, 4, &ItemManager::googles, 1, 1.5f};

// clang-format on
// Card order, which is also the order of launch.items: the left column is the launch and the
// mouse's gear, the right column the flight.
constexpr const ShopItem* kItems[] = {&kBand, &kHeight,   &kMagnet,    &kCheese, &kRadar,  &kPlatformBonus,
                                      &kFuel, &kLeftPack, &kRightPack, &kBoost,  &kGlider, &kGoggles};
constexpr int kRows = 6;

// --- layout (reference units, 640 x 1136) -------------------------------------------------------------
// Two columns of six cards between the header (top 130) and the buttons (bottom 140).
constexpr float kCardW = 300, kCardH = 132;
constexpr float kColumnX = 155;     // card centres either side of the middle: 15 margin at the edges
constexpr float kRowPitch = 142;    // card height plus a gap of 10
constexpr float kGridCentreY = 10;  // above the canvas centre, as the buttons take more than the header
const Color kScreenBack = Color::Rgb(14, 22, 52);
const Color kCardBack = Color::Rgb(34, 52, 104);
const Color kGold = Color::Rgb(255, 215, 80);
const Color kSoft{0.78f, 0.85f, 1, 1};

void BuildCard(eng::SceneObject& parent, Launch& launch, const ShopItem& data, Vec2 centre) {
    const std::string id = data.object;
    eng::SceneObject& card = ui::Panel(parent, id, {0.5f, 0.5f}, centre, {kCardW, kCardH}, kCardBack, 16);
    auto* back = card.Get<eng::Image>();
    back->outline = {1, 1, 1, 0.5f};
    back->outlineWidth = 2;

    eng::Text& name =
        ui::Label(card, id + "Name", {0.5f, 0.5f}, {0, 46}, {280, 30}, 24, {1, 1, 1, 1}, TextAlign::Center);
    name.bold = true;
    eng::Text& desc = ui::Label(card, id + "Desc", {0.5f, 0.5f}, {0, 15}, {284, 30}, 17, kSoft, TextAlign::Center);
    // The level bar on the left, the price on the right with room for "$1234.56" and a margin to
    // the bar and to the card's edge.
    eng::Slider& bar = ui::Bar(card, id + "Bar", {0.5f, 0.5f}, {-62, -20}, {156, 16}, {0, 0, 0, 0.45f}, {0, 1, 0, 1});
    eng::Text& level =
        ui::Label(card, id + "Level", {0.5f, 0.5f}, {-62, -46}, {156, 24}, 18, {1, 1, 1, 1}, TextAlign::Center);
    eng::Text& price = ui::Label(card, id + "Cost", {0.5f, 0.5f}, {80, -33}, {116, 44}, 22, kGold, TextAlign::Center);
    price.bold = true;

    // The item comes before the hold handler, so that in the frame a hold begins the item does not
    // count it yet: the first repeat purchase falls in the hold's 11th frame.
    auto& item = card.Add<ItemManager>();
    item.itemName = data.name;
    item.itemDesc = data.desc;
    item.baseCost = data.baseCost;
    item.max = data.max;
    item.costMultiplier = data.growth;
    item.*data.effect = data.step;
    item.itemNameText = &name;
    item.itemDescText = &desc;
    item.itemCostText = &price;
    item.itemCount = &level;
    item.slider = &bar;
    item.mouseLaunch = &launch;
    // The card's button only shows whether the next level is affordable; the click is the hold
    // handler's, so the button buys nothing itself.
    auto& button = card.Add<eng::Button>();
    button.targetGraphic = back;
    button.playsPressSound = false;  // a purchase rings the till instead
    item.button = &button;
    card.Add<SkipDragHandler>().item = &item;

    launch.items.push_back(&item);
}

}  // namespace

void BuildUpgradeScreen(eng::Scene& scene, Launch& launch) {
    // The screen's own camera: it draws no world layers, only its canvas over a dark-blue clear.
    // It looks at an empty spot far below the ground, so a press that misses the canvas finds no
    // shape of the world either.
    eng::SceneObject& camObj = scene.Create("UpgradeCam");
    camObj.transform().SetPosition({0, -5000, -2});
    auto& camera = camObj.Add<eng::Camera>();
    camera.clearColor = kScreenBack;
    camera.depth = 1;
    camera.cullingMask = 0;
    launch.UpgradeCam = &camObj;

    // The canvas is not under the camera object, so the cards start (and read their saved levels)
    // with the scene and not only when the screen first opens.
    eng::SceneObject& screen = scene.Create("UpgradeUI");
    auto& canvas = screen.Add<eng::Canvas>();
    canvas.camera = &camera;
    canvas.sortOrder = 20;
    screen.Add<eng::RectTransform>();
    screen.Add<CanvasHelper>();
    // A backdrop that takes every press that misses a card.
    eng::SceneObject& backdrop = scene.Create("UpgradeBackdrop", &screen);
    backdrop.Add<eng::RectTransform>().Stretch();
    backdrop.Add<eng::Image>().color = kScreenBack;

    eng::SceneObject& header =
        ui::Panel(screen, "UpgradeHeader", {0.5f, 1}, {0, -64}, {620, 112}, {0, 0, 0, 0.35f}, 16);
    eng::Text& title =
        ui::Label(header, "UpgradeTitle", {0.5f, 0.5f}, {0, 26}, {600, 44}, 36, kGold, TextAlign::Center, "Upgrades");
    title.bold = true;
    auto& panel = header.Add<UpgradePanel>();
    panel.TotalCash = &ui::Label(header, "TotalCash", {0.5f, 0.5f}, {-115, -24}, {390, 40}, 28, {1, 1, 1, 1},
                                 TextAlign::Left, "Total Cash: $.00");
    panel.Day =
        &ui::Label(header, "Day", {0.5f, 0.5f}, {180, -24}, {220, 40}, 28, {1, 1, 1, 1}, TextAlign::Right, "Day: 1");

    // The game services' two screens, either side of the title.
    ui::ButtonWithLabel(header, "AchievementsButton", {0.5f, 0.5f}, {-218, 28}, {168, 42}, "Achievements",
                        Color::Rgb(70, 90, 140), 18)
        .onClick = [&launch] { launch.ViewAchievements(); };
    ui::ButtonWithLabel(header, "LeaderboardsButton", {0.5f, 0.5f}, {218, 28}, {168, 42}, "Leaderboards",
                        Color::Rgb(70, 90, 140), 18)
        .onClick = [&launch] { launch.ViewLeaderBoard(); };

    eng::SceneObject& grid = scene.Create("UpgradeItems", &screen);
    grid.Add<eng::RectTransform>().Stretch();
    int index = 0;
    for (const ShopItem* data : kItems) {
        const int column = index / kRows, row = index % kRows;
        const Vec2 centre{column == 0 ? -kColumnX : kColumnX, kGridCentreY + (2.5f - row) * kRowPitch};
        BuildCard(grid, launch, *data, centre);
        ++index;
    }

    eng::Button& home = ui::ButtonWithLabel(screen, "HomeButton", {0.5f, 0}, {-215, 70}, {170, 96}, "Home",
                                            Color::Rgb(70, 90, 140), 32);
    home.onClick = [&launch] { launch.ReturnHome(); };
    eng::Button& go = ui::ButtonWithLabel(screen, "LaunchButton", {0.5f, 0}, {95, 70}, {410, 100}, "Launch",
                                          Color::Rgb(220, 90, 40), 44);
    go.interactable = false;
    go.padDefault = true;
    go.onClick = [&launch] { launch.TransistionBackToMainCamera(); };
    launch.LaunchButton = &go;

    camObj.SetActive(false);
}
