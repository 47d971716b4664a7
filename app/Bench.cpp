#include "app/Bench.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "game/launch/Launch.h"
#include "game/scene/GameScene.h"
#include "game/state/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Interpolation.h"
#include "platform/render/Offscreen.h"
#include "platform/store/Prefs.h"
#include "platform/store/Store.h"
#include "platform/window/FramePacer.h"

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The gap a 60 Hz display leaves after a frame that took about 2.7 ms.
constexpr double kPacedGapMs = 14;
// The copies of a multiplied sky are stacked this far apart, above the flight's highest point.
constexpr float kCopyLift = 20000;
constexpr int kFlightFrames = 60 * 40;

// The game scene as the window runs it, with a fresh record, fixed seeds and a store (in memory,
// or a real file where a write is part of what is measured).
class BenchGame {
public:
    // Starts in the flight view (the slingshot), or on the main menu.
    enum class View { Flight, Menu };
    BenchGame(int width, int height, int itemMultiplier, const std::string& storePath = {}, View view = View::Flight) {
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        GameManager::ResetToInitial();
        eng::Random::Seed(42);
        eng::CryptoSource::UseSeeded(42);
        store_ = storePath.empty() ? eng::KeyValueStore::InMemory() : std::make_unique<eng::KeyValueStore>(storePath);
        eng::Prefs::Use(store_.get());
        scene_ = std::make_unique<eng::Scene>();
        scene_->SetScreenSize(width, height);
        auto t0 = Clock::now();
        refs_ = BuildGameScene(*scene_);  // lays out the item field, as the loading scene does
        scene_->Begin();
        if (view == View::Flight)
            refs_.launch->ContinueGame();  // straight to the flight view, as the menu's button does
        Frame();                           // starts the scene
        Frame();                           // the first physics step with everything in place
        startMs_ = Ms(Clock::now() - t0);
        Multiply(itemMultiplier);
        offscreen_ = std::make_unique<eng::OffscreenRenderer>(width, height);
    }
    ~BenchGame() {
        scene_.reset();
        eng::Prefs::Use(nullptr);
        eng::CryptoSource::Replace({});
    }

    eng::Scene& scene() { return *scene_; }
    Launch& launch() { return *refs_.launch; }
    eng::InputCollector& input() { return input_; }
    // Building the scene with its field and running its first two frames.
    double StartMs() const { return startMs_; }
    // Generating the field anew in the running scene, and the physics step that follows.
    double Regenerate() {
        refs_.launch->DestoryAllItems();
        Frame();
        auto t0 = Clock::now();
        refs_.launch->SpawnItems();
        Frame();
        return Ms(Clock::now() - t0);
    }
    std::size_t Items() const { return refs_.launch->spawnItemList.size() + copies_; }

    void Frame() { scene_->RunFrame(eng::Scene::kFixedStep, input_.NextFrame()); }
    void Draw() { offscreen_->Draw(*scene_); }
    eng::OffscreenRenderer& Offscreen() { return *offscreen_; }
    eng::Vec2 ToScreen(eng::Vec2 world) { return refs_.mainCam->Get<eng::Camera>()->WorldToScreen(world); }
    // A click on a shown button, carried out in the next frame. False if there is none.
    bool Click(const char* name) {
        eng::SceneObject* o = scene_->Find(name);
        if (!o) return false;
        scene_->QueueClick(*o);
        return true;
    }

private:
    void Multiply(int multiplier) {
        auto& list = refs_.launch->spawnItemList;
        const std::size_t n = list.size();
        for (int k = 1; k < multiplier; ++k) {
            for (std::size_t i = 0; i < n; ++i) {
                eng::Vec3 p = list[i]->transform().Position();
                scene_->Instantiate(*list[i], {p.x, p.y + kCopyLift * static_cast<float>(k), p.z});
                ++copies_;
            }
        }
        if (multiplier > 1) Frame();  // the copies start
    }

    std::unique_ptr<eng::KeyValueStore> store_;
    std::unique_ptr<eng::Scene> scene_;
    GameSceneRefs refs_;
    eng::InputCollector input_;
    std::unique_ptr<eng::OffscreenRenderer> offscreen_;
    double startMs_ = 0;
    std::size_t copies_ = 0;
};

