// The autopilot's policy: a plain player's habits, one rule at a time.
#include "game/autopilot/Policy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace autopilot {

namespace {
// Sideways push of a pack on the mouse, units/s^2 (its force over its mass): how far the mouse can
// be moved in the time left before it meets an item.
constexpr float kSideAccel = 125;
// Items closer than this sideways need no steering: the mouse's box and the item's own size.
constexpr float kDeadband = 4;
// Below this falling speed a boost is wasted: the mouse is still near the top of its climb, where
// a kick from standstill reaches highest.
constexpr float kBoostFallSpeed = -5;
// A glider is opened only when falling fast; a slow fall is better spent steering.
constexpr float kGlideFallSpeed = -150;
// The slowest closing speed assumed when judging how long until an item is met.
constexpr float kMinClosing = 60;
// What a player learns of the climb: a boost fired at the top of a climb lifts the mouse about this
// far, and a climb at v ft/s goes on for about v^2 / 98 ft (half of v^2 over the flying gravity).
constexpr float kBoostClimb = 1600;
constexpr float kTwiceGravity = 98;
// Within this much of what the climb and the boosts left can still reach, Mars is worth all the
// fuel: the coins are let go and the packs steer for Mars by the radar's arrow.
constexpr float kMarsMargin = 1500;
}  // namespace

bool StrategyFromName(const std::string& name, Strategy& out) {
    if (name == "greedy")
        out = Strategy::Greedy;
    else if (name == "band-first")
        out = Strategy::BandFirst;
    else if (name == "balanced")
        out = Strategy::Balanced;
    else
        return false;
    return true;
}

const char* StrategyName(Strategy s) {
    switch (s) {
        case Strategy::Greedy: return "greedy";
        case Strategy::BandFirst: return "band-first";
        case Strategy::Balanced: return "balanced";
    }
    return "?";
}

bool HandsFromName(const std::string& name, Hands& out) {
    if (name == "quick")
        out = Hands::Quick;
    else if (name == "casual")
        out = Hands::Casual;
    else
        return false;
    return true;
}

HandsTiming TimingOf(Hands hands) {
    // At 60 frames a second: a look every 0.25 s, the act 0.2 s after it.
    return hands == Hands::Casual ? HandsTiming{15, 12} : HandsTiming{1, 0};
}

FlightAction DecideFlight(const FlightView& view) {
    FlightAction action;
    const bool falling = view.velocity.y < 0;
    if (falling && view.velocity.y < kBoostFallSpeed && view.boosts > 0) {
        action.swipeDown = true;
        return action;
    }
    if (falling && view.velocity.y < kGlideFallSpeed && view.boosts == 0 && view.gliders > 0 && !view.gliding) {
        action.swipeUp = true;
        return action;
    }
    if (view.fuel <= 0 && !view.gliding) return action;
    const float climb = (view.velocity.y > 0 ? view.velocity.y * view.velocity.y / kTwiceGravity : 0) +
                        static_cast<float>(view.boosts) * kBoostClimb;
    if (!view.goalSeen && view.radar && view.radarDistance < climb + kMarsMargin) {
        // Mars within reach of what is left: steer for it, the arrow's way, saving no fuel for coins.
        FlightView toMars = view;
        toMars.goalSeen = true;
        toMars.goal = view.mouse + view.radarDirection * view.radarDistance;
        return DecideFlight(toMars);
    }
    if (view.goalSeen) {
        // Mars ahead: everything else can wait. Aim where the drift will have taken the mouse by the
        // time it is up there (or half a second on, once it no longer climbs toward it).
        const float dy = view.goal.y - view.mouse.y;
        const float t = view.velocity.y > 0 && dy > 0 ? std::clamp(dy / view.velocity.y, 0.5f, 8.0f) : 0.5f;
        const float dx = view.goal.x - (view.mouse.x + view.velocity.x * t);
        if (dx > kDeadband)
            action.steer = 1;
        else if (dx < -kDeadband)
            action.steer = -1;
        return action;
    }

    // The item ahead in the direction of travel that the packs can still bring the mouse onto;
    // falling, a platform counts double, as it throws the mouse back up. With none in reach, the
    // nearest one ahead is chased all the same, as a player goes after what he sees.
    float best = std::numeric_limits<float>::max(), bestOutOfReach = best;
    float aimX = 0, aimOutOfReach = 0;
    for (const SeenItem& item : view.items) {
        const float dy = item.position.y - view.mouse.y;
        if ((falling && dy > 0) || (!falling && dy < 0)) continue;
        const float t = std::fabs(dy) / std::max(std::fabs(view.velocity.y), kMinClosing);
        const float drift = view.mouse.x + view.velocity.x * t;
        const float miss = std::fabs(item.position.x - drift);
        float cost = std::fabs(dy) + 2 * miss;
        if (falling && item.platform) cost *= 0.5f;
        const float aim = item.position.x - view.velocity.x * t;
        if (miss > 0.5f * kSideAccel * t * t + kDeadband) {
            if (cost < bestOutOfReach) {
                bestOutOfReach = cost;
                aimOutOfReach = aim;
            }
        } else if (cost < best) {
            best = cost;
            aimX = aim;
        }
    }
    if (best == std::numeric_limits<float>::max()) {
        if (bestOutOfReach == best) return action;
        aimX = aimOutOfReach;
    }
    const float dx = aimX - view.mouse.x;
    if (dx > kDeadband)
        action.steer = 1;
    else if (dx < -kDeadband)
        action.steer = -1;
    return action;
}

