#pragma once
// What the drawing tests share: a scene with the game's camera, the pixel a world point lands on,
// and a pixel compared with a colour within 8-bit rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"

namespace {

using eng::Color;
using eng::Vec2;
using eng::Vec3;

// No display in the test runs: SDL's dummy drivers stand in (the ctest setup sets them too).
const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

constexpr int kW = 640, kH = 1136;
const Color kSky{0.1f, 0.2f, 0.4f, 1};

struct Rgba {
    int r, g, b, a;
};
inline Rgba Split(std::uint32_t p) {
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
            static_cast<int>(p & 255)};
}
// Within one step of 8-bit rounding per channel.
inline ::testing::AssertionResult Near(std::uint32_t pixel, Color want, int tolerance = 2) {
    Rgba p = Split(pixel);
    int wr = static_cast<int>(std::lround(want.r * 255)), wg = static_cast<int>(std::lround(want.g * 255)),
        wb = static_cast<int>(std::lround(want.b * 255));
    if (std::abs(p.r - wr) <= tolerance && std::abs(p.g - wg) <= tolerance && std::abs(p.b - wb) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << p.r << "," << p.g << "," << p.b << ") wanted (" << wr << ","
                                         << wg << "," << wb << ")";
}

// A scene with the game's camera: at (0, 75), 100 units half-height, so 5.68 pixels per unit at
// 640x1136.
struct World {
    eng::Scene scene;
    eng::Camera* cam;
    World() {
        auto& camObj = scene.Create("MainCam");
        cam = &camObj.Add<eng::Camera>();
        cam->clearColor = kSky;
        camObj.transform().SetPosition({0, 75, -2});
    }
    eng::ShapeRenderer& Square(const std::string& name, Vec3 at, float half, Color c) {
        auto& o = scene.Create(name);
        o.transform().SetPosition(at);
        auto& s = o.Add<eng::ShapeRenderer>();
        s.AddPolygon({{-half, -half}, {half, -half}, {half, half}, {-half, half}}, c);
        return s;
    }
    // The pixel (bottom-up) that a world point lands on.
    std::pair<int, int> Pixel(Vec2 w) const {
        Vec2 s = cam->WorldToScreen(w);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
};

inline std::uint32_t At(const eng::OffscreenRenderer& r, std::pair<int, int> p) {
    return r.PixelRGBA(p.first, p.second);
}

}  // namespace
