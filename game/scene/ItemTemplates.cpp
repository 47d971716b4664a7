#include "game/scene/ItemTemplates.h"

#include "game/launch/Launch.h"
#include "game/world/Bounce.h"
#include "game/world/CoinMagnet.h"
#include "game/world/CollectCoinEffect.h"
#include "game/world/CollectMoney.h"
#include "game/world/CollectSpaceman.h"
#include "game/world/FloatUp.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/scene/IdleAnimation.h"

namespace {
using eng::Color;
using eng::Vec2;

// --- what things are worth ------------------------------------------------------------------------
// The sky is sparse (one coin per 145 x 145 units), so a day-one flight catches only a handful;
// a day-one flight has height and time factors of 2 each, so even a single bronze coin and a
// crash landing pay $8, the cheapest upgrade.
constexpr double kBronzeValue = 2;     // the common coin (half of all coins)
constexpr double kSilverValue = 4;     // three coins in ten
constexpr double kGoldValue = 8;       // one in nine: worth a detour
constexpr double kBagValue = 20;       // one in ten, and a prize
constexpr double kSpacemanValue = 50;  // one per sky: finding him pays a good upgrade
// Pads pay for the landing; the small one is the hardest to hit, so it pays the most.
constexpr double kExtraLargePadValue = 0.5;
constexpr double kLargePadValue = 0.75;
constexpr double kMediumPadValue = 1;
constexpr double kSmallPadValue = 2;

// --- how hard the pads throw ------------------------------------------------------------------------
// The bounce stops the fall and gives this impulse (mass x units/s): on the mouse's mass of 5 the
// throw is a fifth of it, 200-300 units/s, that is 400-900 units of climb at the flying gravity
// of 49 units/s^2: a bonus on a flight, not a second launch, so that a lucky chain of pads on an
// early day does not buy half the shop. Bigger pads throw harder; a glider halves it.
constexpr float kExtraLargePadForce = 1500;  // 300 units/s
constexpr float kLargePadForce = 1330;       // 266 units/s
constexpr float kMediumPadForce = 1170;      // 234 units/s
constexpr float kSmallPadForce = 1000;       // 200 units/s

// --- sizes, world units (the mouse is drawn 18.9 tall on a body of 6.6 x 6.6) ------------------------------
// Every coin is smaller than the mouse, so that he reads as the hero, and big enough to read at a
// glance on a 101-unit-wide view and for a steered mouse to catch; the dearer, the bigger.
constexpr float kBronzeRadius = 6;
constexpr float kSilverRadius = 6.5f;
constexpr float kGoldRadius = 7;
// The bag is drawn at the size of a gold coin and shown a little larger, the prize among the
// coins: 14 units tall. The spaceman is drawn 14.4 tall and shown at 13.
constexpr float kBagScale = 1.15f;
constexpr float kSpacemanScale = 0.9f;
// Pad widths: the extra large one is ten mice wide, the small one not quite four.
constexpr float kExtraLargePadWidth = 60;
constexpr float kLargePadWidth = 45;
constexpr float kMediumPadWidth = 32;
constexpr float kSmallPadWidth = 22;
constexpr float kPadThickness = 5;
// A label about as tall as the mouse's head and body, readable at flight speed.
constexpr float kLabelHeight = 8;

// --- drawing order ---------------------------------------------------------------------------------
constexpr int kItemOrder = 15;   // over the slingshot (10), under the mouse (18-23)
constexpr int kLabelOrder = 40;  // over everything in the sky

constexpr Color kShine{1, 1, 1, 0.7f};

// A hidden, tagged object: hidden before anything is added, so that nothing of it runs or collides.
eng::SceneObject& Template(eng::Scene& scene, const char* name, const char* tag = "SpawnItem") {
    eng::SceneObject& o = scene.Create(name);
    o.SetActive(false);
    o.tag = tag;
    return o;
}

eng::ShapeRenderer& Art(eng::SceneObject& o) {
    auto& art = o.Add<eng::ShapeRenderer>();
    art.sortingOrder = kItemOrder;
    return art;
}

eng::SceneObject& BuildLabel(eng::Scene& scene) {
    eng::SceneObject& label = Template(scene, "CollectingEffect", "ValueLabel");
    auto& text = label.Add<eng::TextMesh>();
    text.height = kLabelHeight;
    text.color = Color::Rgb(255, 228, 96);
    text.outline = Color::Rgb(60, 40, 0, 230);
    text.sortingOrder = kLabelOrder;
    label.Add<CollectCoinEffect>().valueText = &text;
    label.Add<FloatUp>();
    return label;
}

// A round coin: rim, face, an embossed centre and a glint.
eng::SceneObject& BuildCoin(eng::Scene& scene, const char* name, float r, Color rim, Color face, Color boss,
                            double value, eng::SceneObject& label) {
    eng::SceneObject& coin = Template(scene, name);
    auto& art = Art(coin);
    art.AddCircle({0, 0}, r, rim);
    art.AddCircle({0, 0}, r * 0.8f, face);
    art.AddCircle({0, 0}, r * 0.45f, boss);
    art.AddEllipse({-r * 0.3f, r * 0.35f}, {r * 0.32f, r * 0.14f}, 35, kShine);
    eng::Collider::AddCircle(coin, r, {}, true);
    auto& pickup = coin.Add<CollectMoney>();
    pickup.value = value;
    pickup.collectingEffect = &label;
    return coin;
}

// A money sack tied at the neck, with a "$" on it.
eng::SceneObject& BuildBag(eng::Scene& scene, eng::SceneObject& label) {
    eng::SceneObject& bag = Template(scene, "goldBag");
    auto& art = Art(bag);
    const Color sack = Color::Rgb(196, 150, 70), sackDark = Color::Rgb(160, 115, 50);
    art.AddPolygon({{-1.8f, 2.6f}, {1.8f, 2.6f}, {1.2f, 4.4f}, {-1.2f, 4.4f}}, sackDark);
    art.AddPolygon({{-1.2f, 4.2f}, {1.2f, 4.2f}, {3.0f, 6.4f}, {0, 5.4f}, {-3.0f, 6.4f}}, sack);
    art.AddEllipse({0, -1.2f}, {5.2f, 4.6f}, 0, sack);
    art.AddEllipse({-2.3f, 0.2f}, {1.1f, 2.0f}, 20, Color::Rgb(226, 188, 105));
    art.AddLine({-2.2f, 3.2f}, {2.2f, 3.2f}, 0.8f, Color::Rgb(190, 50, 40));
    // The "$": a square S (the ends run on by half a stroke to close the corners) and its bar.
    const Color ink = Color::Rgb(255, 215, 60);
    const float w = 0.75f, e = w * 0.5f, x = 1.5f, top = 0.8f, mid = -1.2f, bot = -3.2f;
    art.AddLine({x + e, top}, {-x - e, top}, w, ink);
    art.AddLine({-x, top + e}, {-x, mid - e}, w, ink);
    art.AddLine({-x - e, mid}, {x + e, mid}, w, ink);
    art.AddLine({x, mid + e}, {x, bot - e}, w, ink);
    art.AddLine({x + e, bot}, {-x - e, bot}, w, ink);
    art.AddLine({0, top + 1.2f}, {0, bot - 1.2f}, w * 0.7f, ink);
    bag.transform().SetLocalScale({kBagScale, kBagScale, 1});
    eng::Collider::AddCircle(bag, 5.5f, {0, -0.6f}, true);  // scaled with the object
    auto& pickup = bag.Add<CollectMoney>();
    pickup.value = kBagValue;
    pickup.collectingEffect = &label;
    return bag;
}

// A springy pad: a bright rounded board with a light top edge, on a coil spring.
eng::SceneObject& BuildPad(eng::Scene& scene, const char* name, float width, Color color, double value, float force,
                           eng::SceneObject& label) {
    eng::SceneObject& pad = Template(scene, name);
    auto& art = Art(pad);
    const float h = kPadThickness * 0.5f, x = width * 0.5f - h;
    const Color steel = Color::Rgb(150, 155, 170);
    // The coil under the middle, drawn first so that the board covers its top.
    art.AddLine({-2.0f, -h - 3.2f}, {2.0f, -h - 1.9f}, 0.8f, steel);
    art.AddLine({2.0f, -h - 1.9f}, {-2.0f, -h - 0.8f}, 0.8f, steel);
    art.AddLine({-2.0f, -h - 0.8f}, {2.0f, -h + 0.4f}, 0.8f, steel);
    art.AddPolygon({{-x, -h}, {x, -h}, {x, h}, {-x, h}}, color);
    art.AddCircle({-x, 0}, h, color);
    art.AddCircle({x, 0}, h, color);
    art.AddLine({-x, h * 0.45f}, {x, h * 0.45f}, h * 0.5f, {1, 1, 1, 0.45f});
    eng::Collider::AddBox(pad, {width, kPadThickness + 1}, {}, true);
    auto& bounce = pad.Add<Bounce>();
    bounce.value = value;
    bounce.forceValue = force;
    bounce.collectingEffect = &label;
    pad.Add<eng::IdleAnimation>();
    return pad;
}

// A little astronaut waving one arm: pack, suit, limbs, helmet and visor.
eng::SceneObject& BuildSpaceman(eng::Scene& scene, eng::SceneObject& label) {
    eng::SceneObject& man = Template(scene, "spaceman");
    auto& art = Art(man);
    const Color suit = Color::Rgb(238, 238, 244), pack = Color::Rgb(165, 170, 186);
    art.AddPolygon({{-3.4f, -2.2f}, {3.4f, -2.2f}, {3.4f, 2.4f}, {-3.4f, 2.4f}}, pack);
    art.AddLine({-1.3f, -2.6f}, {-1.7f, -6.0f}, 1.7f, suit);
    art.AddLine({1.3f, -2.6f}, {1.7f, -6.0f}, 1.7f, suit);
    art.AddLine({-2.5f, 1.4f}, {-4.6f, -1.2f}, 1.4f, suit);
    art.AddLine({2.5f, 1.4f}, {4.6f, 4.2f}, 1.4f, suit);
    art.AddPolygon({{-2.6f, -3.0f}, {2.6f, -3.0f}, {2.8f, 2.4f}, {-2.8f, 2.4f}}, suit);
    art.AddPolygon({{-1.0f, -0.4f}, {1.0f, -0.4f}, {1.0f, 0.8f}, {-1.0f, 0.8f}}, Color::Rgb(210, 60, 50));
    art.AddCircle({0, 4.3f}, 3.2f, suit);
    art.AddEllipse({0, 4.4f}, {2.3f, 1.8f}, 0, Color::Rgb(40, 70, 130));
    art.AddEllipse({-0.8f, 5.0f}, {0.8f, 0.4f}, 25, kShine);
    man.transform().SetLocalScale({kSpacemanScale, kSpacemanScale, 1});
    eng::Collider::AddCircle(man, 6, {0, 0.5f}, true);  // scaled with the object
    auto& pickup = man.Add<CollectSpaceman>();
    pickup.value = kSpacemanValue;
    pickup.collectingEffect = &label;
    return man;
}
}  // namespace

