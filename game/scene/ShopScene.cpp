#include "game/scene/ShopScene.h"

#include <string>
#include <vector>

#include "game/launch/Launch.h"
#include "game/presentation/CanvasHelper.h"
#include "game/presentation/ScreenLayout.h"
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

// --- layout (reference units) ---------------------------------------------------------------------
// Portrait (640 x 1136): two columns of six cards between the header (top 130) and the buttons
// (bottom 140). Landscape (about 1136 x 640): four columns of three, or six of two on a screen at
// least kSixColumnsWidth wide, between a header and buttons that keep to the edges.
constexpr float kCardW = 300, kCardH = 132;
constexpr float kColumnX = 155;     // card centres either side of the middle: 15 margin at the edges
constexpr float kRowPitch = 142;    // card height plus a gap of 10
constexpr float kGridCentreY = 10;  // above the canvas centre, as the buttons take more than the header
constexpr float kWideHeaderH = 96, kWideButtonsH = 92, kGap = 10;
constexpr float kSixColumnsWidth = 1700;
// Three rows of cards need this much height; a shorter landscape screen scales the shop to it.
constexpr float kWideMinHeight = 620;
const Color kScreenBack = Color::Rgb(14, 22, 52);
const Color kCardBack = Color::Rgb(34, 52, 104);
const Color kGold = Color::Rgb(255, 215, 80);
const Color kSoft{0.78f, 0.85f, 1, 1};

struct Card {
    eng::SceneObject* card;
    eng::Text *name, *desc, *level, *price;
    eng::SceneObject* bar;
};

// A card's parts for its size: the name on top, the description under it, the level bar on the left
// of the next row with the price on its right, and the level text along the bottom.
void LayOutCard(const Card& c, Vec2 size) {
    const Vec2 mid{0.5f, 0.5f};
    const float inner = size.x - 24, barW = inner * 0.42f, priceW = inner - barW - 8;
    const float left = -size.x * 0.5f + 12, bottom = -size.y * 0.5f;
    ui::Place(*c.name, mid, {0, size.y * 0.5f - 22}, {size.x - 20, 32});
    ui::Place(*c.desc, mid, {0, size.y * 0.5f - 52}, {size.x - 16, 26});
    ui::Place(*c.bar, mid, {left + barW * 0.5f, bottom + 46}, {barW, 16});
    ui::Place(*c.price, mid, {size.x * 0.5f - 12 - priceW * 0.5f, bottom + 46}, {priceW, 32});
    ui::Place(*c.level, mid, {left + inner * 0.5f, bottom + 18}, {inner, 24});
}

Card BuildCard(eng::SceneObject& parent, Launch& launch, const ShopItem& data) {
    const std::string id = data.object;
    eng::SceneObject& card = ui::Panel(parent, id, {0.5f, 0.5f}, {}, {kCardW, kCardH}, kCardBack, 16);
    auto* back = card.Get<eng::Image>();
    back->outline = {1, 1, 1, 0.5f};
    back->outlineWidth = 2;

    const Vec2 mid{0.5f, 0.5f}, any{10, 10};  // placed by LayOutCard
    eng::Text& name = ui::Label(card, id + "Name", mid, {}, any, 24, {1, 1, 1, 1}, TextAlign::Center);
    name.bold = true;
    eng::Text& desc = ui::Label(card, id + "Desc", mid, {}, any, 17, kSoft, TextAlign::Center);
    eng::Slider& bar = ui::Bar(card, id + "Bar", mid, {}, {156, 16}, {0, 0, 0, 0.45f}, {0, 1, 0, 1});
    eng::Text& level = ui::Label(card, id + "Level", mid, {}, any, 18, {1, 1, 1, 1}, TextAlign::Left);
    eng::Text& price = ui::Label(card, id + "Cost", mid, {}, any, 22, kGold, TextAlign::Right);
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
    return {&card, &name, &desc, &level, &price, &bar.Object()};
}

struct Shop {
    eng::SceneObject* header;
    eng::Text *title, *cash, *day;
    eng::SceneObject *achievements, *leaderboards, *home, *launch;
    std::vector<Card> cards;
};

void LayOutTall(const Shop& s) {
    const Vec2 mid{0.5f, 0.5f};
    ui::Place(*s.header, {0.5f, 1}, {0, -64}, {620, 112});
    ui::Place(*s.title, mid, {0, 26}, {300, 44});
    ui::Place(*s.cash, mid, {-115, -24}, {390, 40});
    ui::Place(*s.day, mid, {180, -24}, {220, 40});
    ui::Place(*s.achievements, mid, {-218, 28}, {168, 42});
    ui::Place(*s.leaderboards, mid, {218, 28}, {168, 42});
    const int rows = static_cast<int>(s.cards.size() + 1) / 2;
    for (std::size_t i = 0; i < s.cards.size(); ++i) {
        // The left column is the launch and the mouse's gear, the right column the flight.
        const int column = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
        const Vec2 centre{column == 0 ? -kColumnX : kColumnX,
                          kGridCentreY + (0.5f * static_cast<float>(rows - 1) - static_cast<float>(row)) * kRowPitch};
        ui::Place(*s.cards[i].card, mid, centre, {kCardW, kCardH});
        LayOutCard(s.cards[i], {kCardW, kCardH});
    }
    ui::Place(*s.home, {0.5f, 0}, {-215, 70}, {170, 96});
    ui::Place(*s.launch, {0.5f, 0}, {95, 70}, {410, 100});
}

