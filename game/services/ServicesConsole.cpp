/*
 * Builds, by value, the description of this game's achievements and leaderboards. It keeps no
 * state, so each call returns a fresh and equal table. The identifiers are the constants of
 * ServiceIds.h, and Launch::ReportScore sends the same leaderboard ones, so the identifier
 * reported for "MaxCash" is the one listed here.
 */
#include "game/services/ServicesConsole.h"

#include "game/services/ServiceIds.h"

eng::ServicesConsole GameServicesConsole() {
    eng::ServicesConsole c;
    // The compile-time check on identifiers covers length and prefix, not which row uses them, so
    // swapped rows still build: Bounce (25) and Bounce Bounce (50) differ only in the last letter.
    // The amounts are display text; changing one here moves no threshold.
    c.achievements = {
        {GPGSIds::achievement_reach_mars, "Reach Mars", "Fly all the way to Mars"},
        {GPGSIds::achievement_day_one, "Day One", "Start a new game"},
        {GPGSIds::achievement_the_floor_is_lava, "The Floor Is Lava", "Stay in the air for 6 minutes"},
        {GPGSIds::achievement_perfect_landing, "Perfect Landing", "Land on your feet 20 times"},
        {GPGSIds::achievement_bounce_bounce, "Bounce Bounce", "Bounce on 50 platforms"},
        {GPGSIds::achievement_any_landing_you_can_walk_away_from, "Any Landing You Can Walk Away From",
         "Come down any other way 20 times"},
        {GPGSIds::achievement_coin_collector, "Coin Collector", "Collect 100 coins"},
        {GPGSIds::achievement_reach_the_moon, "Reach the Moon", "Fly up to the Moon"},
        {GPGSIds::achievement_money_bags, "Money Bags", "Collect 200 coins"},
        {GPGSIds::achievement_spaceman, "Spaceman", "Find the lost spaceman"},
        {GPGSIds::achievement_high_tech, "High Tech", "Buy every upgrade to its top level"},
        {GPGSIds::achievement_looking_cool, "Looking Cool", "Wear the finest goggles"},
        {GPGSIds::achievement_look_out_below, "Look Out Below", "Reach Mars without a single bounce"},
        {GPGSIds::achievement_bounce, "Bounce", "Bounce on 25 platforms"},
        {GPGSIds::achievement_space_race, "Space Race", "Reach Mars within 10 days"},
        {GPGSIds::achievement_we_have_ignition, "We Have Ignition", "Fire 30 rocket boosts"},
        {GPGSIds::achievement_hang_time, "Hang Time", "Open the glider 25 times"},
    };
    using eng::ScoreFormat;
    using eng::ScoreOrder;
    // LowerIsBetter puts 8 days ahead of 10; in the other four rows the larger score wins.
    c.leaderboards = {
        {LeaderboardIds::MaxTimeInAir, "Longest Flight", ScoreOrder::HigherIsBetter, ScoreFormat::Seconds},
        {LeaderboardIds::DaysToComplete, "Fewest Days to Mars", ScoreOrder::LowerIsBetter, ScoreFormat::Count},
        {LeaderboardIds::MaxCash, "Most Cash", ScoreOrder::HigherIsBetter, ScoreFormat::Money},
        {LeaderboardIds::TotalCoins, "Most Coins", ScoreOrder::HigherIsBetter, ScoreFormat::Count},
        {LeaderboardIds::TotalPlatforms, "Most Platforms", ScoreOrder::HigherIsBetter, ScoreFormat::Count},
    };
    return c;
}
