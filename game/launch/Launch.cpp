// The controller's life: construction, creation, scene start and the frame step.
#include "game/launch/Launch.h"

#include <algorithm>
#include <cmath>

#include "game/presentation/CameraFollow.h"
#include "game/state/GameManager.h"
#include "game/upgrades/ItemManager.h"
#include "platform/core/Format.h"
#include "platform/render/Camera.h"

namespace {
// The world is a cylinder: past these x values the mouse comes back on the other side.
constexpr float kWrapX = 4300;
}  // namespace

Launch::Launch() = default;

void Launch::OnDestroyed() {
    if (progressShared_) eng::GameServices::Client().progressOf = nullptr;
}

void Launch::Created() {
    GetScene().SetTargetFrameRate(60);
    GooglePlayLogin();
}

void Launch::Started() {
    int maxSum = 0;
    for (ItemManager* item : items) maxSum += item->max;
    MaxResearchCount = maxSum;
    // The services' screen shows how far the counted achievements have come.
    eng::GameServices::Client().progressOf = [this](const std::string& id) { return AchievementProgressOf(id); };
    progressShared_ = true;

    eng::Scene& scene = GetScene();
    if (scene.ScreenWidth() > scene.ScreenHeight() && MainUIScaler)
        MainUIScaler->scaleMode = eng::ScaleMode::MatchWidthOrHeight;
    screen = {static_cast<float>(scene.ScreenWidth()), static_cast<float>(scene.ScreenHeight())};

    rb = Object().Get<eng::RigidBody>();
    rbHolder = Holder ? Holder->Get<eng::RigidBody>() : nullptr;

    if (GetBool("GameStarted", false) && btnContinueGame) btnContinueGame->Object().SetActive(true);
    loadGame(false);

    if (currentMoneyThisRoundText) currentMoneyThisRoundText->text = "$0.00";
    ApplyBandMaterial();
    // The scene lays the field out while it loads; a scene built without it gets it now.
    if (spawnItemList.empty()) SpawnItems();
    SetFuel();

    eBoostThisRound = RoundCharges(GameManager::eBoost);
    gliderThisRound = RoundCharges(GameManager::glider);
    if (gliderText) gliderText->text = eng::fmt::General(GameManager::glider);
    if (boostText) boostText->text = eng::fmt::General(GameManager::eBoost);

    SetGooglesActive(GameManager::googles);
    SetCheeseActive(GameManager::cheeseLevel);
    SetRadarActive(GameManager::radar);
    SetMagnetActive(GameManager::magnetLevel);

    // The menu's music, as the scene starts; it runs on through the slingshot.
    if (audioSource && !audioSource->IsPlaying()) {
        audioSource->loop = true;
        audioSource->clip = launchWaitingMusic;
        audioSource->Play();
    }
}

void Launch::FrameStep() {
    eng::Scene& scene = GetScene();

    // The up and down arrows swipe once per press. They are read here, once a frame, rather than in
    // the physics step, which a frame may not have.
    if (InFlightBranch()) KeyboardSwipes();

    // 1-2. The band follows the drag (of the pointer, a finger or the gamepad) and the pouch.
    if (isPressed && notLaunched) DragStep();
    DrawBand();

    // 3. A flight ends when the mouse comes to rest; tested before the clock so that the frame of the
    // landing does not count.
    if (!notLaunched) LandingTest();

    // 4. Flight clock and height record.
    if (!notLaunched && !collecting) {
        currentTime += scene.DeltaTime();
        if (currentTimeText) currentTimeText->text = eng::fmt::Clock(currentTime);
        if (currentTime >= 360) CheckAchievement("Lava", 100, 100);
        float height = rb ? rb->Position().y : GetTransform().Position().y;
        if (height > maxHeightReached) maxHeightReached = height;
    }

    // 5. Wrap the world, taking the camera along in the same frame.
    eng::Vec3 pos = GetTransform().Position();
    bool moved = false;
    if (pos.x > kWrapX) {
        pos.x = -kWrapX;
        moved = true;
    } else if (pos.x < -kWrapX) {
        pos.x = kWrapX;
        moved = true;
    }
    if (moved) {
        GetTransform().SetPosition(pos);
        if (MainCam && cameraFollow) MainCam->transform().SetPosition(cameraFollow->PlaceFor(pos));
    }

    // 6-7. Speed and height displays.
    eng::Vec2 velocity = rb ? rb->Velocity() : eng::Vec2{};
    if (currentSpeeedText) currentSpeeedText->text = eng::fmt::Count(std::fabs(velocity.y)) + " ft/s";
    if (currentHeightText) {
        double height = std::clamp(static_cast<double>(GetTransform().Position().y), 0.0, 100000000.0);
        currentHeightText->text = eng::fmt::Count(height) + " ft";
    }

    // 8. The fuel bar turns from green to red as the tank empties.
    if (fuelBar && fuelBar->fillRect) {
        float t = fuelBar->maxValue != 0 ? eng::Clamp01(currentfuel / fuelBar->maxValue) : 0.0f;
        if (auto* image = fuelBar->fillRect->Object().Get<eng::Image>())
            image->color = eng::Color::Lerp({1, 0, 0, 1}, {0, 1, 0, 1}, t);
    }
}
