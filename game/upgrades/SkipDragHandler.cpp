// Press-and-hold buying on a shop card.
#include "game/upgrades/SkipDragHandler.h"

#include "game/upgrades/ItemManager.h"

void SkipDragHandler::UiPointerDown() { checkHold = true; }

void SkipDragHandler::FrameStep() {
    if (!item || !checkHold || item->touchHold) return;
    chargeTimer += GetScene().DeltaTime();
    if (chargeTimer >= timeToCharge) {
        item->onPointerDownRaceButton();
        chargeTimer = 0;
        checkHold = false;
    }
}

void SkipDragHandler::UiClick() {
    if (item) item->PurchasedItem(false);
    checkHold = false;
    chargeTimer = 0;
}

void SkipDragHandler::UiPointerExit() {
    if (item) item->onPointerUpRaceButton();
    chargeTimer = 0;
    checkHold = false;
}

void SkipDragHandler::UiPointerUp() {
    // A lifted finger also reports that it left the card, which ends the hold above. A desktop
    // pointer released over the card reports no exit, so without this the card would go on buying
    // after the button is let go. A release off the card (the pointer jumped out in the release
    // frame) reports neither exit nor click, so the charge is dropped here too: a press that has
    // ended must not turn into a hold later.
    if (item) item->onPointerUpRaceButton();
    chargeTimer = 0;
    checkHold = false;
}
