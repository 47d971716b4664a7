#pragma once
// Press-and-hold buying on a shop card: a tap buys one level, a press held for timeToCharge starts
// the item's repeat buying, and the press ending stops it.
#include "platform/scene/Scene.h"

class ItemManager;

class SkipDragHandler : public eng::Behaviour {
public:
    const float timeToCharge = 0.75f;  // seconds a press must last before repeat buying starts
    float chargeTimer = 0;
    bool checkHold = false;       // a press is down and not yet a hold
    ItemManager* item = nullptr;  // the card's item, on the same object

    void FrameStep() override;
    void UiPointerDown() override;
    void UiPointerUp() override;
    void UiClick() override;
    void UiPointerExit() override;
};
