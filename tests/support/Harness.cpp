/*
 * Puts the game's process-wide state into a known condition, builds the scene on top of it and
 * drives it with queued input. Pointer, touch and key calls only fill the collector; the game sees
 * them when Frames hands over the next frame's input. Build has to come before Frames, and before
 * the pointer helpers too, since they convert through the scene's camera.
 */
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <limits>

#include "game/presentation/CanvasHelper.h"
#include "game/services/ServicesConsole.h"
#include "game/state/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UI.h"

GameHarness::GameHarness() : store_(eng::KeyValueStore::InMemory()) {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    GameManager::ResetToInitial();
    eng::Prefs::Use(store_.get());
    services_ = std::make_unique<eng::LocalGameServices>(GameServicesConsole(), "");
    eng::GameServices::Use(services_.get());
    eng::ServicesJournal::Clear();
    // Fixed seeds here and for CryptoSource below let a test draw the same random values on every
    // run.
    eng::Random::Seed(1234);
    CanvasHelper::helpers.clear();
    CanvasHelper::screenChangeVarsInitialized = false;
    CanvasHelper::MainUIScaler = nullptr;
    eng::Audio::SetPaused(false);
    eng::Audio::StopEffects();
    eng::CryptoSource::UseSeeded(1234);
}

// The scene goes first, while the services and the store it was built on are still in place. Each
// global pointer is cleared before its object is freed; store_ itself goes with the members, after
// this body.
GameHarness::~GameHarness() {
    scene_.reset();
    eng::GameServices::Use(nullptr);
    services_.reset();
    eng::Prefs::Use(nullptr);
    eng::CryptoSource::Replace({});
}

void GameHarness::Build(View view) {
    scene_ = std::make_unique<eng::Scene>();
    scene_->SetScreenSize(640, 1136);
    eng::Scene* scene = scene_.get();
    // The clock keeps a plain pointer to this scene, so each Build must set it anew. It counts
    // frames, not real time: at frame count 5 it reads 1000005.
    services_->SetClock([scene] { return 1000000 + scene->FrameCount(); });
    refs_ = BuildGameScene(*scene_);
    scene_->Begin();
    // As the continue button does: the saved game loads in the first frame, in the flight view.
    if (view == View::Flight) refs_.launch->ContinueGame();
}

void GameHarness::Frames(int n) {
    for (int i = 0; i < n; ++i) scene_->RunFrame(eng::Scene::kFixedStep, input_.NextFrame());
}

eng::Vec2 GameHarness::ToScreen(eng::Vec2 world) { return camera().WorldToScreen(world); }
void GameHarness::PointerDown(eng::Vec2 w) { input_.PointerDown(ToScreen(w)); }
void GameHarness::PointerMove(eng::Vec2 w) { input_.PointerMove(ToScreen(w)); }
void GameHarness::PointerUp(eng::Vec2 w) { input_.PointerUp(ToScreen(w)); }

void GameHarness::FloatLaunched(eng::Vec2 at) {
    Launch& l = launch();
    l.notLaunched = false;
    l.startedLaunch = true;
    l.springJoint->enabled = false;
    l.rb->SetGravityScale(0);
    l.rb->SetPosition(at);
    l.rb->SetVelocity({0, 0});
    mouse().transform().SetRotation(0);
    l.rb->SetAngularVelocity(0);
}

// Pressing where the mouse is now makes the drag start on it. The press gets a frame of its own
// before the pointer moves, then three frames hold it at the target and one takes the release:
// five frames in all, or 15 with `after` at 10.
void GameHarness::DragAndRelease(eng::Vec2 world, int after) {
    PointerDown(mouse().transform().Position().xy());
    Frames(1);
    PointerMove(world);
    Frames(3);
    PointerUp(world);
    Frames(1 + after);
}

namespace {
// Works from the rectangle's corner and size: x 100 and width 40 give 120. A missing name records
// a failure but lets the test run on, with the origin as the point.
eng::Vec2 CentreOf(eng::Scene& scene, const std::string& name) {
    eng::SceneObject* o = scene.Find(name);  // the shown one: the menu and the shop share names
    EXPECT_TRUE(o) << "nothing shown is named " << name;
    if (!o || !o->Get<eng::RectTransform>()) return {};
    eng::Rect r = o->Get<eng::RectTransform>()->ScreenRect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}
}  // namespace

// The point is found once, before the press, so the release lands on the same spot even if the
// press moves or hides the element.
void GameHarness::Tap(const std::string& name) {
    const eng::Vec2 at = CentreOf(*scene_, name);
    input_.PointerDown(at);
    Frames(1);
    input_.PointerUp(at);
    Frames(1);
}

void GameHarness::FingerTap(const std::string& name, int finger) {
    const eng::Vec2 at = CentreOf(*scene_, name);
    input_.TouchBegin(finger, at);
    Frames(1);
    input_.TouchEnd(finger, at);
    Frames(1);
}

void GameHarness::Key(eng::Key k) {
    input_.KeyDown(k);
    Frames(1);
    input_.KeyUp(k);
    Frames(1);
}

std::vector<std::string> GameHarness::Reports() {
    std::vector<std::string> out;
    for (const eng::ServicesJournal::Entry& e : eng::ServicesJournal::Entries()) {
        std::string line = eng::ServicesJournal::Name(e.key);
        // Scores are made whole before printing, so a line reads "KEY 250" with no decimals; other
        // entries keep the bare name.
        if (e.kind == eng::ServicesJournal::Kind::Score)
            line += " " + std::to_string(eng::WholeIn<long long>(e.value, std::numeric_limits<long long>::min(),
                                                                 std::numeric_limits<long long>::max()));
        out.push_back(line);
    }
    return out;
}
