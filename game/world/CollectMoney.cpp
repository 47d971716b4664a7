/*
 * Pays out a touched coin and, in flight, draws it toward the mouse. Started finds the mouse by
 * name; without it the pull does nothing, while a pickup still pays and counts but skips the cash
 * text and the achievements.
 */
#include "game/world/CollectMoney.h"
#include "game/services/AchievementGoals.h"

#include "game/launch/Launch.h"
#include "game/presentation/Sfx.h"
#include "game/state/GameManager.h"
#include "game/world/CollectCoinEffect.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

void CollectMoney::Started() {
    Mouse = GetScene().Find("Mouse");
    MouseLaunch = Mouse ? Mouse->Get<Launch>() : nullptr;
}

void CollectMoney::FrameStep() {
    // The magnet reaches `magnetLevel` units and pulls harder the closer the coin is; it only works
    // in flight.
    if (GameManager::magnetLevel <= 0 || !Mouse || !MouseLaunch || MouseLaunch->notLaunched) return;
    const float reach = static_cast<float>(GameManager::magnetLevel);
    const eng::Vec3 target = Mouse->transform().Position();
    const eng::Vec3 here = GetTransform().Position();
    const eng::Vec3 toMouse = target - here;
    const float d = toMouse.Length();
    // Negated so that a NaN distance returns as well.
    if (!(d < reach)) return;
    // Half the remaining reach per second: with a reach of 20, a coin 10 away moves at 5 units/s
    // and one 2 away at 9. A coin already on the mouse has d = 0 and takes the step >= d branch,
    // so nothing is divided by zero.
    const float step = GetScene().DeltaTime() * (reach - d) * 0.5f;
    // Straight toward the mouse, stopping on it rather than passing it.
    GetTransform().SetPosition(step >= d ? target : here + toMouse * (step / d));
}

void CollectMoney::TriggerEntered(eng::Collider& /*other*/) {
    sfx::Play(sfx::Effect::Coin);
    GameManager::moneyCollectedThisRound += value;
    ShowValueLabel(collectingEffect, GetTransform().Position(), value);
    if (MouseLaunch && MouseLaunch->currentMoneyThisRoundText)
        MouseLaunch->currentMoneyThisRoundText->text = eng::fmt::Money(GameManager::moneyCollectedThisRound);
    GameManager::totalCoinsCollected += 1;
    // Raised before the achievement checks, which read it.
    GameManager::coinsCollectedAllTime += 1;
    eng::Log::Write("Coin Total: " + eng::fmt::General(GameManager::coinsCollectedAllTime));
    if (MouseLaunch) {
        MouseLaunch->CheckAchievement("CoinCollector", GameManager::coinsCollectedAllTime, goals::kCoinCollector);
        MouseLaunch->CheckAchievement("MoneyBags", GameManager::coinsCollectedAllTime, goals::kMoneyBags);
    }
    Object().SetActive(false);
}
