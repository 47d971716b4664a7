#include "game/scene/SkyScene.h"

#include <array>
#include <cstddef>
#include <string>

#include "game/presentation/Backgroundscroller.h"
#include "game/presentation/ColorCamera.h"
#include "game/presentation/Starfield.h"
#include "game/scene/Tuning.h"
#include "platform/render/Render.h"

namespace {
using eng::Color;
using eng::Vec2;

// --- the sky tiles ----------------------------------------------------------------------------
// The scroller leaps tiles by two of these; the art of one tile fills local y 0..kTileHeight, its
// pivot at the bottom, so the second tile starts one tile above the first.
constexpr float kTileHeight = Backgroundscroller::kTileHeight;
// As wide as the ground, so the whole wrapped world (x = +-4300) has sky behind it.
constexpr float kTileHalfWidth = tuning::kGroundHalfWidth;
// Far behind everything (the cameras look toward +z), and drawn before everything.
constexpr float kBackgroundZ = 10;
constexpr int kTileOrder = -100;  // under everything the game draws
constexpr int kCloudOrder = -99;  // over the sky washes
constexpr int kStarOrder = -90;   // stars over the faint wash the tiles leave in space

// The tile is a thin wash over the camera's clear colour, never a solid fill: in space the same
// tiles pass over the dark clear colour and must let the stars show. It deepens the blue toward
// its upper part and thins out to nothing at both edges, so stacked tiles meet without a line.
constexpr float kWashDeepestAt = 1000;
constexpr Color kWashEdge = Color::Rgb(30, 70, 160, 0);
constexpr Color kWashDeep = Color::Rgb(30, 70, 160, 56);  // over space only a faint blue glow

// The pale, bright air just above the ground. It stays with the ground, not with the tiles, so it
// never turns up in space.
constexpr float kHorizonTop = 650;
constexpr Color kHorizonLow = Color::Rgb(225, 242, 255, 110);
constexpr Color kHorizonHigh = Color::Rgb(225, 242, 255, 0);

// --- the clouds -------------------------------------------------------------------------------
// The clouds stay near the ground: they belong to the lower air, not to the scrolling tiles, which
// also pass through space. Rows of clouds from just above the slingshot to below the star field.
constexpr float kCloudLowestRow = 140;  // the first row peeks into the view of the resting camera
constexpr float kCloudRowStep = 160;    // under one view height, so a straight climb meets clouds
constexpr int kCloudRows = 12;          // up to ~1900, under the first stars
constexpr float kCloudSpacingX = 300;   // a bit under three view widths between clouds of a row
constexpr float kCloudRowShiftX = 131;  // each row shifted sideways so the clouds don't stack up
constexpr float kCloudHalfSpan = 4500;  // the wrapped world plus a margin
// Fixed nudges, cycled along the rows, so the grid doesn't show; no randomness, so the clouds
// never disturb the seeded random numbers and every run has the same sky.
constexpr std::array<Vec2, 7> kCloudJitter{{{0, 0}, {70, 40}, {-60, -30}, {110, 15}, {-40, 55}, {25, -45}, {-95, 20}}};
constexpr std::array<float, 5> kCloudScales{1.0f, 1.35f, 0.8f, 1.15f, 0.9f};
// One cloud: a flat, slightly blue-grey underside under white puffs (centre, radius), in the
// units of a cloud of scale 1: about 70 wide, under two thirds of the view's width.
constexpr Color kCloudShade = Color::Rgb(225, 235, 248, 190);
constexpr Color kCloudWhite = Color::Rgb(255, 255, 255, 200);
constexpr Vec2 kCloudBaseRadii{36, 9};
struct Puff {
    Vec2 centre;
    float radius;
};
constexpr std::array<Puff, 5> kCloudPuffs{
    {{{-22, 4}, 12}, {{-7, 12}, 16}, {{11, 10}, 14}, {{25, 3}, 10}, {{2, 2}, 13}}};

// --- the star field ---------------------------------------------------------------------------
// Stars cover the wrapped world's width, from just above the clouds (the fade to space happens at
// 2300) up past Mars (15400 at its centre), the top of the space the flights are drawn against.
constexpr float kStarFieldWidth = 9000;
constexpr float kStarFieldBottom = 2000;
constexpr float kStarFieldTop = 16500;
// The star field's own count, set once and never touched: about 13 stars in a 113 x 200 view.
constexpr int kStarCount = 20000;
// A star of scale 1 is 0.6 units: at this scene's 5.7 pixels per unit the stars show as points of
// 2 to 5 pixels (the default 0.1 would leave them under a pixel, and space would look empty).
constexpr float kStarSize = 0.6f;

void AddTile(eng::Scene& scene, eng::SceneObject& parent, const std::string& name, float bottom,
             eng::SceneObject*& out) {
    eng::SceneObject& tile = scene.Create(name, &parent);
    tile.transform().SetLocalPosition({0, bottom, 0});
    auto& art = tile.Add<eng::ShapeRenderer>();
    art.sortingOrder = kTileOrder;
    art.AddGradient({-kTileHalfWidth, 0}, {kTileHalfWidth, kWashDeepestAt}, kWashEdge, kWashDeep);
    art.AddGradient({-kTileHalfWidth, kWashDeepestAt}, {kTileHalfWidth, kTileHeight}, kWashDeep, kWashEdge);
    out = &tile;
}

// The horizon's glow, on the tiles and under the clouds.
void AddHorizon(eng::Scene& scene, eng::SceneObject& parent) {
    auto& art = scene.Create("Horizon", &parent).Add<eng::ShapeRenderer>();
    art.sortingOrder = kTileOrder;
    art.AddGradient({-kTileHalfWidth, 0}, {kTileHalfWidth, kHorizonTop}, kHorizonLow, kHorizonHigh);
}

// Every cloud is its own small shape, so the renderer culls the ones out of view.
void AddClouds(eng::Scene& scene, eng::SceneObject& parent) {
    eng::SceneObject& clouds = scene.Create("Clouds", &parent);
    std::size_t n = 0;
    for (int row = 0; row < kCloudRows; ++row) {
        const float y = kCloudLowestRow + kCloudRowStep * static_cast<float>(row);
        for (float x = -kCloudHalfSpan + kCloudRowShiftX * static_cast<float>(row % 3); x <= kCloudHalfSpan;
             x += kCloudSpacingX, ++n) {
            const Vec2 jitter = kCloudJitter[n % kCloudJitter.size()];
            const float s = kCloudScales[n % kCloudScales.size()];
            eng::SceneObject& cloud = scene.Create("Cloud", &clouds);
            cloud.transform().SetLocalPosition({x + jitter.x, y + jitter.y, 0});
            cloud.transform().SetLocalScale({s, s, 1});
            auto& art = cloud.Add<eng::ShapeRenderer>();
            art.sortingOrder = kCloudOrder;
            art.AddEllipse({0, 0}, kCloudBaseRadii, 0, kCloudShade);
            for (const Puff& p : kCloudPuffs) art.AddCircle(p.centre, p.radius, kCloudWhite);
        }
    }
}

}  // namespace

