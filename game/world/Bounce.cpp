#include "game/world/Bounce.h"
#include "game/services/AchievementGoals.h"

#include <algorithm>

#include "game/launch/Launch.h"
#include "game/presentation/Sfx.h"
#include "game/state/GameManager.h"
#include "game/world/CollectCoinEffect.h"
#include "platform/core/Format.h"

namespace {
// Sideways speed (units/s) beyond which a bounced mouse is thrown leaning into its travel.
constexpr float kLeanSpeed = 50;
// The lean of a mouse bounced while moving sideways, degrees.
constexpr float kBounceLean = 60;

// The share of a full tank a bounce gives back, by platform fuel upgrade level; none past the top.
float RefillShare(double level) {
    if (level == 0) return 0.05f;
    if (level == 1) return 0.10f;
    if (level == 2) return 0.15f;
    if (level == 3) return 0.20f;
    return 0;
}
}  // namespace

void Bounce::Started() {
    eng::SceneObject* m = GetScene().Find("Mouse");
    mouse = m ? m->Get<Launch>() : nullptr;
    mouseRB = m ? m->Get<eng::RigidBody>() : nullptr;
}

void Bounce::TriggerEntered(eng::Collider& /*other*/) {
    if (!mouse || !mouseRB || mouse->notLaunched) return;
    const eng::Vec2 v = mouseRB->Velocity();
    // Only a falling (or level) mouse bounces; one still rising passes through the pad.
    if (v.y > 0) return;
    sfx::Play(sfx::Effect::Bounce);

    GameManager::moneyCollectedThisRound += value;
    ShowValueLabel(collectingEffect, GetTransform().Position(), value);

    mouseRB->SetVelocity({v.x, 0});
    const bool gliderOut = mouse->glider && mouse->glider->ActiveSelf();
    mouseRB->AddImpulse({0, gliderOut ? forceValue * 0.5f : forceValue});

    eng::Transform& mt = mouse->GetTransform();
    if (v.x < -kLeanSpeed)
        mt.SetLocalRotation(kBounceLean);
    else if (v.x > kLeanSpeed)
        mt.SetLocalRotation(-kBounceLean);
    else
        mt.SetRotation(0);

    if (mouse->currentMoneyThisRoundText)
        mouse->currentMoneyThisRoundText->text = eng::fmt::Money(GameManager::moneyCollectedThisRound);

    const float share = RefillShare(GameManager::platformFuelBonus);
    if (share > 0) {
        const float tank = mouse->baseFuel + static_cast<float>(GameManager::fuelPack);
        mouse->currentfuel = std::clamp(mouse->currentfuel + tank * share, 0.0f, tank);
    }

    GameManager::totalPlatformsHit += 1;
    GameManager::platformBouncesAllTime += 1;
    GameManager::didBounce = true;
    mouse->CheckAchievement("Bounce", GameManager::platformBouncesAllTime, goals::kBounce);
    mouse->CheckAchievement("BounceBounce", GameManager::platformBouncesAllTime, goals::kBounceBounce);

    Object().SetActive(false);
}
