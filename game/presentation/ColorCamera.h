#pragma once
// Fades the background camera's clear colour between the day sky and space as the mouse crosses
// the boundary between them.
#include "platform/render/Camera.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"

class ColorCamera : public eng::Behaviour {
public:
    // The height of the boundary between the sky and space, world units (2300 ft).
    static constexpr float kSpaceHeight = 2300;

    eng::Color colorSky{};
    eng::Color colorSpace{};
    // How long a whole fade would take if it ran from a fixed colour; it runs from the current one.
    float colorSwitchSeconds = 2;
    eng::SceneObject* player = nullptr;  // the mouse
    eng::Camera* backgroundCamera = nullptr;

    eng::Color ColorSky() const { return colorSky; }
    void SetColorSky(eng::Color c) { colorSky = c; }
    eng::Color ColorSpace() const { return colorSpace; }
    void SetColorSpace(eng::Color c) { colorSpace = c; }
    float ColorSwitchSeconds() const { return colorSwitchSeconds; }
    void SetColorSwitchSeconds(float seconds) { colorSwitchSeconds = seconds; }

    // Despite the name, true while the mouse is BELOW the boundary (under the sky colour); false
    // without a mouse. Its callers rely on that sense.
    bool PlayerIsInSpace() const;

    void Started() override;

private:
    eng::Routine SetBackgroundColor();
};
