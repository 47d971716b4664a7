/*
 * Pays the spaceman's value into the round's cash when its trigger is entered, shows the value
 * label and switches the object off. The payment needs no mouse; only the cash text and the
 * achievement do.
 */
#include "game/world/CollectSpaceman.h"

#include "game/launch/Launch.h"
#include "game/presentation/Sfx.h"
#include "game/state/GameManager.h"
#include "game/world/CollectCoinEffect.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

void CollectSpaceman::Started() {
    Mouse = GetScene().Find("Mouse");
    MouseLaunch = Mouse ? Mouse->Get<Launch>() : nullptr;
}

void CollectSpaceman::TriggerEntered(eng::Collider& /*other*/) {
    sfx::Play(sfx::Effect::Spaceman);
    GameManager::moneyCollectedThisRound += value;
    ShowValueLabel(collectingEffect, GetTransform().Position(), value);
    // Follows the payment, so the text shows the new total.
    if (MouseLaunch && MouseLaunch->currentMoneyThisRoundText)
        MouseLaunch->currentMoneyThisRoundText->text = eng::fmt::Money(GameManager::moneyCollectedThisRound);
    eng::Log::Write("Spaceman Found!");
    if (MouseLaunch) MouseLaunch->CheckAchievement("Spaceman", 100, 100);
    Object().SetActive(false);
}
