#include "game/presentation/Ghost.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "game/launch/Launch.h"
#include "game/presentation/Settings.h"
#include "game/scene/Tuning.h"
#include "platform/core/Bytes.h"
#include "platform/core/Format.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/replay/Folder.h"
#include "platform/replay/Recording.h"
#include "platform/ui/UI.h"

namespace {

// Fixed-point steps of the note.
constexpr double kTimeSteps = 1000;  // a second
constexpr double kPlaceSteps = 16;   // a foot
constexpr double kAngleSteps = 8;    // a degree
constexpr std::uint8_t kNoteLayout = 1;
// A note from a file holds at most twice what a flight keeps, each point within the world.
constexpr std::uint64_t kMaxNoteSamples = 2 * tuning::kGhostMaxSamples;
constexpr float kMaxNoteCoordinate = 1e6f;
// Two points further apart than this are the two sides of the world's wrap (x = +-4300).
constexpr float kWrapJump = 4000;

// Which of the mouse's parts the ghost copies: its body with the packs and its limbs in flight.
constexpr const char* kGhostParts[] = {"Rocket", "Body", "FeetDown", "HandsDown"};
constexpr int kGhostOrder = 17;   // behind every part of the mouse
constexpr int kMarkerOrder = 45;  // over the value labels

int g_forgotten = 0;

std::int64_t Fixed(float v, double steps) { return std::llround(static_cast<double>(v) * steps); }

}  // namespace

std::string EncodeGhostFlight(const GhostFlight& flight) {
    eng::ByteWriter w;
    w.U8(kNoteLayout);
    w.F32(flight.apex);
    w.Varint(flight.samples.size());
    std::int64_t t = 0, x = 0, y = 0, r = 0;
    for (const GhostSample& s : flight.samples) {
        const std::int64_t nt = Fixed(s.t, kTimeSteps), nx = Fixed(s.x, kPlaceSteps), ny = Fixed(s.y, kPlaceSteps),
                           nr = Fixed(s.rotation, kAngleSteps);
        w.Signed(nt - t);
        w.Signed(nx - x);
        w.Signed(ny - y);
        w.Signed(nr - r);
        t = nt, x = nx, y = ny, r = nr;
    }
    return w.Data();
}

bool DecodeGhostFlight(std::string_view bytes, GhostFlight& out) {
    eng::ByteReader r(bytes);
    out = GhostFlight{};
    if (r.U8() != kNoteLayout) return false;
    out.apex = r.F32();
    const std::uint64_t n = r.Varint();
    if (r.Failed() || !std::isfinite(out.apex) || n > kMaxNoteSamples) return false;
    // Each step of a point is checked before it is added, so no sum can overflow.
    constexpr std::int64_t kMaxFixed = static_cast<std::int64_t>(kMaxNoteCoordinate * kPlaceSteps);
    std::int64_t t = 0, x = 0, y = 0, a = 0;
    auto step = [&](std::int64_t& v) {
        const std::int64_t d = r.Signed();
        if (d < -2 * kMaxFixed || d > 2 * kMaxFixed) return false;
        v += d;
        return v >= -kMaxFixed && v <= kMaxFixed;
    };
    out.samples.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::int64_t before = t;
        if (!step(t) || !step(x) || !step(y) || !step(a) || r.Failed() || t < before) return false;
        out.samples.push_back({static_cast<float>(static_cast<double>(t) / kTimeSteps),
                               static_cast<float>(static_cast<double>(x) / kPlaceSteps),
                               static_cast<float>(static_cast<double>(y) / kPlaceSteps),
                               static_cast<float>(static_cast<double>(a) / kAngleSteps)});
    }
    return !r.Failed() && r.AtEnd();
}

GhostSample GhostAt(const GhostFlight& flight, float t) {
    const auto& s = flight.samples;
    if (s.empty()) return {};
    auto it = std::lower_bound(s.begin(), s.end(), t, [](const GhostSample& p, float v) { return p.t < v; });
    if (it == s.begin()) return s.front();
    if (it == s.end()) return s.back();
    const GhostSample& a = *(it - 1);
    const GhostSample& b = *it;
    if (std::fabs(b.x - a.x) > kWrapJump || b.t <= a.t) return a;
    const float u = (t - a.t) / (b.t - a.t);
    // The shorter way round between the two angles.
    float turn = std::fmod(b.rotation - a.rotation, 360.0f);
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    return {t, a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.rotation + turn * u};
}

