#pragma once
// A fixed field of stars for space, scattered once when the object is made and never touched again.
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"

class Starfield : public eng::Behaviour {
public:
    int MaxStars = 20000;
    float StarSize = 0.1f;       // the size of a star of scale 1, world units
    float StarSizeRange = 0.5f;  // star scales run from this to one more than this
    float FieldWidth = 5000;
    float FieldHeight = 5000;
    bool Colorize = false;           // small stars red, large ones white
    float xOffset = 0, yOffset = 0;  // half the field: the field is centred on the object
    eng::ParticleSystem* Particles = nullptr;
    std::vector<eng::ParticleSystem::Particle> Stars;
    eng::Camera* theCamera = nullptr;  // kept for the scene's wiring; the stars do not need it

    void Created() override;
    // Scatters the stars (Created does it, unless the scene already did while it was loading).
    void LayOut();

private:
    bool laidOut_ = false;
};