struct Timed {
    std::vector<double> update, withDraw;
};
// A flight, and what comes after it ends (this flight flies into Mars: the wipe and the story).
struct FlightTimes {
    Timed flight, after;
};

// The scripted flight: a strong band and cheese, so that the mouse climbs through the whole field
// into the stars and falls back, steering from side to side.
void FlightInput(BenchGame& g, int f) {
    Launch& l = g.launch();
    static eng::Vec2 rest;
    const int w = g.scene().ScreenWidth(), h = g.scene().ScreenHeight();
    if (f == 0) {
        GameManager::bandLevel = 10;
        GameManager::cheeseLevel = 4;
        rest = l.GetTransform().Position().xy();
    }
    eng::InputCollector& in = g.input();
    if (f == 2) in.PointerDown(g.ToScreen(rest));
    if (f == 4) in.PointerMove(g.ToScreen(l.hook->Position() + eng::Vec2{-6, -60}));
    if (f == 7) in.PointerUp(g.ToScreen(l.hook->Position() + eng::Vec2{-6, -60}));
    if (f > 60 && f % 120 == 0) in.PointerDown({w * 0.85f, h * 0.5f});
    if (f > 60 && f % 120 == 40) in.PointerUp({w * 0.85f, h * 0.5f});
    if (f > 60 && f % 120 == 60) in.PointerDown({w * 0.15f, h * 0.5f});
    if (f > 60 && f % 120 == 100) in.PointerUp({w * 0.15f, h * 0.5f});
}

// Runs `frames` frames of the flight; frames after the first ten are timed, those after the flight
// has ended on their own.
FlightTimes Fly(BenchGame& g, int frames, double gapMs, bool draw) {
    FlightTimes t;
    for (int f = 0; f < frames; ++f) {
        FlightInput(g, f);
        auto t0 = Clock::now();
        g.Frame();
        auto t1 = Clock::now();
        if (draw) g.Draw();
        auto t2 = Clock::now();
        if (f >= 10) {
            Timed& into = g.launch().collecting ? t.after : t.flight;
            into.update.push_back(Ms(t1 - t0));
            into.withDraw.push_back(Ms(t2 - t0));
        }
        if (gapMs > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(gapMs));
    }
    return t;
}

void PrintRow(const char* what, const BenchStats& s) {
    std::printf("  %-34s %5zu  %8.3f  %8.3f  %8.3f\n", what, s.count, s.median, s.p99, s.max);
}
void PrintHeader(const char* title) {
    std::printf("\n%s\n  %-34s %5s  %8s  %8s  %8s   (ms)\n", title, "", "n", "median", "p99", "max");
}

// One day as a player plays it: launch, flight, landing, payout, the shop with a purchase (written
// to a real store file), and the launch into the next day. Frames are sorted by what they carry.
struct DayTimes {
    Timed flight, landing, payout, purchase, dayChange;
    double seconds = 0;  // game time of the whole day
    double wallMs = 0;   // the update's own time over the whole day
    bool complete = false;
};

