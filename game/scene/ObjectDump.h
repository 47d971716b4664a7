#pragma once
// The "objects" part of the state dump: every scene object that a controller field refers to,
// under the field's name.
#include "platform/core/Json.h"

class Launch;

void DumpObjects(eng::JsonWriter& w, Launch& launch);
