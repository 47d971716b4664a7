// The local game services' storage in the web page: one item of the browser's local storage
// ("services.db" under the page's own prefix) holding what services.db holds, as JSON:
//
//   {"achievements":{"ID":FIRST_UNLOCK,...},
//    "best_scores":{"BOARD":SCORE,...},
//    "recent_scores":{"BOARD":[[SCORE,TIME],...],...}}   (newest first, at most kRecentScores)
//
// The page has no threads: a report rewrites the item at once (a local write of a few hundred bytes,
// far below a frame's time), so nothing waits in a queue and a closed page loses nothing. An item that
// is not such a text is left as it is, and the player plays signed out, as with a foreign file.
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/services/LocalGameServices.h"
#include "platform/store/web/BrowserStorage.h"
#include "platform/store/web/JsonText.h"

namespace eng {
namespace {

using json::Value;

bool Load(const Value& doc, std::map<std::string, AchievementState>& achievements,
          std::map<std::string, LeaderboardState>& boards, std::string& reason) {
    const Value* unlocked = doc.Find("achievements");
    const Value* best = doc.Find("best_scores");
    const Value* recent = doc.Find("recent_scores");
    if (doc.kind != Value::Kind::Object || !unlocked || !best || !recent || unlocked->kind != Value::Kind::Object ||
        best->kind != Value::Kind::Object || recent->kind != Value::Kind::Object) {
        reason = "not the services' tables";
        return false;
    }
    for (const auto& [id, time] : unlocked->members) {
        if (time.kind != Value::Kind::Int) return reason = "an unlock time that is not a number", false;
        achievements[id] = {id, true, time.number};
    }
    for (const auto& [id, score] : best->members) {
        if (score.kind != Value::Kind::Int) return reason = "a best score that is not a number", false;
        LeaderboardState& b = boards[id];
        b.id = id;
        b.hasBest = true;
        b.best = score.number;
    }
    for (const auto& [id, list] : recent->members) {
        if (list.kind != Value::Kind::Array) return reason = "recent scores that are not a list", false;
        LeaderboardState& b = boards[id];
        b.id = id;
        for (const Value& row : list.items) {
            if (row.kind != Value::Kind::Array || row.items.size() != 2 || row.items[0].kind != Value::Kind::Int ||
                row.items[1].kind != Value::Kind::Int)
                return reason = "a recent score that is not [score, time]", false;
            if (b.recent.size() < kRecentScores) b.recent.push_back({row.items[0].number, row.items[1].number});
        }
    }
    return true;
}

std::string Text(const std::map<std::string, AchievementState>& achievements,
                 const std::map<std::string, LeaderboardState>& boards) {
    JsonWriter w;
    w.BeginObject().Key("achievements").BeginObject();
    for (const auto& [id, a] : achievements)
        if (a.unlocked) w.Key(id).Int(a.firstUnlock);
    w.EndObject().Key("best_scores").BeginObject();
    for (const auto& [id, b] : boards)
        if (b.hasBest) w.Key(id).Int(b.best);
    w.EndObject().Key("recent_scores").BeginObject();
    for (const auto& [id, b] : boards) {
        w.Key(id).BeginArray();
        for (const ScoreRecord& r : b.recent) w.BeginArray().Int(r.score).Int(r.time).EndArray();
        w.EndArray();
    }
    w.EndObject().EndObject();
    return w.Str();
}

// The text read at sign-in, between OpenFile and LoadFromFile.
Value g_loaded;

}  // namespace

bool LocalGameServices::OpenFile(std::string& reason) {
    g_loaded = Value{};
    if (path_.empty()) return true;
    std::string text;
    switch (browser::StorageGet(path_, text)) {
        case browser::Read::Unavailable: reason = "the browser's storage cannot be used"; return false;
        case browser::Read::Missing: return true;
        case browser::Read::Found: break;
    }
    Value doc;
    if (!json::Parse(text, doc, reason)) return false;
    std::map<std::string, AchievementState> achievements;
    std::map<std::string, LeaderboardState> boards;
    if (!Load(doc, achievements, boards, reason)) return false;
    g_loaded = std::move(doc);
    return true;
}

void LocalGameServices::LoadFromFile() {
    std::string reason;
    if (g_loaded.kind == Value::Kind::Object) Load(g_loaded, achievements_, boards_, reason);
    g_loaded = Value{};
}

void LocalGameServices::StartWriter() {}
void LocalGameServices::StopWriter() {}
void LocalGameServices::Flush() {}

int LocalGameServices::CommittedWrites() const { return committed_; }

void LocalGameServices::Queue(Write) {
    // The state in memory already holds the report; the item is that state, written whole.
    if (path_.empty()) {
        ++committed_;
        return;
    }
    if (browser::StorageSet(path_, Text(achievements_, boards_)))
        ++committed_;
    else
        writeError_ = "writing failed: the browser's storage is full or refused";
}

}  // namespace eng
