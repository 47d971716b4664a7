#pragma once
// The milestone banner's canvas and look: a dark rounded panel with a gold medal (or the Moon) at
// its left and the milestone's words beside it.
#include "platform/scene/Scene.h"

class MilestoneBanner;

MilestoneBanner& BuildMilestoneBanner(eng::Scene& scene);
