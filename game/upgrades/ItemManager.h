#pragma once
// One shop item: an upgrade kind with a level from 0 to its maximum.
#include <string>

#include "platform/Scene.h"

class ItemManager : public eng::Behaviour {
public:
    int count = 0;
    int max = 0;
};
