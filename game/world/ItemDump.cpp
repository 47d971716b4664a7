/*
 * Summarises the spawned items as JSON: for each kind the active and hidden counts and what one
 * pays, then the list's size and the first few positions. One index ties together the kind names,
 * the tallies and the templates, so their orders must change together.
 */
#include "game/world/ItemDump.h"

#include <array>
#include <cstring>

#include "game/launch/Launch.h"
#include "game/world/Bounce.h"
#include "game/world/CollectMoney.h"
#include "game/world/CollectSpaceman.h"

namespace {
constexpr std::size_t kKinds = std::size(kItemKindNames);
constexpr std::size_t kFirstShown = 10;

// An item without an ItemKind, or with an unlisted name, gets kKinds, the extra last slot of the
// tally.
std::size_t KindIndex(const eng::SceneObject& item) {
    if (const auto* k = item.Get<ItemKind>())
        for (std::size_t i = 0; i < kKinds; ++i)
            if (std::strcmp(k->name, kItemKindNames[i]) == 0) return i;
    return kKinds;  // "other"
}
}  // namespace

namespace {
// The cash one item of a kind pays, read from its template.
double TemplateValue(const Launch& l, std::size_t kind) {
    // Must follow the order of kItemKindNames; a kind past the end of this array, or one whose
    // template is unset, reports a value of 0.
    const eng::SceneObject* templates[] = {l.bronzeCoin,    l.silverCoin,     l.goldCoin,
                                           l.goldBag,       l.spaceman,       l.extraLargePlatform,
                                           l.largePlatform, l.mediumPlatform, l.smallPlatform};
    const eng::SceneObject* t = kind < std::size(templates) ? templates[kind] : nullptr;
    if (!t) return 0;
    if (auto* c = t->Get<CollectMoney>()) return c->value;
    if (auto* s = t->Get<CollectSpaceman>()) return s->value;
    if (auto* b = t->Get<Bounce>()) return b->value;
    return 0;
}
}  // namespace

void DumpItems(eng::JsonWriter& w, const Launch& launch) {
    struct Tally {
        int shown = 0, hidden = 0;
    };
    std::array<Tally, kKinds + 1> tally{};
    for (const eng::SceneObject* item : launch.spawnItemList) {
        if (!item) continue;
        Tally& t = tally[KindIndex(*item)];
        (item->ActiveInHierarchy() ? t.shown : t.hidden) += 1;
    }

    w.Key("items").BeginObject();
    auto writeTally = [&](const char* name, const Tally& t, double value) {
        w.Key(name).BeginObject().Field("shown", t.shown).Field("hidden", t.hidden).Field("value", value).EndObject();
    };
    for (std::size_t i = 0; i < kKinds; ++i) writeTally(kItemKindNames[i], tally[i], TemplateValue(launch, i));
    // Written only when something landed there, while the named kinds appear even with zero
    // counts.
    if (tally[kKinds].shown + tally[kKinds].hidden > 0) writeTally("other", tally[kKinds], 0.0);
    // Counts null entries too, which the tallies skip, so it can exceed their sum.
    w.Field("count", static_cast<long long>(launch.spawnItemList.size()));
    w.Key("first").BeginArray();
    for (std::size_t i = 0; i < launch.spawnItemList.size() && i < kFirstShown; ++i) {
        const eng::SceneObject* item = launch.spawnItemList[i];
        // A null keeps its place, so positions here match the indexes of spawnItemList.
        if (!item) {
            w.Null();
            continue;
        }
        eng::Vec3 p = item->transform().Position();
        w.Vec({p.x, p.y});
    }
    w.EndArray();
    w.EndObject();
}
