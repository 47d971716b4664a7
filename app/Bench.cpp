#include "app/Bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "game/launch/Launch.h"
#include "game/scene/GameScene.h"
#include "game/state/GameManager.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Offscreen.h"
#include "platform/Prefs.h"
#include "platform/Random.h"

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Stats {
    double median, p99, max;
};
Stats Percentiles(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.99), v.back()};
}
void Print(const char* what, const Stats& s) {
    std::printf("%-26s median %6.3f ms   p99 %6.3f ms   max %6.3f ms\n", what, s.median, s.p99, s.max);
}
}  // namespace

int RunBench(int width, int height) {
    eng::Log::SetEcho(false);
    eng::Random::Seed(42);
    eng::CryptoSource::UseSeeded(42);
    auto store = eng::KeyValueStore::InMemory();
    eng::Prefs::Use(store.get());

    auto buildStart = Clock::now();
    eng::Scene scene;
    scene.SetScreenSize(width, height);
    GameSceneRefs refs = BuildGameScene(scene);  // the item field is laid out here, as when loading
    scene.Begin();
    double buildMs = Ms(Clock::now() - buildStart);
    refs.launch->ContinueGame();  // straight to the flight view
    eng::InputCollector input;
    auto firstStart = Clock::now();
    scene.RunFrame(eng::Scene::kFixedStep, input.NextFrame());  // starts the scene, loads the save
    double firstFrameMs = Ms(Clock::now() - firstStart);

    // A strong band and cheese, so the flight climbs through the clouds into the stars.
    GameManager::bandLevel = 10;
    GameManager::cheeseLevel = 4;
    Launch& l = *refs.launch;
    eng::OffscreenRenderer offscreen(width, height);

    auto toScreen = [&](eng::Vec2 w) { return refs.mainCam->Get<eng::Camera>()->WorldToScreen(w); };
    eng::Vec2 rest = refs.mouse->transform().Position().xy();
    std::vector<double> update, withDraw;
    const int frames = 60 * 40;
    for (int f = 0; f < frames; ++f) {
        if (f == 2) input.PointerDown(toScreen(rest));
        if (f == 4) input.PointerMove(toScreen(l.hook->Position() + eng::Vec2{-6, -60}));
        if (f == 7) input.PointerUp(toScreen(l.hook->Position() + eng::Vec2{-6, -60}));
        // Steer: alternate the two halves in the air.
        if (f > 60 && f % 120 == 0) input.PointerDown({width * 0.85f, height * 0.5f});
        if (f > 60 && f % 120 == 40) input.PointerUp({width * 0.85f, height * 0.5f});
        if (f > 60 && f % 120 == 60) input.PointerDown({width * 0.15f, height * 0.5f});
        if (f > 60 && f % 120 == 100) input.PointerUp({width * 0.15f, height * 0.5f});
        auto t0 = Clock::now();
        scene.RunFrame(eng::Scene::kFixedStep, input.NextFrame());
        auto t1 = Clock::now();
        offscreen.Draw(scene);
        auto t2 = Clock::now();
        if (f > 10) {
            update.push_back(Ms(t1 - t0));
            withDraw.push_back(Ms(t2 - t0));
        }
    }
    std::printf("Tobin to Mars benchmark: %d frames of a scripted flight at %dx%d (offscreen renderer)\n",
                frames, width, height);
    std::printf("highest point %.0f ft, %zu scene objects\n", l.maxHeightReached, scene.Objects().size());
    // A rearrangement of the whole field, as each new day does it (worst of five).
    double rearrangeMs = 0;
    for (int i = 0; i < 5; ++i) {
        auto t0 = Clock::now();
        l.RearrangeItems();
        rearrangeMs = std::max(rearrangeMs, Ms(Clock::now() - t0));
    }
    std::printf("scene build (with the %zu items of the field) %.2f ms; first frame (starts the scene) %.2f ms\n",
                l.spawnItemList.size(), buildMs, firstFrameMs);
    std::printf("rearranging the item field: %.2f ms (worst of 5)\n", rearrangeMs);
    Print("update", Percentiles(update));
    Print("update + draw", Percentiles(withDraw));
    eng::Prefs::Use(nullptr);
    return 0;
}
