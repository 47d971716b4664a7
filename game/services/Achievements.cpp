// Achievement checks: every achievement of the game is tested by one call here, which reports it
// complete to the game services once its amount is reached. The game keeps no memory of what it
// reported; a check that passes again reports again.
#include <array>
#include <utility>

#include "game/launch/Launch.h"
#include "game/services/AchievementGoals.h"
#include "game/services/ServiceIds.h"
#include "game/upgrades/ItemManager.h"
#include "platform/services/GameServices.h"

namespace {

// The game's own achievement keys and the console identifier of each.
constexpr std::array<std::pair<const char*, const char*>, 17> kAchievementKeys{{
    {"DayOne", GPGSIds::achievement_day_one},
    {"ReachMoon", GPGSIds::achievement_reach_the_moon},
    {"GameComplete", GPGSIds::achievement_reach_mars},
    {"TenDays", GPGSIds::achievement_space_race},
    {"NoBounce", GPGSIds::achievement_look_out_below},
    {"Spaceman", GPGSIds::achievement_spaceman},
    {"CoinCollector", GPGSIds::achievement_coin_collector},
    {"MoneyBags", GPGSIds::achievement_money_bags},
    {"Bounce", GPGSIds::achievement_bounce},
    {"BounceBounce", GPGSIds::achievement_bounce_bounce},
    {"HangTime", GPGSIds::achievement_hang_time},
    {"Ignition", GPGSIds::achievement_we_have_ignition},
    {"Lava", GPGSIds::achievement_the_floor_is_lava},
    {"PerfectLanding", GPGSIds::achievement_perfect_landing},
    {"AnyLanding", GPGSIds::achievement_any_landing_you_can_walk_away_from},
    {"LookingCool", GPGSIds::achievement_looking_cool},
    {"Research", GPGSIds::achievement_high_tech},
}};

// One handler for every achievement report, made once: "Lava" reports every frame of a long
// flight, and the outcome changes nothing in the game.
const eng::ServicesCompletion& AchievementReported() {
    static const eng::ServicesCompletion handler = eng::MakeCompletion([](bool) {});
    return handler;
}

}  // namespace

void Launch::CheckAchievement(const std::string& achId, double currentAmount, double amountRequired) {
    // Written so that a NaN on either side (an unordered comparison) reports nothing.
    if (!(currentAmount >= amountRequired)) return;
    const std::string id = GetAndroidAchIdByIOSId(achId);
    constexpr double kComplete = 100.0;  // percent
    eng::ServicesJournal::Add(eng::ServicesJournal::Kind::Achievement, achId, id, kComplete, GetScene().FrameCount());
    eng::GameServices::Client().ReportProgress(id, kComplete, AchievementReported());
}

std::optional<eng::AchievementProgress> Launch::AchievementProgressOf(const std::string& achievementId) const {
    for (const goals::Counted& c : goals::CountedAchievements())
        if (GetAndroidAchIdByIOSId(c.key) == achievementId) return eng::AchievementProgress{*c.counter, c.required};
    // Every upgrade to its top: the levels bought of all the levels there are.
    if (achievementId == GetAndroidAchIdByIOSId("Research") && MaxResearchCount > 0) {
        double levels = 0;
        for (const ItemManager* item : items) levels += item->count;
        return eng::AchievementProgress{levels, MaxResearchCount};
    }
    return std::nullopt;
}

std::string Launch::GetAndroidAchIdByIOSId(const std::string& iosId) {
    for (const auto& [key, id] : kAchievementKeys)
        if (iosId == key) return id;
    return "";
}
