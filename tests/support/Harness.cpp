#include "support/Harness.h"

#include "game/presentation/CanvasHelper.h"
#include "game/services/ServicesConsole.h"
#include "game/state/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/store/Prefs.h"

GameHarness::GameHarness() : store_(eng::KeyValueStore::InMemory()) {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    GameManager::ResetToInitial();
    eng::Prefs::Use(store_.get());
    services_ = std::make_unique<eng::LocalGameServices>(GameServicesConsole(), "");
    eng::GameServices::Use(services_.get());
    eng::ServicesJournal::Clear();
    eng::Random::Seed(1234);
    CanvasHelper::helpers.clear();
    CanvasHelper::screenChangeVarsInitialized = false;
    CanvasHelper::MainUIScaler = nullptr;
    eng::Audio::SetPaused(false);
    eng::Audio::StopEffects();
    eng::CryptoSource::UseSeeded(1234);
}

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

void GameHarness::DragAndRelease(eng::Vec2 world, int after) {
    PointerDown(mouse().transform().Position().xy());
    Frames(1);
    PointerMove(world);
    Frames(3);
    PointerUp(world);
    Frames(1 + after);
}

std::vector<std::string> GameHarness::Reports() {
    std::vector<std::string> out;
    for (const eng::ServicesJournal::Entry& e : eng::ServicesJournal::Entries()) {
        std::string line = eng::ServicesJournal::Name(e.key);
        if (e.kind == eng::ServicesJournal::Kind::Score) line += " " + std::to_string(static_cast<long long>(e.value));
        out.push_back(line);
    }
    return out;
}
