#pragma once
// The header of the upgrade screen: the player's cash and the day.
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

class UpgradePanel : public eng::Behaviour {
public:
    eng::Text* TotalCash = nullptr;
    eng::Text* Day = nullptr;

    void FrameStep() override;
};
