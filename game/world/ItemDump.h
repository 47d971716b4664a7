#pragma once
// The item field in the state dump, and the tag that tells an item's kind.
#include "platform/core/Json.h"
#include "platform/scene/Scene.h"

class Launch;

// The name of the template field an item was copied from ("bronzeCoin", "smallPlatform", ...).
// The field spawner puts it on every item it makes.
class ItemKind : public eng::Component {
public:
    ENG_CLONEABLE(ItemKind)
    const char* name = "";  // a string literal: items share it, copies cost nothing
};

// The names of the nine item templates, in the order the dump lists them.
inline constexpr const char* kItemKindNames[] = {
    "bronzeCoin",         "silverCoin",    "goldCoin",       "goldBag",       "spaceman",
    "extraLargePlatform", "largePlatform", "mediumPlatform", "smallPlatform",
};

// Writes "items": {"<kind>": {"shown": n, "hidden": m, "value": cash of one}, ... for every kind, "count": the list's
// length, "first": [[x, y], ...] the world positions of the first ten items in list order}.
// Items of no known kind are counted under "other" when there are any.
void DumpItems(eng::JsonWriter& w, const Launch& launch);
