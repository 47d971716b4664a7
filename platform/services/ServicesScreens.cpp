/*
 * Builds and drives two modal screens, achievements and leaderboards, from plain scene objects.
 * Build creates both once, hidden, with a row or block for each console definition. Open then
 * shows one, fills it from the owning LocalGameServices in Refresh and places it in LayOut, in
 * that order, because the layout depends on which progress bars Refresh switched on. FrameStep
 * lays out again when the screen size changes. Rows and blocks are matched by index to the owner's
 * definitions and states, so all must keep one order. Positions are reference units from the
 * parent's centre, y upward.
 */
#include "platform/services/ServicesScreens.h"

#include <algorithm>
#include <ctime>

#include "platform/core/Format.h"
#include "platform/services/LocalGameServices.h"

namespace eng {
namespace {

// Reference units (640 x 1136). In portrait the panel keeps inside the reference height, so it fits
// a portrait screen exactly. On a screen wider than tall the canvas scales by width and height
// alike (kWideMatch: a 1136 x 640 window is 1136 x 640 units) and the panel fills it.
constexpr Vec2 kPanelSize{620, 1110};
// From 432 down, the 17th row is centred at -384. An 18th would end at -458, still above the Close
// button's top edge at -474, but a 19th would run into it.
constexpr float kRowPitch = 51;     // 17 achievement rows take 867 of the panel's height
constexpr float kFirstRowY = 432;   // below the title and the summary line
// Five blocks take 880 units: the last is centred at -374 and, being 164 high, ends at -456. A
// sixth would cover the Close button.
constexpr float kBlockPitch = 176;  // 5 leaderboard blocks
constexpr float kFirstBlockY = 330;
constexpr float kRowWidth = 596;
constexpr float kWideMatch = 0.5f;
constexpr Vec2 kWideMaxPanel{1100, 620};
constexpr float kWideHead = 96, kWideFoot = 84;  // the title and summary above the rows, the button below
constexpr int kWideRowColumns = 2, kWideBlockColumns = 3;
constexpr int kRecentShown = 5;   // of the kept recent scores, the newest five fit one line
constexpr int kSortOrder = 1000;  // above every canvas of the game

const Color kBackdrop{0.02f, 0.03f, 0.08f, 0.82f};
const Color kPanel = Color::Rgb(22, 30, 64);
const Color kRow = Color::Rgb(34, 46, 92);
const Color kGold = Color::Rgb(255, 215, 80);
const Color kSoft{0.78f, 0.85f, 1, 1};
const Color kLocked{0.55f, 0.58f, 0.68f, 1};
const Color kProgress = Color::Rgb(120, 200, 255);

// Places by the parent's centre, and does nothing for an object without a RectTransform.
void Put(SceneObject& o, Vec2 pos, Vec2 size) {
    if (auto* rt = o.Get<RectTransform>()) rt->Place({0.5f, 0.5f}, pos, size);
}
void Put(Component& c, Vec2 pos, Vec2 size) { Put(c.Object(), pos, size); }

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

// A thin bar whose "Fill" child stretches to the value.
Slider& ProgressBar(SceneObject& parent, const std::string& name) {
    SceneObject& back = Box(parent, name, {}, {100, 6}, {0, 0, 0, 0.45f}, 3);
    // Neither the bar nor its fill takes presses, as it only displays a value.
    back.Get<Image>()->raycastTarget = false;
    SceneObject& fill = parent.GetScene().Create("Fill", &back);
    auto& rt = fill.Add<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {0, 1};
    rt.sizeDelta = {0, 0};
    auto& img = fill.Add<Image>();
    img.color = kProgress;
    img.cornerRadius = 3;
    img.raycastTarget = false;
    auto& slider = back.Add<Slider>();
    // The slider keeps a pointer to the fill's transform, so the fill must live as long as the
    // bar; being its child, it goes with it.
    slider.fillRect = &rt;
    return slider;
}

// The screen's canvas, its backdrop (which takes every press), its panel and its title.
SceneObject& Screen(Scene& scene, const std::string& name, const std::string& title, SceneObject*& panelOut,
                    Text*& titleOut) {
    SceneObject& root = scene.Create(name);
    auto& canvas = root.Add<Canvas>();
    // The order puts the screen over the game's canvases, and each screen has a canvas of its own,
    // so either can be shown without the other.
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
    titleOut = &t;
    return root;
}

// Each screen gets its own button under the same object name. The click handler holds `screens` by
// reference, so the button must not be used after that component is gone.
SceneObject& CloseButton(SceneObject& panel, ServicesScreens& screens) {
    SceneObject& o = Box(panel, "CloseServicesButton", {0, -508}, {240, 68}, Color::Rgb(70, 90, 140), 18);
    auto* img = o.Get<Image>();
    img->outline = {1, 1, 1, 0.85f};
    img->outlineWidth = 3;
    auto& b = o.Add<Button>();
    b.targetGraphic = img;
    b.onClick = [&screens] { screens.Close(); };
    b.padDefault = b.padBack = true;
    SceneObject& label = o.GetScene().Create("CloseServicesButtonLabel", &o);
    label.Add<RectTransform>().Stretch(8, 2, 8, 2);
    Text& t = label.Add<Text>();
    t.fontSize = 30;
    t.color = {1, 1, 1, 1};
    t.text = "Close";
    t.bold = true;
    return o;
}

// A canvas's size in reference units once it scales as `landscape` asks.
Vec2 Fit(Canvas& canvas, bool landscape) {
    // The mode is set before Size() is read, since the size in reference units depends on it.
    canvas.scaleMode = landscape ? ScaleMode::MatchWidthOrHeight : ScaleMode::Expand;
    canvas.matchWidthOrHeight = kWideMatch;
    return canvas.Size();
}
}  // namespace

// Creates the whole tree in `scene` and returns the component that drives it. Most labels start
// with dummy sizes such as 10 x 10, because LayOut gives them their real places at each Open. The
// rows are made once, so definitions added to the console later would get none.
ServicesScreens& ServicesScreens::Build(Scene& scene, LocalGameServices& owner) {
    SceneObject& holder = scene.Create("ServicesScreens");
    auto& self = holder.Add<ServicesScreens>();
    // Has to be set before Created runs: with a null owner Created reports nothing, and the owner
    // would not learn of its screens.
    self.owner_ = &owner;

    Frame& af = self.achievementsFrame_;
    // Screen fills af.panel and af.title through its reference parameters, so it must run before
    // anything is added to the panel.
    self.achievementsScreen_ = &Screen(scene, "AchievementsScreen", "Achievements", af.panel, af.title);
    af.summary = self.achievementsSummary_ =
        &Label(*af.panel, "AchievementsSummary", {0, 472}, {580, 30}, 20, kSoft, TextAlign::Center);
    int i = 0;
    for (const AchievementDefinition& def : owner.Console().achievements) {
        const std::string base = "Achievement" + std::to_string(i + 1);
        AchievementRow r{};
        r.row = &Box(*af.panel, base, {}, {kRowWidth, kRowPitch - 5}, kRow, 10);
        r.row->Get<Image>()->raycastTarget = false;
        r.badge = Box(*r.row, base + "Badge", {}, {28, 28}, kLocked, 14).Get<Image>();
        r.name = &Label(*r.row, base + "Name", {}, {10, 10}, 19, {1, 1, 1, 1}, TextAlign::Left, def.name);
        r.name->bold = true;
        r.desc = &Label(*r.row, base + "Desc", {}, {10, 10}, 15, kSoft, TextAlign::Left, def.description);
        r.status = &Label(*r.row, base + "Status", {}, {10, 10}, 15, kLocked, TextAlign::Right);
        r.progress = &ProgressBar(*r.row, base + "Progress");
        // Off until Refresh finds a count; LayOut reads this state to choose the row's
        // arrangement.
        r.progress->Object().SetActive(false);
        self.rows_.push_back(r);
        ++i;
    }
    af.close = &CloseButton(*af.panel, self);

    Frame& lf = self.leaderboardsFrame_;
    self.leaderboardsScreen_ = &Screen(scene, "LeaderboardsScreen", "Leaderboards", lf.panel, lf.title);
    lf.summary = self.leaderboardsSummary_ =
        &Label(*lf.panel, "LeaderboardsSummary", {0, 472}, {580, 30}, 20, kSoft, TextAlign::Center);
    i = 0;
    for (const LeaderboardDefinition& def : owner.Console().leaderboards) {
        const std::string base = "Leaderboard" + std::to_string(i + 1);
        BoardBlock b{};
        b.block = &Box(*lf.panel, base, {}, {kRowWidth, kBlockPitch - 12}, kRow, 14);
        b.block->Get<Image>()->raycastTarget = false;
        b.name = &Label(*b.block, base + "Name", {}, {10, 10}, 26, {1, 1, 1, 1}, TextAlign::Left, def.name);
        b.name->bold = true;
        b.best = &Label(*b.block, base + "Best", {}, {10, 10}, 28, kGold, TextAlign::Left);
        b.best->bold = true;
        b.recent = &Label(*b.block, base + "Recent", {}, {10, 10}, 20, kSoft, TextAlign::Left);
        self.blocks_.push_back(b);
        ++i;
    }
    lf.close = &CloseButton(*lf.panel, self);

    // Hidden only after everything is built; Open shows one of them.
    self.achievementsScreen_->SetActive(false);
    self.leaderboardsScreen_->SetActive(false);
    return self;
}

// Hangs the title and summary from the panel's top edge and the button from its bottom edge. At
// the portrait height of 1110 this gives 510, 472 and -508, the places used when they were
// created. A wide panel is at most 620 high and takes the tighter offsets.
void ServicesScreens::LayOutFrame(const Frame& f, Vec2 panel) const {
    Put(*f.panel, {0, 0}, panel);
    const float top = panel.y * 0.5f;
    const bool tall = panel.y >= kPanelSize.y;
    Put(*f.title, {0, top - (tall ? 45.0f : 30.0f)}, {580, 50});
    Put(*f.summary, {0, top - (tall ? 83.0f : 64.0f)}, {580, 30});
    Put(*f.close, {0, -top + (tall ? 47.0f : 40.0f)}, {240, tall ? 68.0f : 56.0f});
}

// One achievement row: the badge, the name over its description, and the status on the right (with
// the progress bar under it where the game counts).
void ServicesScreens::LayOutRow(const AchievementRow& r, Vec2 centre, Vec2 size, bool counted) {
    Put(*r.row, centre, size);
    const float left = -size.x * 0.5f, right = size.x * 0.5f, statusW = 112;
    // For a row 596 wide the text runs from -250 to 170 and the status from 178 to 290, so the two
    // columns cannot overlap.
    const float textLeft = left + 48, textRight = right - statusW - 16;
    Put(r.badge->Object(), {left + 26, 0}, {28, 28});
    Put(*r.name, {(textLeft + textRight) * 0.5f, size.y * 0.5f - 13}, {textRight - textLeft, 22});
    Put(*r.desc, {(textLeft + textRight) * 0.5f, -size.y * 0.5f + 12}, {textRight - textLeft, 20});
    const float statusX = right - 8 - statusW * 0.5f;
    // A counted row raises its status to make room for the bar; otherwise the status gets nearly
    // the full height, which the two lines of an unlocked one need.
    if (counted) {
        Put(*r.status, {statusX, 6}, {statusW, 24});
        Put(r.progress->Object(), {statusX, -size.y * 0.5f + 9}, {statusW - 12, 6});
    } else {
        Put(*r.status, {statusX, 0}, {statusW, size.y - 4});
    }
}

void ServicesScreens::LayOut() {
    const Scene& scene = GetScene();
    // Remembered first, so that FrameStep sees this size as handled and does not lay out every
    // frame.
    laidOut_ = {static_cast<float>(scene.ScreenWidth()), static_cast<float>(scene.ScreenHeight())};
    // A square screen counts as portrait.
    const bool wide = laidOut_.x > laidOut_.y;
    for (SceneObject* screen : {achievementsScreen_, leaderboardsScreen_}) {
        // Called in portrait too, where the returned size is unused but the canvas's scale mode
        // must still be set.
        const Vec2 canvas = Fit(*screen->Get<Canvas>(), wide);
        const Vec2 panel =
            wide ? Vec2{std::min(canvas.x - 20, kWideMaxPanel.x), std::min(canvas.y - 20, kWideMaxPanel.y)}
                 : kPanelSize;
        const Frame& f = screen == achievementsScreen_ ? achievementsFrame_ : leaderboardsFrame_;
        LayOutFrame(f, panel);
        const bool achievements = screen == achievementsScreen_;
        const int count = static_cast<int>(achievements ? rows_.size() : blocks_.size());
        const int columns = wide ? (achievements ? kWideRowColumns : kWideBlockColumns) : 1;
        // Rounds up, so 17 achievements in 2 columns give 9 per column and 5 boards in 3 columns
        // give 2. With no entries it is 0, but the integer division by it is inside the loop,
        // which then does not run.
        const int perColumn = (count + columns - 1) / columns;
        const float columnW = wide ? (panel.x - 24) / static_cast<float>(columns) : kRowWidth + 12;
        // A wide panel 620 high leaves 440 for the rows, so 9 rows are about 48.9 apart and 2 rows
        // of boards 220. More entries shrink the pitch instead of overflowing the panel.
        const float pitch = wide ? (panel.y - kWideHead - kWideFoot) / static_cast<float>(perColumn)
                                 : (achievements ? kRowPitch : kBlockPitch);
        const float firstY =
            wide ? panel.y * 0.5f - kWideHead - pitch * 0.5f : (achievements ? kFirstRowY : kFirstBlockY);
        for (int i = 0; i < count; ++i) {
            // The achievements read down each column, the boards across each row.
            const int column = achievements ? i / perColumn : i % columns;
            const int row = achievements ? i % perColumn : i / columns;
            // On a wide panel of 1100 two columns are 538 each, centred at -269 and 269; the 12
            // taken off the width below is the gap between them.
            const Vec2 centre{-panel.x * 0.5f + 12 + columnW * (static_cast<float>(column) + 0.5f),
                              firstY - pitch * static_cast<float>(row)};
            const Vec2 size{columnW - 12, pitch - (achievements ? 5.0f : 12.0f)};
            if (achievements) {
                const AchievementRow& r = rows_[static_cast<std::size_t>(i)];
                LayOutRow(r, centre, size, r.progress->Object().ActiveSelf());
            } else {
                const BoardBlock& b = blocks_[static_cast<std::size_t>(i)];
                Put(*b.block, centre, size);
                const float w = size.x - 36;
                Put(*b.name, {0, size.y * 0.5f - 26}, {w, 34});
                Put(*b.best, {0, size.y * 0.5f - 68}, {w, 36});
                Put(*b.recent, {0, -size.y * 0.5f + 34}, {w, 56});
            }
        }
    }
}

void ServicesScreens::FrameStep() {
    const Scene& scene = GetScene();
    // Exact float comparison works here because both sides come from the same cast of the same
    // integers.
    if (static_cast<float>(scene.ScreenWidth()) != laidOut_.x || static_cast<float>(scene.ScreenHeight()) != laidOut_.y)
        LayOut();
}

// The owner holds a plain pointer to its screens, so it has to hear that this one is going.
ServicesScreens::~ServicesScreens() {
    if (owner_) owner_->ScreensGone(this);
}

void ServicesScreens::Created() {
    if (owner_) owner_->ScreensReady(this);
}

// Activation comes first because Refresh fills only an active screen, and LayOut comes last
// because it reads which progress bars are on. Opening one screen hides the other.
void ServicesScreens::Open(Which which) {
    achievementsScreen_->SetActive(which == Which::Achievements);
    leaderboardsScreen_->SetActive(which == Which::Leaderboards);
    Refresh();
    LayOut();
}

// Hides both screens and tells whether one was showing, which has to be read before they are
// switched off.
bool ServicesScreens::Close() {
    const bool wasOpen = IsOpen();
    achievementsScreen_->SetActive(false);
    leaderboardsScreen_->SetActive(false);
    return wasOpen;
}

bool ServicesScreens::IsOpen() const { return achievementsScreen_->ActiveSelf() || leaderboardsScreen_->ActiveSelf(); }

// Copies the owner's current state into the texts and colours of whichever screen is active. It
// moves nothing; a row whose bar is switched on or off takes its new arrangement at the next
// LayOut.
void ServicesScreens::Refresh() {
    if (!owner_) return;
    const bool signedIn = owner_->IsSignedIn();

    if (achievementsScreen_->ActiveSelf()) {
        const std::vector<AchievementState> states = owner_->Achievements();
        const auto& defs = owner_->Console().achievements;
        int unlocked = 0;
        // Pairs state, row and definition by index and stops at the shortest list, so a mismatch
        // in length cannot read past an end.
        for (std::size_t i = 0; i < states.size() && i < rows_.size() && i < defs.size(); ++i) {
            const AchievementState& s = states[i];
            const AchievementRow& r = rows_[i];
            if (s.unlocked) ++unlocked;
            r.badge->color = s.unlocked ? kGold : kLocked;
            r.status->color = s.unlocked ? kGold : kLocked;
            r.status->text = s.unlocked ? "Unlocked\n" + FormatDay(s.firstUnlock) : "Locked";
            // Where the game counts toward a locked one: how far, as a figure and a bar.
            const std::optional<AchievementProgress> progress =
                !s.unlocked && owner_->progressOf ? owner_->progressOf(defs[i].id) : std::nullopt;
            const bool counted = progress.has_value();
            r.progress->Object().SetActive(counted);
            if (counted) {
                const AchievementProgress p = *progress;
                // Replaces the "Locked" text set above. The figure stops at the goal: 12 counted
                // toward 10 reads as 10 of 10.
                r.status->text = fmt::Count(std::min(p.current, p.required)) + " / " + fmt::Count(p.required);
                r.status->color = kProgress;
                // A goal of zero or less shows an empty bar instead of dividing by it.
                r.progress->SetValue(p.required > 0 ? static_cast<float>(p.current / p.required) : 0.0f);
            }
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
            // Takes entries from the front, so `recent` has to be newest first. The separator goes
            // before each entry but the first.
            for (std::size_t k = 0; k < s.recent.size() && k < static_cast<std::size_t>(kRecentShown); ++k)
                recent += (k ? ",  " : "") + FormatScore(s.recent[k].score, f);
            // With no scores the line stays blank, without a bare "Recent: ".
            blocks_[i].recent->text = recent.empty() ? "" : "Recent: " + recent;
        }
        leaderboardsSummary_->text =
            signedIn ? "Your best and most recent scores" : "Not signed in: scores are not recorded";
    }
}

// Converts through double, so scores beyond 2^53 may be rounded in the display. Count, like a
// value outside the enum, falls to the plain figure at the end.
std::string ServicesScreens::FormatScore(long long score, ScoreFormat format) {
    const double v = static_cast<double>(score);
    switch (format) {
        case ScoreFormat::Seconds: return fmt::Clock(v);
        case ScoreFormat::Money: return fmt::Cash(v);
        case ScoreFormat::Count: break;
    }
    return fmt::Count(v);
}

// Gives the day in the machine's own time zone, so the same second can read as different days on
// two machines; 0 is "1 Jan 1970" in UTC. A time that cannot be converted gives an empty string.
std::string ServicesScreens::FormatDay(std::int64_t unixSeconds) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "";
    // tm_mon counts from 0, which suits the table, and tm_year counts from 1900.
    return std::to_string(tm.tm_mday) + " " + kMonths[tm.tm_mon] + " " + std::to_string(tm.tm_year + 1900);
}

}  // namespace eng
