/*
 * Rewrites the day and cash labels from GameManager every frame, skipping a null label.
 */
#include "game/presentation/FlightStatus.h"

#include "game/state/GameManager.h"
#include "platform/core/Format.h"

void FlightStatus::FrameStep() {
    if (dayText) dayText->text = "Day " + eng::fmt::Count(GameManager::days);
    if (cashText) cashText->text = "Cash " + eng::fmt::Cash(GameManager::money);
}