void LayOutWide(const Shop& s, Vec2 size) {
    const Vec2 mid{0.5f, 0.5f};
    const float width = size.x - 2 * kGap;
    ui::Place(*s.header, {0.5f, 1}, {0, -kGap - kWideHeaderH * 0.5f}, {width, kWideHeaderH});
    ui::Place(*s.achievements, mid, {-width * 0.5f + 100, 22}, {180, 42});
    ui::Place(*s.title, mid, {0, 22}, {300, 44});
    ui::Place(*s.leaderboards, mid, {width * 0.5f - 100, 22}, {180, 42});
    ui::Place(*s.cash, mid, {-width * 0.5f + 20 + 260, -24}, {520, 40});
    ui::Place(*s.day, mid, {width * 0.5f - 20 - 150, -24}, {300, 40});

    // The cards, in the portrait's order read column by column: the launch and the gear first.
    const int columns = size.x >= kSixColumnsWidth ? 6 : 4;
    const int rows = (static_cast<int>(s.cards.size()) + columns - 1) / columns;
    const float top = kGap + kWideHeaderH + kGap, bottom = kWideButtonsH;
    const Vec2 pitch{width / static_cast<float>(columns), (size.y - top - bottom) / static_cast<float>(rows)};
    const Vec2 card{pitch.x - kGap, pitch.y - kGap};
    for (std::size_t i = 0; i < s.cards.size(); ++i) {
        const int column = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
        const Vec2 centre{-width * 0.5f + pitch.x * (static_cast<float>(column) + 0.5f),
                          size.y * 0.5f - top - pitch.y * (static_cast<float>(row) + 0.5f)};
        ui::Place(*s.cards[i].card, mid, centre, card);
        LayOutCard(s.cards[i], card);
    }
    ui::Place(*s.home, {0.5f, 0}, {-260, kWideButtonsH * 0.5f}, {180, 70});
    ui::Place(*s.launch, {0.5f, 0}, {110, kWideButtonsH * 0.5f}, {420, 74});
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

    Shop shop{};
    const Vec2 mid{0.5f, 0.5f}, any{10, 10};  // every box is placed by the layout
    eng::SceneObject& header = ui::Panel(screen, "UpgradeHeader", mid, {}, {620, 112}, {0, 0, 0, 0.35f}, 16);
    shop.header = &header;
    shop.title = &ui::Label(header, "UpgradeTitle", mid, {}, any, 36, kGold, TextAlign::Center, "Upgrades");
    shop.title->bold = true;
    auto& panel = header.Add<UpgradePanel>();
    shop.cash = panel.TotalCash =
        &ui::Label(header, "TotalCash", mid, {}, any, 28, {1, 1, 1, 1}, TextAlign::Left, "Total Cash: $.00");
    shop.day = panel.Day = &ui::Label(header, "Day", mid, {}, any, 28, {1, 1, 1, 1}, TextAlign::Right, "Day: 1");

    // The game services' two screens, either side of the title.
    eng::Button& achievements = ui::ButtonWithLabel(header, "AchievementsButton", mid, {}, {168, 42}, "Achievements",
                                                    Color::Rgb(70, 90, 140), 18);
    achievements.onClick = [&launch] { launch.ViewAchievements(); };
    eng::Button& leaderboards = ui::ButtonWithLabel(header, "LeaderboardsButton", mid, {}, {168, 42}, "Leaderboards",
                                                    Color::Rgb(70, 90, 140), 18);
    leaderboards.onClick = [&launch] { launch.ViewLeaderBoard(); };
    shop.achievements = &achievements.Object();
    shop.leaderboards = &leaderboards.Object();

    eng::SceneObject& grid = scene.Create("UpgradeItems", &screen);
    grid.Add<eng::RectTransform>().Stretch();
    for (const ShopItem* data : kItems) shop.cards.push_back(BuildCard(grid, launch, *data));

    eng::Button& home =
        ui::ButtonWithLabel(screen, "HomeButton", mid, {}, {170, 96}, "Home", Color::Rgb(70, 90, 140), 32);
    home.onClick = [&launch] { launch.ReturnHome(); };
    eng::Button& go =
        ui::ButtonWithLabel(screen, "LaunchButton", mid, {}, {410, 100}, "Launch", Color::Rgb(220, 90, 40), 44);
    go.interactable = false;
    go.padDefault = true;
    go.onClick = [&launch] { launch.TransistionBackToMainCamera(); };
    launch.LaunchButton = &go;
    shop.home = &home.Object();
    shop.launch = &go.Object();

    ScreenLayout::Of(scene).Add(
        canvas,
        [shop](const ScreenShape& shape, Vec2 size) {
            if (shape.landscape)
                LayOutWide(shop, size);
            else
                LayOutTall(shop);
        },
        kWideMinHeight);

    camObj.SetActive(false);
}
