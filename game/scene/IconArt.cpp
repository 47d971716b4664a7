#include "game/scene/IconArt.h"

#include <algorithm>

#include "game/launch/Launch.h"
#include "game/scene/MouseArt.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"

namespace {
using eng::Color;
using eng::Vec2;

// The icon's world: 20 units across, the patch 9.6 units in radius, just inside the edge.
constexpr float kHalfView = 10;
constexpr float kPatch = 9.6f;
constexpr Color kRim = Color::Rgb(250, 196, 60);
constexpr Color kNight = Color::Rgb(18, 24, 64);
constexpr Color kNightInner = Color::Rgb(34, 46, 110);
constexpr Color kMars = Color::Rgb(214, 86, 48);
constexpr Color kMarsDark = Color::Rgb(160, 58, 36);

void BuildBackdrop(eng::Scene& scene) {
    auto& sky = scene.Create("IconSky").Add<eng::ShapeRenderer>();
    sky.AddCircle({0, 0}, kPatch, kRim);
    sky.AddCircle({0, 0}, kPatch - 0.7f, kNight);
    sky.AddCircle({-1.2f, -1.6f}, kPatch - 3.2f, kNightInner);
    // A few stars where the mouse and Mars leave room.
    const Vec2 stars[] = {{-6.2f, 4.4f}, {-3.6f, 7.0f}, {1.2f, 7.6f}, {-7.2f, 0.4f},
                          {6.4f, -2.4f}, {4.0f, -6.0f}, {6.9f, 1.6f}};
    for (Vec2 s : stars) sky.AddCircle(s, 0.32f, {1, 1, 0.9f, 1});
    auto& mars = scene.Create("IconMars").Add<eng::ShapeRenderer>();
    mars.sortingOrder = 1;
    mars.AddCircle({4.9f, 4.9f}, 2.5f, kMars);
    mars.AddCircle({4.2f, 5.5f}, 0.65f, kMarsDark);
    mars.AddCircle({5.8f, 4.2f}, 0.5f, kMarsDark);
    mars.AddCircle({5.2f, 6.2f}, 0.3f, kMarsDark);
}

void BuildTobin(eng::Scene& scene, Launch& parts) {
    eng::SceneObject& mouse = scene.Create("Mouse");
    BuildMouseArt(mouse, parts);
    // Flying: feet down, hands at his sides, the flame lit; the face in full view.
    for (const char* hidden : {"FeetTucked", "HandsOut"})
        if (eng::SceneObject* o = mouse.FindChild(hidden)) o->SetActive(false);
    if (parts.mainRocket) parts.mainRocket->SetActive(true);
    // Leaning toward Mars, as large as the patch allows with the flame inside it.
    mouse.transform().SetPosition({-1.7f, -0.3f, 0});
    mouse.transform().SetRotation(-18);
    mouse.transform().SetLocalScale({1.12f, 1.12f, 1});
}

eng::RgbaImage Draw(eng::Scene& scene, eng::Camera& camera, Color clear, int size) {
    camera.clearColor = clear;
    eng::OffscreenRenderer renderer(size, size);
    renderer.Draw(scene);
    return renderer.Pixels();
}

}  // namespace

eng::RgbaImage DrawGameIcon(int size) {
    size = std::max(size, 1);
    eng::Scene scene;
    Launch parts;  // receives the art's references; it never joins the scene
    eng::SceneObject& camObj = scene.Create("IconCam");
    camObj.transform().SetPosition({0, 0, -2});
    auto& camera = camObj.Add<eng::Camera>();
    camera.orthographicSize = kHalfView;
    BuildBackdrop(scene);
    BuildTobin(scene, parts);

    // The renderer draws over an opaque background. Drawn once over black and once over white,
    // each pixel tells how much of the background shows through it: that is its transparency, and
    // the colour over black divided by the rest is its own colour.
    const eng::RgbaImage black = Draw(scene, camera, {0, 0, 0, 1}, size);
    const eng::RgbaImage white = Draw(scene, camera, {1, 1, 1, 1}, size);
    eng::RgbaImage icon = black;
    if (white.pixels.size() != black.pixels.size()) return icon;
    for (std::size_t i = 0; i + 3 < icon.pixels.size(); i += 4) {
        int through = 0;
        for (int c = 0; c < 3; ++c) through += white.pixels[i + c] - black.pixels[i + c];
        const int alpha = std::clamp(255 - (through + 1) / 3, 0, 255);
        for (int c = 0; c < 3; ++c)
            icon.pixels[i + c] =
                alpha == 0 ? 0
                           : static_cast<std::uint8_t>(std::min(255, (black.pixels[i + c] * 255 + alpha / 2) / alpha));
        icon.pixels[i + 3] = static_cast<std::uint8_t>(alpha);
    }
    return icon;
}
