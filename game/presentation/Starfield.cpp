#include "game/presentation/Starfield.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"

namespace {
// Colours are stored as 8-bit channels, so a star's colour is what the screen will show.
float To8Bit(float c) { return std::round(c * 255.0f) / 255.0f; }
}  // namespace

void Starfield::Created() {
    if (!laidOut_) LayOut();
}

void Starfield::LayOut() {
    laidOut_ = true;
    Stars.assign(static_cast<std::size_t>(std::max(MaxStars, 0)), {});
    Particles = Object().Get<eng::ParticleSystem>();
    xOffset = FieldWidth * 0.5f;
    yOffset = FieldHeight * 0.5f;
    const eng::Vec2 origin = GetTransform().Position().xy();

    // The draw order of the random numbers is fixed (scale, then x, then y for each star), so a
    // seeded run lays out the same sky.
    for (eng::ParticleSystem::Particle& star : Stars) {
        const float r = eng::Random::Range(StarSizeRange, StarSizeRange + 1);
        const float tint = Colorize ? r - StarSizeRange : 1.0f;
        const float x = eng::Random::Range(0.0f, FieldWidth) - xOffset;
        const float y = eng::Random::Range(0.0f, FieldHeight) - yOffset;
        star.position = eng::Vec2{x, y} + origin;
        star.size = r * StarSize;
        star.color = {To8Bit(1), To8Bit(tint), To8Bit(tint), To8Bit(1)};
    }
    if (Particles) Particles->SetParticles(Stars);
}
