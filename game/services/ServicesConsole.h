#pragma once
// What the game-services console holds for this game: each achievement's name and description,
// each leaderboard's name, sort order and score format. The local back end shows these.
#include "platform/services/GameServices.h"

eng::ServicesConsole GameServicesConsole();