void BuildSky(eng::Scene& scene, eng::SceneObject& mouse, eng::SceneObject& mainCam, eng::Camera& backgroundCamera) {
    eng::SceneObject& background = scene.Create("Background");
    background.transform().SetPosition({0, 0, kBackgroundZ});
    auto& scroller = background.Add<Backgroundscroller>();
    scroller.cam = &mainCam;
    AddTile(scene, background, "Background1", 0, scroller.background1);
    AddTile(scene, background, "Background2", kTileHeight, scroller.background2);
    AddHorizon(scene, background);
    AddClouds(scene, background);

    auto& fade = backgroundCamera.Object().Add<ColorCamera>();
    fade.colorSky = tuning::kSkyColor;
    fade.colorSpace = tuning::kSpaceColor;
    fade.player = &mouse;
    fade.backgroundCamera = &backgroundCamera;

    eng::SceneObject& stars = scene.Create("Starfield");
    stars.transform().SetPosition({0, (kStarFieldBottom + kStarFieldTop) * 0.5f, kBackgroundZ});
    // The particle system first: the star field finds it when it is created.
    auto& particles = stars.Add<eng::ParticleSystem>();
    particles.sortingOrder = kStarOrder;
    auto& field = stars.Add<Starfield>();
    field.MaxStars = kStarCount;
    field.StarSize = kStarSize;
    field.FieldWidth = kStarFieldWidth;
    field.FieldHeight = kStarFieldTop - kStarFieldBottom;
    field.theCamera = &backgroundCamera;
    // Twenty thousand stars: scattered now, while the scene loads, not in its first frame.
    field.LayOut();
}