void BuildItemTemplates(eng::Scene& scene, Launch& launch) {
    eng::SceneObject& label = BuildLabel(scene);
    scene.Create("CoinMagnet").Add<CoinMagnet>().launch = &launch;

    launch.bronzeCoin = &BuildCoin(scene, "bronzeCoin", kBronzeRadius, Color::Rgb(140, 78, 30),
                                   Color::Rgb(205, 127, 50), Color::Rgb(180, 105, 40), kBronzeValue, label);
    launch.silverCoin = &BuildCoin(scene, "silverCoin", kSilverRadius, Color::Rgb(130, 136, 152),
                                   Color::Rgb(208, 212, 222), Color::Rgb(180, 186, 200), kSilverValue, label);
    launch.goldCoin = &BuildCoin(scene, "goldCoin", kGoldRadius, Color::Rgb(196, 140, 20), Color::Rgb(255, 206, 52),
                                 Color::Rgb(236, 178, 36), kGoldValue, label);
    launch.goldBag = &BuildBag(scene, label);

    launch.extraLargePlatform = &BuildPad(scene, "extraLargePlatform", kExtraLargePadWidth, Color::Rgb(160, 90, 235),
                                          kExtraLargePadValue, kExtraLargePadForce, label);
    launch.largePlatform = &BuildPad(scene, "largePlatform", kLargePadWidth, Color::Rgb(50, 150, 245), kLargePadValue,
                                     kLargePadForce, label);
    launch.mediumPlatform = &BuildPad(scene, "mediumPlatform", kMediumPadWidth, Color::Rgb(60, 200, 100),
                                      kMediumPadValue, kMediumPadForce, label);
    launch.smallPlatform = &BuildPad(scene, "smallPlatform", kSmallPadWidth, Color::Rgb(255, 145, 30), kSmallPadValue,
                                     kSmallPadForce, label);

    launch.spaceman = &BuildSpaceman(scene, label);
}
