/*
 * Rewrites the cash and day labels from GameManager every frame, skipping a label left unset.
 */
#include "game/upgrades/UpgradePanel.h"

#include "game/state/GameManager.h"
#include "platform/core/Format.h"

void UpgradePanel::FrameStep() {
    if (TotalCash) TotalCash->text = "Total Cash: " + eng::fmt::Money(GameManager::money);
    if (Day) Day->text = "Day: " + eng::fmt::Count(GameManager::days);
}