DayTimes PlayDay(int width, int height, double gapMs, bool draw, const std::string& storePath) {
    BenchGame g(width, height, 1, storePath);
    GameManager::money = 500;  // enough for a purchase
    Launch& l = g.launch();
    const eng::Vec2 rest = l.GetTransform().Position().xy();
    Timed all;
    auto run = [&] {
        auto t0 = Clock::now();
        g.Frame();
        auto t1 = Clock::now();
        if (draw) g.Draw();
        auto t2 = Clock::now();
        all.update.push_back(Ms(t1 - t0));
        all.withDraw.push_back(Ms(t2 - t0));
        if (gapMs > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(gapMs));
    };
    auto frame = [&] { return static_cast<int>(all.update.size()); };
    DayTimes d;
    // Launch, and fly until the flight ends (at most two minutes).
    for (int f = 0; f < 10; ++f) {
        if (f == 2) g.input().PointerDown(g.ToScreen(rest));
        if (f == 4) g.input().PointerMove(g.ToScreen(l.hook->Position() + eng::Vec2{-3, -45}));
        if (f == 7) g.input().PointerUp(g.ToScreen(l.hook->Position() + eng::Vec2{-3, -45}));
        run();
    }
    while (!l.collecting && frame() < 60 * 120) run();
    const int landed = frame();
    for (int i = 0; i < 240; ++i) run();  // the payout counts up
    int purchase = -1, dayChange = -1;
    if (g.Click("collectButton")) {
        for (int i = 0; i < 30; ++i) run();  // to the shop
        if (g.Click("BandItem")) {
            purchase = frame();
            run();
            for (int i = 0; i < 5; ++i) run();
            if (g.Click("LaunchButton")) {
                dayChange = frame();
                run();
                run();  // the step after the rearrangement
            }
        }
    }
    auto slice = [&](Timed& into, int from, int to) {
        from = std::clamp(from, 0, frame());
        to = std::clamp(to, from, frame());
        into.update.assign(all.update.begin() + from, all.update.begin() + to);
        into.withDraw.assign(all.withDraw.begin() + from, all.withDraw.begin() + to);
    };
    slice(d.flight, 10, landed - 60);
    slice(d.landing, landed - 60, landed + 1);  // the last second before rest, and the frame that ends it
    slice(d.payout, landed + 1, purchase < 0 ? frame() : purchase);
    if (purchase >= 0) slice(d.purchase, purchase, purchase + 1);
    if (dayChange >= 0) slice(d.dayChange, dayChange, dayChange + 2);
    d.complete = dayChange >= 0;
    d.seconds = frame() * eng::Scene::kFixedStep;
    for (double ms : all.update) d.wallMs += ms;
    return d;
}

std::string TempStorePath() {
    auto dir = std::filesystem::temp_directory_path() / ("tobin-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "save.db").string();
}

}  // namespace

BenchStats Percentiles(std::vector<double> v) {
    BenchStats s;
    s.count = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))]; };
    s.median = at(0.5);
    s.p99 = at(0.99);
    s.max = v.back();
    return s;
}

ScalingTable RunScaling(const std::vector<int>& multipliers, int frames, double gapMs, int width, int height) {
    ScalingTable t;
    for (int m : multipliers) {
        BenchGame g(width, height, m);
        FlightTimes run = Fly(g, frames, gapMs, false);
        t.rows.push_back({m, g.Items(), Percentiles(run.flight.update)});
    }
    if (t.rows.size() >= 2 && t.rows.front().update.p99 > 0 && t.rows.front().update.median > 0) {
        t.p99Ratio = t.rows.back().update.p99 / t.rows.front().update.p99;
        t.medianRatio = t.rows.back().update.median / t.rows.front().update.median;
    }
    return t;
}

