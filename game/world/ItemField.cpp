// The item field: coins, bounce platforms and the spaceman scattered over the sky.
#include "game/launch/Launch.h"

void Launch::SpawnItems() {}
