#pragma once
// The game's identifiers on the game-services console: seventeen achievements and five
// leaderboards. They are configuration, kept here and nowhere else; each is 16 characters and all
// share the console's prefix for this game. The values were chosen here, in the console's shape;
// services.db and the dump's reports hold them, so they stay as they are.
#include <string_view>

// The console's prefix of every identifier of this game.
inline constexpr std::string_view kServicesIdPrefix = "CgkIt2m4rsEAIQ";

// The achievements, one constant each (in the console's order).
struct GPGSIds {
    static constexpr const char* achievement_reach_mars = "CgkIt2m4rsEAIQAA";
    static constexpr const char* achievement_day_one = "CgkIt2m4rsEAIQAB";
    static constexpr const char* achievement_the_floor_is_lava = "CgkIt2m4rsEAIQAC";
    static constexpr const char* achievement_perfect_landing = "CgkIt2m4rsEAIQAD";
    static constexpr const char* achievement_bounce_bounce = "CgkIt2m4rsEAIQAE";
    static constexpr const char* achievement_any_landing_you_can_walk_away_from = "CgkIt2m4rsEAIQAF";
    static constexpr const char* achievement_coin_collector = "CgkIt2m4rsEAIQAG";
    static constexpr const char* achievement_reach_the_moon = "CgkIt2m4rsEAIQAH";
    static constexpr const char* achievement_money_bags = "CgkIt2m4rsEAIQAI";
    static constexpr const char* achievement_spaceman = "CgkIt2m4rsEAIQAJ";
    static constexpr const char* achievement_high_tech = "CgkIt2m4rsEAIQAK";
    static constexpr const char* achievement_looking_cool = "CgkIt2m4rsEAIQAL";
    static constexpr const char* achievement_look_out_below = "CgkIt2m4rsEAIQAM";
    static constexpr const char* achievement_bounce = "CgkIt2m4rsEAIQAN";
    static constexpr const char* achievement_space_race = "CgkIt2m4rsEAIQAO";
    static constexpr const char* achievement_we_have_ignition = "CgkIt2m4rsEAIQAP";
    static constexpr const char* achievement_hang_time = "CgkIt2m4rsEAIQAQ";
};

// The leaderboards, by the game's key.
namespace LeaderboardIds {
inline constexpr const char* MaxTimeInAir = "CgkIt2m4rsEAIQBA";
inline constexpr const char* DaysToComplete = "CgkIt2m4rsEAIQBB";
inline constexpr const char* MaxCash = "CgkIt2m4rsEAIQBC";
inline constexpr const char* TotalCoins = "CgkIt2m4rsEAIQBD";
inline constexpr const char* TotalPlatforms = "CgkIt2m4rsEAIQBE";
}  // namespace LeaderboardIds

namespace services_ids_check {
constexpr bool Valid(std::string_view id) {
    return id.size() == 16 && id.substr(0, kServicesIdPrefix.size()) == kServicesIdPrefix;
}
static_assert(Valid(GPGSIds::achievement_reach_mars) && Valid(GPGSIds::achievement_day_one) &&
                  Valid(GPGSIds::achievement_the_floor_is_lava) && Valid(GPGSIds::achievement_perfect_landing) &&
                  Valid(GPGSIds::achievement_bounce_bounce) &&
                  Valid(GPGSIds::achievement_any_landing_you_can_walk_away_from) &&
                  Valid(GPGSIds::achievement_coin_collector) && Valid(GPGSIds::achievement_reach_the_moon) &&
                  Valid(GPGSIds::achievement_money_bags) && Valid(GPGSIds::achievement_spaceman) &&
                  Valid(GPGSIds::achievement_high_tech) && Valid(GPGSIds::achievement_looking_cool) &&
                  Valid(GPGSIds::achievement_look_out_below) && Valid(GPGSIds::achievement_bounce) &&
                  Valid(GPGSIds::achievement_space_race) && Valid(GPGSIds::achievement_we_have_ignition) &&
                  Valid(GPGSIds::achievement_hang_time) && Valid(LeaderboardIds::MaxTimeInAir) &&
                  Valid(LeaderboardIds::DaysToComplete) && Valid(LeaderboardIds::MaxCash) &&
                  Valid(LeaderboardIds::TotalCoins) && Valid(LeaderboardIds::TotalPlatforms),
              "every identifier is 16 characters with the console's prefix");
}  // namespace services_ids_check
