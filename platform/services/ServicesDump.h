#pragma once
// The game services' part of the state dump: whether the player is signed in, every report the
// game made since start (in order, with the frame of its call), and what the service keeps.
#include "platform/core/Json.h"
#include "platform/scene/Scene.h"

namespace eng {

// Writes the key "services" and its object; "screens" tells which of the services' screens in
// `scene` is shown.
void DumpServices(JsonWriter& w, const Scene& scene);

}  // namespace eng
