/*
 * Writes each shop item's level, price and card texts into the state dump, reading the items
 * without changing them.
 */
#include "game/upgrades/ShopDump.h"

#include <string>

#include "game/launch/Launch.h"
#include "game/upgrades/ItemManager.h"

namespace {
// An unset text dumps as an empty string.
std::string TextOf(const eng::Text* t) { return t ? t->text : std::string(); }
}  // namespace

void DumpShop(eng::JsonWriter& w, const Launch& launch) {
    w.Key("shop").BeginArray();
    for (const ItemManager* item : launch.items) {
        // Null entries leave no placeholder, so a position in the array can differ from the index
        // in launch.items.
        if (!item) continue;
        w.BeginObject();
        w.Field("object", item->Object().name)
            .Field("count", item->count)
            .Field("cost", item->cost)
            .Field("max", item->max)
            .Field("IsUnlocked", item->IsUnlocked)
            .Field("name", item->itemName)
            .Field("price", TextOf(item->itemCostText))
            .Field("level", TextOf(item->itemCount))
            .Field("desc", item->itemDesc);
        w.EndObject();
    }
    w.EndArray();
}
