#pragma once
// Where the player stands, at a glance in the flight view: the day and the cash held.
#include "platform/Scene.h"
#include "platform/UI.h"

class FlightStatus : public eng::Behaviour {
  public:
    eng::Text* dayText = nullptr;
    eng::Text* cashText = nullptr;
    void FrameStep() override;
};
