#include "platform/services/ServicesScreens.h"

#include <ctime>

#include "platform/core/Format.h"
#include "platform/services/LocalGameServices.h"

namespace eng {
namespace {

// Reference units (640 x 1136). The panel keeps inside the reference height, so it fits a portrait
// screen exactly and a landscape one (the canvas widens there) with room on both sides.
constexpr Vec2 kPanelSize{620, 1110};
constexpr float kRowPitch = 51;     // 17 achievement rows take 867 of the panel's height
constexpr float kFirstRowY = 432;   // below the title and the summary line
constexpr float kBlockPitch = 176;  // 5 leaderboard blocks
constexpr float kFirstBlockY = 330;
constexpr int kRecentShown = 5;   // of the kept recent scores, the newest five fit one line
constexpr int kSortOrder = 1000;  // above every canvas of the game

const Color kBackdrop{0.02f, 0.03f, 0.08f, 0.82f};
const Color kPanel = Color::Rgb(22, 30, 64);
const Color kRow = Color::Rgb(34, 46, 92);
const Color kGold = Color::Rgb(255, 215, 80);
const Color kSoft{0.78f, 0.85f, 1, 1};
const Color kLocked{0.55f, 0.58f, 0.68f, 1};

SceneObject& Box(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size, Color color, float corner) {
    SceneObject& o = parent.GetScene().Create(name, &parent);
    o.Add<RectTransform>().Place({0.5f, 0.5f}, pos, size);
    auto& img = o.Add<Image>();
    img.color = color;
    img.cornerRadius = corner;
    return o;
}

Text& Label(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size, float fontSize, Color color,
            TextAlign align, const std::string& text = "") {
    SceneObject& o = parent.GetScene().Create(name, &parent);
    o.Add<RectTransform>().Place({0.5f, 0.5f}, pos, size);
    auto& t = o.Add<Text>();
    t.fontSize = fontSize;
    t.color = color;
    t.align = align;
    t.text = text;
    return t;
}

// The screen's canvas, its backdrop (which takes every press), its panel and its title.
SceneObject& Screen(Scene& scene, const std::string& name, const std::string& title, SceneObject*& panelOut) {
    SceneObject& root = scene.Create(name);
    auto& canvas = root.Add<Canvas>();
    canvas.sortOrder = kSortOrder;
    canvas.modal = true;
    root.Add<RectTransform>();
    SceneObject& backdrop = scene.Create(name + "Backdrop", &root);
    backdrop.Add<RectTransform>().Stretch();
    backdrop.Add<Image>().color = kBackdrop;
    SceneObject& panel = Box(root, name + "Panel", {0, 0}, kPanelSize, kPanel, 22);
    panel.Get<Image>()->outline = {1, 1, 1, 0.6f};
    panel.Get<Image>()->outlineWidth = 2;
    Text& t = Label(panel, name + "Title", {0, 510}, {580, 50}, 38, kGold, TextAlign::Center, title);
    t.bold = true;
    panelOut = &panel;
    return root;
}

void CloseButton(SceneObject& panel, ServicesScreens& screens) {
    SceneObject& o = Box(panel, "CloseServicesButton", {0, -508}, {240, 68}, Color::Rgb(70, 90, 140), 18);
    auto* img = o.Get<Image>();
    img->outline = {1, 1, 1, 0.85f};
    img->outlineWidth = 3;
    auto& b = o.Add<Button>();
    b.targetGraphic = img;
    b.onClick = [&screens] { screens.Close(); };
    b.padDefault = b.padBack = true;
    Text& t = Label(o, "CloseServicesButtonLabel", {0, 0}, {240, 68}, 30, {1, 1, 1, 1}, TextAlign::Center, "Close");
    t.bold = true;
}

}  // namespace

ServicesScreens& ServicesScreens::Build(Scene& scene, LocalGameServices& owner) {
    SceneObject& holder = scene.Create("ServicesScreens");
    auto& self = holder.Add<ServicesScreens>();
    self.owner_ = &owner;

    SceneObject* panel = nullptr;
    self.achievementsScreen_ = &Screen(scene, "AchievementsScreen", "Achievements", panel);
    self.achievementsSummary_ =
        &Label(*panel, "AchievementsSummary", {0, 472}, {580, 30}, 20, kSoft, TextAlign::Center);
    int i = 0;
    for (const AchievementDefinition& def : owner.Console().achievements) {
        const float y = kFirstRowY - i * kRowPitch;
        const std::string base = "Achievement" + std::to_string(i + 1);
        SceneObject& row = Box(*panel, base, {0, y}, {596, kRowPitch - 5}, kRow, 10);
        row.Get<Image>()->raycastTarget = false;
        SceneObject& badge = Box(row, base + "Badge", {-274, 0}, {28, 28}, kLocked, 14);
        // Name and description from the badge to the status column, which holds "23 Dec 2026".
        Text& name = Label(row, base + "Name", {-34, 9}, {432, 24}, 19, {1, 1, 1, 1}, TextAlign::Left, def.name);
        name.bold = true;
        Label(row, base + "Desc", {-34, -11}, {432, 20}, 15, kSoft, TextAlign::Left, def.description);
        Text& status = Label(row, base + "Status", {238, 0}, {108, 42}, 15, kLocked, TextAlign::Right);
        self.rows_.push_back({badge.Get<Image>(), &status});
        ++i;
    }
    CloseButton(*panel, self);

    self.leaderboardsScreen_ = &Screen(scene, "LeaderboardsScreen", "Leaderboards", panel);
    self.leaderboardsSummary_ =
        &Label(*panel, "LeaderboardsSummary", {0, 472}, {580, 30}, 20, kSoft, TextAlign::Center);
    i = 0;
    for (const LeaderboardDefinition& def : owner.Console().leaderboards) {
        const float y = kFirstBlockY - i * kBlockPitch;
        const std::string base = "Leaderboard" + std::to_string(i + 1);
        SceneObject& block = Box(*panel, base, {0, y}, {596, kBlockPitch - 12}, kRow, 14);
        block.Get<Image>()->raycastTarget = false;
        Text& name = Label(block, base + "Name", {0, 56}, {560, 34}, 26, {1, 1, 1, 1}, TextAlign::Left, def.name);
        name.bold = true;
        Text& best = Label(block, base + "Best", {0, 14}, {560, 36}, 28, kGold, TextAlign::Left);
        best.bold = true;
        Text& recent = Label(block, base + "Recent", {0, -42}, {560, 56}, 20, kSoft, TextAlign::Left);
        self.blocks_.push_back({&best, &recent});
        ++i;
    }
    CloseButton(*panel, self);

    self.achievementsScreen_->SetActive(false);
    self.leaderboardsScreen_->SetActive(false);
    return self;
}

ServicesScreens::~ServicesScreens() {
    if (owner_) owner_->ScreensGone(this);
}

void ServicesScreens::Created() {
    if (owner_) owner_->ScreensReady(this);
}

void ServicesScreens::Open(Which which) {
    achievementsScreen_->SetActive(which == Which::Achievements);
    leaderboardsScreen_->SetActive(which == Which::Leaderboards);
    Refresh();
}

bool ServicesScreens::Close() {
    const bool wasOpen = IsOpen();
    achievementsScreen_->SetActive(false);
    leaderboardsScreen_->SetActive(false);
    return wasOpen;
}

bool ServicesScreens::IsOpen() const { return achievementsScreen_->ActiveSelf() || leaderboardsScreen_->ActiveSelf(); }

void ServicesScreens::Refresh() {
    if (!owner_) return;
    const bool signedIn = owner_->IsSignedIn();

    if (achievementsScreen_->ActiveSelf()) {
        const std::vector<AchievementState> states = owner_->Achievements();
        int unlocked = 0;
        for (std::size_t i = 0; i < states.size() && i < rows_.size(); ++i) {
            const AchievementState& s = states[i];
            if (s.unlocked) ++unlocked;
            rows_[i].badge->color = s.unlocked ? kGold : kLocked;
            rows_[i].status->color = s.unlocked ? kGold : kLocked;
            rows_[i].status->text = s.unlocked ? "Unlocked\n" + FormatDay(s.firstUnlock) : "Locked";
        }
        achievementsSummary_->text =
            signedIn ? std::to_string(unlocked) + " of " + std::to_string(states.size()) + " unlocked"
                     : "Not signed in: achievements are not recorded";
    }
    if (leaderboardsScreen_->ActiveSelf()) {
        const std::vector<LeaderboardState> states = owner_->Leaderboards();
        const auto& defs = owner_->Console().leaderboards;
        for (std::size_t i = 0; i < states.size() && i < blocks_.size() && i < defs.size(); ++i) {
            const LeaderboardState& s = states[i];
            const ScoreFormat f = defs[i].format;
            blocks_[i].best->text = s.hasBest ? "Best: " + FormatScore(s.best, f) : "No scores yet";
            std::string recent;
            for (std::size_t k = 0; k < s.recent.size() && k < static_cast<std::size_t>(kRecentShown); ++k)
                recent += (k ? ",  " : "") + FormatScore(s.recent[k].score, f);
            blocks_[i].recent->text = recent.empty() ? "" : "Recent: " + recent;
        }
        leaderboardsSummary_->text =
            signedIn ? "Your best and most recent scores" : "Not signed in: scores are not recorded";
    }
}

std::string ServicesScreens::FormatScore(long long score, ScoreFormat format) {
    const double v = static_cast<double>(score);
    switch (format) {
        case ScoreFormat::Seconds: return fmt::Clock(v);
        case ScoreFormat::Money: return fmt::Cash(v);
        case ScoreFormat::Count: break;
    }
    return fmt::Count(v);
}

std::string ServicesScreens::FormatDay(std::int64_t unixSeconds) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "";
    return std::to_string(tm.tm_mday) + " " + kMonths[tm.tm_mon] + " " + std::to_string(tm.tm_year + 1900);
}

}  // namespace eng