namespace {

bool IsBandOrFuel(const ShopCard& c) { return c.object == "BandItem" || c.object == "FuelItem"; }

// The cheapest lit card among those `pick` accepts, or -1.
template <typename Pick>
int Cheapest(const ShopView& view, Pick pick) {
    int found = -1;
    for (int i = 0; i < static_cast<int>(view.cards.size()); ++i) {
        const ShopCard& c = view.cards[static_cast<std::size_t>(i)];
        if (!c.usable || c.atMax || c.price > view.cash || !pick(c)) continue;
        if (found < 0 || c.price < view.cards[static_cast<std::size_t>(found)].price) found = i;
    }
    return found;
}

}  // namespace

int ChooseCard(Strategy strategy, const ShopView& view, int& turn) {
    const int n = static_cast<int>(view.cards.size());
    if (n == 0) return -1;
    switch (strategy) {
        case Strategy::Greedy: return Cheapest(view, [](const ShopCard&) { return true; });
        case Strategy::BandFirst: {
            // The band and the tank whenever one of them is affordable; what is left goes as the
            // greedy one spends it.
            const int first = Cheapest(view, IsBandOrFuel);
            return first >= 0 ? first : Cheapest(view, [](const ShopCard&) { return true; });
        }
        case Strategy::Balanced: {
            // One level of each card in turn, waiting for the next one until it is affordable.
            for (int tried = 0; tried < n; ++tried) {
                const int i = ((turn % n) + n) % n;
                const ShopCard& c = view.cards[static_cast<std::size_t>(i)];
                if (c.atMax) {
                    ++turn;
                    continue;
                }
                if (!c.usable || c.price > view.cash) return -1;
                ++turn;
                return i;
            }
            return -1;
        }
    }
    return -1;
}

bool PressPoint(const eng::Rect& rect, int screenW, int screenH, eng::Vec2& out) {
    // The part of the card that is on the screen, if any; its middle is pressed.
    const float x0 = std::max(rect.x, 0.0f), y0 = std::max(rect.y, 0.0f);
    const float x1 = std::min(rect.x + rect.w, static_cast<float>(screenW - 1));
    const float y1 = std::min(rect.y + rect.h, static_cast<float>(screenH - 1));
    if (x1 < x0 || y1 < y0 || rect.w <= 0 || rect.h <= 0) return false;
    out = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    return true;
}

}  // namespace autopilot