void Ghost::ForgetBest() {
    ++g_forgotten;
    eng::replay::ForgetNote(kNoteKind);
}

bool Ghost::Shown() const { return body_ && body_->ActiveSelf(); }

void Ghost::LateFrameStep() {
    if (!launch) return;
    if (forgotten_ != g_forgotten) {
        forgotten_ = g_forgotten;
        best_.reset();
        loaded_ = true;  // the note is gone with the game
    }
    const bool flying = !launch->notLaunched && !launch->collecting;
    if (flying && !flying_) BeginFlight();
    if (flying) {
        const eng::Vec3 p = launch->GetTransform().Position();
        if (launch->currentTime >= nextSample_) {
            Keep({launch->currentTime, p.x, p.y, launch->GetTransform().Rotation()});
            nextSample_ = launch->currentTime + interval_;
        }
        if (showing_) ShowAt(launch->currentTime);
    } else if (flying_) {
        if (launch->collecting) EndFlight();
        Hide();
    }
    flying_ = flying;
}

void Ghost::BeginFlight() {
    flight_.samples.clear();
    interval_ = tuning::kGhostSampleSeconds;
    nextSample_ = 0;
    showing_ = false;
    if (!settings || !settings->ghost) return;
    LoadBest();
    showing_ = best_ && !best_->samples.empty();
}

void Ghost::Keep(GhostSample s) {
    flight_.samples.push_back(s);
    if (flight_.samples.size() < tuning::kGhostMaxSamples) return;
    // Full: every other point goes (the first and the last stay) and the rest come half as often.
    std::vector<GhostSample> kept;
    for (std::size_t i = 0; i < flight_.samples.size(); i += 2) kept.push_back(flight_.samples[i]);
    if (kept.back().t != flight_.samples.back().t) kept.push_back(flight_.samples.back());
    flight_.samples.swap(kept);
    interval_ *= 2;
}

void Ghost::EndFlight() {
    const eng::Vec3 p = launch->GetTransform().Position();
    if (flight_.samples.empty() || flight_.samples.back().t != launch->currentTime)
        Keep({launch->currentTime, p.x, p.y, launch->GetTransform().Rotation()});
    flight_.apex = launch->maxHeightReached;
    LoadBest();
    if (best_ && best_->apex >= flight_.apex) return;
    best_ = flight_;
    if (auto place = eng::replay::WriteNote(kNoteKind, EncodeGhostFlight(flight_)))
        eng::replay::KeepNote(kNoteKind, *place);
}

void Ghost::LoadBest() {
    if (loaded_) return;
    loaded_ = true;
    // Read from the recording it was noted in; a replay gets what its run read.
    const std::optional<std::string> bytes = eng::replay::ReadOutside(kNoteKind, []() -> std::optional<std::string> {
        const std::optional<eng::replay::NotePlace> place = eng::replay::KeptNote(kNoteKind);
        if (!place) return std::nullopt;
        const auto file = std::filesystem::path(eng::replay::RecordingsFolder(eng::replay::SaveFolder())) / place->file;
        std::string note;
        if (!eng::replay::ReadSideNote(file.string(), place->offset, kNoteKind, note)) return std::nullopt;
        return note;
    });
    GhostFlight flight;
    if (bytes && DecodeGhostFlight(*bytes, flight)) best_ = std::move(flight);
}

