// Landing: the flight ends when the mouse's body has come to rest.
#include "game/launch/Launch.h"

void Launch::LandingTest() {}
