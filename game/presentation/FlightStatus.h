#pragma once
// Where the player stands, at a glance in the flight view: the day and the cash held.
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

class FlightStatus : public eng::Behaviour {
public:
    eng::Text* dayText = nullptr;
    eng::Text* cashText = nullptr;
    void FrameStep() override;
};
