#pragma once
// The local game services' own screens over the game: the achievements (each with its name, a
// line of description, locked or unlocked and the day it was first unlocked) and the leaderboards
// (each board's best and most recent scores, read as the board formats them). Each is a canvas
// above everything, whose backdrop takes every press, so the game's own input waits while it is
// open; its close button ("CloseServicesButton") or the back key closes it, and the game goes on
// where it was.
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/services/GameServices.h"
#include "platform/ui/UI.h"

namespace eng {

class LocalGameServices;

class ServicesScreens : public Behaviour {
public:
    enum class Which { Achievements, Leaderboards };

    // Builds both screens, hidden, into `scene`; a scene may be built off the game thread, so the
    // screens reach their owner only when the scene begins.
    static ServicesScreens& Build(Scene& scene, LocalGameServices& owner);
    ~ServicesScreens() override;
    void Created() override;

    void Open(Which which);
    bool Close();  // false if neither was open
    bool IsOpen() const;
    // Fills the open screen from the service's state.
    void Refresh();
    void Detach() { owner_ = nullptr; }

    // How a board's score reads: seconds as a clock, money as dollars, counts with group separators.
    static std::string FormatScore(long long score, ScoreFormat format);
    // A Unix time as the local calendar day, e.g. "23 Dec 2026".
    static std::string FormatDay(std::int64_t unixSeconds);

private:
    struct AchievementRow {
        Image* badge;
        Text* status;
    };
    struct BoardBlock {
        Text* best;
        Text* recent;
    };
    LocalGameServices* owner_ = nullptr;
    SceneObject* achievementsScreen_ = nullptr;
    SceneObject* leaderboardsScreen_ = nullptr;
    Text* achievementsSummary_ = nullptr;
    Text* leaderboardsSummary_ = nullptr;
    std::vector<AchievementRow> rows_;
    std::vector<BoardBlock> blocks_;
};

}  // namespace eng