void Ghost::MakeObjects() {
    eng::Scene& scene = GetScene();
    body_ = &scene.Create("Ghost");
    auto& art = body_->Add<eng::ShapeRenderer>();
    art.sortingOrder = kGhostOrder;
    art.tint = tuning::kGhostTint;
    // A copy of the mouse's own parts, moved into the mouse's space.
    for (const char* name : kGhostParts) {
        eng::SceneObject* part = launch->Object().FindChild(name);
        const auto* shapes = part ? part->Get<eng::ShapeRenderer>() : nullptr;
        if (!shapes) continue;
        const eng::Vec2 at = part->transform().LocalPosition().xy();
        for (eng::ShapePart p : shapes->parts) {
            for (eng::Vec2& q : p.points) q = q + at;
            p.centre = p.centre + at;
            p.min = p.min + at;
            p.max = p.max + at;
            art.parts.push_back(std::move(p));
        }
    }
    art.PartsChanged();

    marker_ = &scene.Create("GhostMarker");
    arrow_ = &scene.Create("GhostArrow", marker_);
    auto& arrow = arrow_->Add<eng::ShapeRenderer>();
    arrow.sortingOrder = kMarkerOrder;
    arrow.AddPolygon({{1, 0}, {-0.6f, 0.7f}, {-0.6f, -0.7f}}, tuning::kGhostMarkerColor);
    label_ = &scene.Create("GhostHeight", marker_);
    markerText_ = &label_->Add<eng::TextMesh>();
    markerText_->sortingOrder = kMarkerOrder;
    markerText_->color = tuning::kGhostMarkerColor;
    markerText_->outline = tuning::kGhostMarkerOutline;
    body_->SetActive(false);
    marker_->SetActive(false);
}

void Ghost::ShowAt(float t) {
    if (!body_) MakeObjects();
    const GhostSample g = GhostAt(*best_, t);
    body_->SetActive(true);
    body_->transform().SetPosition({g.x, g.y, launch->GetTransform().Position().z + 0.05f});
    body_->transform().SetRotation(g.rotation);

    // Off the screen: a marker at the nearest edge, pointing at it, with its height.
    if (!camera || !camera->IsOn()) {
        marker_->SetActive(false);
        return;
    }
    const eng::Vec2 view = camera->ViewSize();
    const eng::Vec2 centre = camera->GetTransform().Position().xy();
    const eng::Vec2 half = view * 0.5f;
    const eng::Vec2 d{g.x - centre.x, g.y - centre.y};
    // Seen while any of it is: its art reaches this far from its middle.
    const float reach = tuning::kGhostArtReach;
    const bool inside = std::fabs(d.x) < half.x + reach && std::fabs(d.y) < half.y + reach;
    marker_->SetActive(!inside);
    if (inside) return;
    const float inset = tuning::kGhostMarkerInset * view.y;
    const float textHeight = tuning::kGhostMarkerTextHeight * view.y;
    // Between the flight's displays at the top and the fuel bar at the bottom, wherever the screen's
    // shape puts them.
    float top = centre.y + half.y - inset, bottom = centre.y - half.y + inset;
    if (topDisplays) top = std::min(top, camera->ScreenToWorld({0, topDisplays->ScreenRect().y}).y - textHeight);
    if (bottomDisplays) {
        const eng::Rect r = bottomDisplays->ScreenRect();
        bottom = std::max(bottom, camera->ScreenToWorld({0, r.y + r.h}).y + textHeight);
    }
    if (bottom > top) bottom = top = (bottom + top) * 0.5f;
    const eng::Vec2 at{std::clamp(g.x, centre.x - half.x + inset, centre.x + half.x - inset),
                       std::clamp(g.y, bottom, top)};
    eng::Vec2 dir{g.x - at.x, g.y - at.y};
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    dir = length > 0 ? eng::Vec2{dir.x / length, dir.y / length} : eng::Vec2{0, 1};
    marker_->transform().SetPosition({at.x, at.y, 0});
    arrow_->transform().SetLocalScale({textHeight, textHeight, 1});
    arrow_->transform().SetRotation(std::atan2(dir.y, dir.x) / eng::kDegToRad);
    // The height stands on the screen's side of the arrow, clear of it.
    label_->transform().SetLocalPosition(
        {-dir.x * textHeight * 2.2f, -dir.y * textHeight * 1.6f - 0.35f * textHeight, 0});
    markerText_->text = eng::fmt::Count(std::max(0.0f, g.y)) + " ft";
    markerText_->height = textHeight;
}

void Ghost::Hide() {
    showing_ = false;
    if (body_) body_->SetActive(false);
    if (marker_) marker_->SetActive(false);
}
