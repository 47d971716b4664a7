#pragma once
// The shop's part of the state dump: every item's level, price and card texts.
#include "platform/core/Json.h"

class Launch;

// Writes the key "shop": an array with one object per item, in the order of launch.items.
void DumpShop(eng::JsonWriter& w, const Launch& launch);
