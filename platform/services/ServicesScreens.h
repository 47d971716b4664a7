#pragma once
// The local game services' own screens over the game: the achievements (each with its name, a
// line of description, locked or unlocked and the day it was first unlocked, and while locked how
// far the player has come where the game counts it) and the leaderboards
// (each board's best and most recent scores, read as the board formats them). Each is a canvas
// above everything, whose backdrop takes every press, so the game's own input waits while it is
// open; its close button ("CloseServicesButton") or the back key closes it, and the game goes on
// where it was. In portrait each screen is one column; on a screen wider than tall the achievements
// stand in two columns and the boards in three, at the same size of text.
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
    ServicesScreens() { runsWhilePaused = true; }
    ~ServicesScreens() override;
    void Created() override;
    // Lays the screens out again when the window changes shape.
    void FrameStep() override;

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
        SceneObject* row;
        Image* badge;
        Text *name, *desc, *status;
        Slider* progress;
    };
    struct BoardBlock {
        SceneObject* block;
        Text *name, *best, *recent;
    };
    struct Frame {
        SceneObject* panel;
        Text *title, *summary;
        SceneObject* close;
    };
    // Places everything for the window's shape (and scales both canvases for it).
    void LayOut();
    void LayOutRow(const AchievementRow& r, Vec2 centre, Vec2 size, bool counted);
    void LayOutFrame(const Frame& f, Vec2 panel) const;
    LocalGameServices* owner_ = nullptr;
    SceneObject* achievementsScreen_ = nullptr;
    SceneObject* leaderboardsScreen_ = nullptr;
    Text* achievementsSummary_ = nullptr;
    Text* leaderboardsSummary_ = nullptr;
    std::vector<AchievementRow> rows_;
    std::vector<BoardBlock> blocks_;
    Frame achievementsFrame_{}, leaderboardsFrame_{};
    Vec2 laidOut_{-1, -1};  // the window size the screens were laid out for
};

}  // namespace eng