namespace {

// What the parts measure, kept for the report that comes after them.
struct BenchRun {
    int width, height, itemMultiplier;
    std::optional<FlightTimes> paced, big;  // the flight paced, and on the large screen
    int BigWidth() const { return width * 2; }
    int BigHeight() const { return height * 2; }
};

std::string LargeLabel(const BenchRun& run) {
    char label[64];
    std::snprintf(label, sizeof label, "at %dx%d: update + draw", run.BigWidth(), run.BigHeight());
    return label;
}

// The flight through the whole sky.
void FlightPart(BenchRun& run) {
    double startMs = 0, headlessMs = 0;
    FlightTimes hot;
    {
        BenchGame g(run.width, run.height, run.itemMultiplier);
        startMs = g.StartMs();
        hot = Fly(g, kFlightFrames, 0, true);
    }
    {
        BenchGame g(run.width, run.height, run.itemMultiplier);
        auto t0 = Clock::now();
        Fly(g, kFlightFrames, 0, false);
        headlessMs = Ms(Clock::now() - t0);  // the flight and the ending after it, 40 s of game time
    }
    {
        BenchGame g(run.width, run.height, run.itemMultiplier);
        run.paced = Fly(g, kFlightFrames, kPacedGapMs, true);
    }
    PrintHeader("The flight through the whole sky (a strong band: through the field and the stars into Mars)");
    PrintRow("hot: update", Percentiles(hot.flight.update));
    PrintRow("hot: update + draw", Percentiles(hot.flight.withDraw));
    PrintRow("paced: update", Percentiles(run.paced->flight.update));
    PrintRow("paced: update + draw", Percentiles(run.paced->flight.withDraw));
    std::printf("The scene built with its field and its first two frames: %.2f ms\n", startMs);
    std::printf("Headless speed: a 40 s flight at %.0fx real time\n",
                kFlightFrames * eng::Scene::kFixedStep * 1000.0 / headlessMs);
}

// The same flight on a screen twice as wide and tall.
void LargePart(BenchRun& run) {
    BenchGame g(run.BigWidth(), run.BigHeight(), run.itemMultiplier);
    run.big = Fly(g, kFlightFrames, kPacedGapMs, true);  // the whole flight, so that it reaches Mars
    PrintHeader("The flight on a large screen, paced");
    PrintRow(LargeLabel(run).c_str(), Percentiles(run.big->flight.withDraw));
}

// What came after the flights of the parts above.
void ReachingMarsReport(BenchRun& run) {
    if (!run.paced && !run.big) return;
    PrintHeader("Reaching Mars: the wipe to the end of the game and the typed story, paced");
    if (run.paced) PrintRow("update + draw", Percentiles(run.paced->after.withDraw));
    if (run.big) PrintRow(LargeLabel(run).c_str(), Percentiles(run.big->after.withDraw));
}

// A day: landing, payout, purchase and the day change.
void DayPart(BenchRun& run) {
    const std::string storePath = TempStorePath();
    DayTimes day = PlayDay(run.width, run.height, kPacedGapMs, true, storePath);
    PrintHeader("A day with the shop, paced (the purchase writes to a store file)");
    if (!day.complete) std::printf("  (the day did not reach the next launch: the shop's buttons were not found)\n");
    PrintRow("flight: update + draw", Percentiles(day.flight.withDraw));
    PrintRow("landing: update + draw", Percentiles(day.landing.withDraw));
    PrintRow("payout and shop: update + draw", Percentiles(day.payout.withDraw));
    PrintRow("purchase: update + draw", Percentiles(day.purchase.withDraw));
    PrintRow("day change: update + draw", Percentiles(day.dayChange.withDraw));
    DayTimes fastDay = PlayDay(run.width, run.height, 0, false, storePath + "-2");
    std::filesystem::remove_all(std::filesystem::path(storePath).parent_path());
    std::printf("Headless speed: a day with the shop (%.0f s) at %.0fx real time\n", fastDay.seconds,
                fastDay.seconds * 1000.0 / std::max(fastDay.wallMs, 1e-6));
}

// Generation and rearrangement, each with the physics step that follows.
void FieldPart(BenchRun& run) {
    double rearrangeMs = 0, generationMs = 1e9;
    std::size_t items = 0;
    {
        BenchGame g(run.width, run.height, run.itemMultiplier);
        items = g.Items();
        for (int i = 0; i < 3; ++i) generationMs = std::min(generationMs, g.Regenerate());
        for (int i = 0; i < 5; ++i) {
            auto t0 = Clock::now();
            g.launch().RearrangeItems();
            g.Frame();
            rearrangeMs = std::max(rearrangeMs, Ms(Clock::now() - t0));
        }
    }
    std::printf(
        "\nItem field (%zu items): generation and the next step %.2f ms (best of 3); rearrangement and "
        "the next step %.2f ms (worst of 5)\n",
        items, generationMs, rearrangeMs);
}

// Cost follows what is near: the sky multiplied, the copies far above the flight.
void ScalingPart(BenchRun& run) {
    ScalingTable scaling = RunScaling({1, 2, 4, 10}, 60 * 10, kPacedGapMs, run.width, run.height);
    std::printf("\nScaling: the first 10 s of the flight, paced, update only\n  %-10s %8s  %8s  %8s\n", "items", "",
                "median", "p99");
    for (const ScalingRow& r : scaling.rows)
        std::printf("  %2dx %6zu %8s  %8.3f  %8.3f\n", r.multiplier, r.items, "", r.update.median, r.update.p99);
    std::printf("  10x over 1x: median %.2f, p99 %.2f\n", scaling.medianRatio, scaling.p99Ratio);
}

// Processor time of the whole process (every thread), in seconds.
double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A screen left alone as a window runs it: frames on real time, drawn between the physics steps,
// shown only when they changed, paced by the window's own pacer (which, with no input to wait for,
// sleeps), for `seconds` of wall time.
struct WindowLike {
    double cpuPerSecond = 0;  // processor seconds per second of wall time
    long frames = 0, shown = 0;
    std::string pacer;
};
WindowLike RunWindowLike(BenchGame& g, double seconds) {
    eng::Scene& scene = g.scene();
    scene.SetInterpolation(true);
    eng::FramePacer pacer;
    WindowLike w;
    const double cpu0 = ProcessCpuSeconds(), wall0 = eng::FramePacer::Now();
    double last = wall0;
    for (double now = wall0; now - wall0 < seconds; now = eng::FramePacer::Now()) {
        scene.RunFrame(now - last, g.input().NextFrame());
        last = now;
        eng::PoseInterpolator& between = *scene.Interpolator();
        between.Apply(scene.DisplayTime());
        const bool shown = g.Offscreen().Draw(scene, true);
        between.Restore();
        ++w.frames;
        w.shown += shown;
        pacer.Next(shown, 1.0 / 60);
    }
    w.cpuPerSecond = (ProcessCpuSeconds() - cpu0) / (eng::FramePacer::Now() - wall0);
    w.pacer = pacer.Report();
    scene.SetInterpolation(false);
    return w;
}

void PrintWindowLike(const char* what, const WindowLike& w) {
    std::printf("  %-18s %5.1f %% of a core  %6ld frames run  %5ld shown\n", what, 100 * w.cpuPerSecond, w.frames,
                w.shown);
    std::printf("  %-18s %s\n", "", w.pacer.c_str());
}

// The main menu and the pause overlay left alone for 10 s each, as in a window.
constexpr double kIdleSeconds = 10;
void IdlePart(BenchRun& run) {
    std::printf(
        "\nIdle screens as a window runs them (the real pacer, the offscreen rasteriser), %.0f s each: processor "
        "time of the whole process per second of wall time\n",
        kIdleSeconds);
    {
        BenchGame g(run.width, run.height, 1, {}, BenchGame::View::Menu);
        g.Frame();
        PrintWindowLike("main menu", RunWindowLike(g, kIdleSeconds));
    }
    {
        BenchGame g(run.width, run.height, 1);
        for (int f = 0; f < 120; ++f) {  // launched, two seconds into the flight
            FlightInput(g, f);
            g.Frame();
        }
        g.input().KeyDown(eng::Key::Escape);
        g.Frame();
        g.input().KeyUp(eng::Key::Escape);
        g.Frame();
        PrintWindowLike(g.scene().Paused() ? "paused in flight" : "(did not pause)", RunWindowLike(g, kIdleSeconds));
    }
}

// The benchmark's parts in the order they run. A part without a name is a report on what the
// parts before it measured; it always runs, and prints nothing when they did not run.
struct BenchPart {
    const char* name;
    void (*run)(BenchRun&);
};
constexpr BenchPart kParts[] = {
    {"flight", FlightPart}, {"large", LargePart}, {nullptr, ReachingMarsReport},
    {"day", DayPart},       {"field", FieldPart}, {"scaling", ScalingPart},
    {"idle", IdlePart},
};

}  // namespace

bool IsBenchPart(const std::string& part) {
    return std::any_of(std::begin(kParts), std::end(kParts),
                       [&](const BenchPart& p) { return p.name && part == p.name; });
}

std::string BenchPartNames() {
    std::vector<std::string> names;
    for (const BenchPart& p : kParts)
        if (p.name) names.push_back(p.name);
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return out;
}

int RunBench(int width, int height, int itemMultiplier, const std::string& part) {
    std::printf("Tobin to Mars benchmark: the real game scene, offscreen renderer, %dx%d", width, height);
    if (itemMultiplier > 1) std::printf(", %dx the items", itemMultiplier);
    std::printf("\nhot: frames back to back; paced: %.0f ms between frames, as at 60 Hz\n", kPacedGapMs);
    BenchRun run{width, height, itemMultiplier, {}, {}};
    for (const BenchPart& p : kParts)
        if (!p.name || part.empty() || part == p.name) p.run(run);
    return 0;
}
