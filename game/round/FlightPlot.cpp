#include "game/round/FlightPlot.h"

#include <algorithm>
#include <cmath>

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"
#include "platform/core/Format.h"

void FlightPlot::Clear() {
    points.clear();
    bounces.clear();
    pickups.clear();
}

eng::Vec2 FlightPlot::Apex() const {
    eng::Vec2 best{};
    for (eng::Vec2 p : points)
        if (p.y > best.y) best = p;
    return best;
}

namespace {
const eng::Color kBack{0, 0, 0, 0.35f};
const eng::Color kAxis{1, 1, 1, 0.35f};
const eng::Color kCurve{1, 1, 1, 1};
const eng::Color kCoin = eng::Color::Rgb(255, 205, 60, 150);
const eng::Color kCoinDot = eng::Color::Rgb(255, 205, 60);
const eng::Color kBounce = eng::Color::Rgb(90, 230, 120);
const eng::Color kApex = eng::Color::Rgb(255, 215, 80);

// The curve's height at time t, read off between the kept points.
float HeightAt(const std::vector<eng::Vec2>& pts, float t) {
    if (pts.empty()) return 0;
    auto it = std::lower_bound(pts.begin(), pts.end(), t, [](eng::Vec2 p, float v) { return p.x < v; });
    if (it == pts.begin()) return pts.front().y;
    if (it == pts.end()) return pts.back().y;
    eng::Vec2 a = *(it - 1), b = *it;
    float u = b.x > a.x ? (t - a.x) / (b.x - a.x) : 0;
    return a.y + (b.y - a.y) * u;
}
}  // namespace

void FlightPlot::DrawUi(eng::DrawContext& ctx, const eng::Rect& px) const {
    if (px.w <= 4 || px.h <= 4) return;
    ctx.Rect({px.x, px.y}, {px.x + px.w, px.y + px.h}, kBack);
    // Room inside the box: a margin all round, more on top for the apex label.
    const float unit = std::max(1.0f, px.h / 100.0f);
    const float labelPx = std::max(10.0f, 14 * unit);
    const eng::Rect in{px.x + 6 * unit, px.y + 6 * unit, px.w - 12 * unit, px.h - 12 * unit - labelPx * 1.3f};
    ctx.Line({in.x, in.y}, {in.x + in.w, in.y}, std::max(1.0f, unit), kAxis);
    if (points.size() < 2 || in.w <= 0 || in.h <= 0) return;

    const float tMax = std::max(points.back().x, 0.001f);
    const eng::Vec2 apex = Apex();
    const float hMax = std::max(apex.y, 1.0f);
    auto map = [&](eng::Vec2 p) {
        return eng::Vec2{in.x + in.w * std::clamp(p.x / tMax, 0.0f, 1.0f),
                         in.y + in.h * std::clamp(p.y / hMax, 0.0f, 1.0f)};
    };

    // Coins: a gold stroke from the ground up to the curve where each was picked up.
    const float coinW = std::max(2.0f, 2.5f * unit);
    for (eng::Vec2 c : pickups) {
        eng::Vec2 top = map({c.x, HeightAt(points, c.x)});
        ctx.Rect({top.x - coinW * 0.5f, in.y}, {top.x + coinW * 0.5f, top.y}, kCoin);
    }
    std::vector<eng::Vec2> coinTops;
    for (eng::Vec2 c : pickups) coinTops.push_back(map({c.x, HeightAt(points, c.x)}));
    const float lineW = std::max(1.5f, 2.2f * unit);
    for (std::size_t i = 1; i < points.size(); ++i) ctx.Line(map(points[i - 1]), map(points[i]), lineW, kCurve);
    // A gold dot on the curve where each coin was taken, over the line.
    for (eng::Vec2 at : coinTops) ctx.Circle(at, std::max(2.5f, 3.2f * unit), kCoinDot);
    for (eng::Vec2 b : bounces) {
        eng::Vec2 at = map(b);
        const float r = std::max(3.0f, 4.5f * unit);
        ctx.Polygon({{at.x - r, at.y - r * 0.8f}, {at.x + r, at.y - r * 0.8f}, {at.x, at.y + r}}, kBounce);
    }

    // The apex: a dot and its height, kept inside the box.
    eng::Vec2 top = map(apex);
    ctx.Circle(top, std::max(2.5f, 3.5f * unit), kApex);
    std::string label = eng::fmt::Count(apex.y) + " ft";
    float half = ctx.TextWidth(label, labelPx, true) * 0.5f;
    float x = std::clamp(top.x, px.x + 4 * unit + half, px.x + px.w - 4 * unit - half);
    ctx.BoldText(label, {x, top.y + labelPx * 0.45f}, labelPx, kApex, eng::TextAlign::Center);
}

void FlightRecorder::LateFrameStep() {
    if (!launch || !plot) return;
    const bool flying = !launch->notLaunched && !launch->collecting;
    const float height = std::max(0.0f, launch->GetTransform().Position().y);
    if (flying && !flying_) {
        // A new flight: the plot starts afresh from the moment the band lets go.
        plot->Clear();
        interval_ = sampleSeconds;
        nextSample_ = 0;
        platformsHit_ = GameManager::totalPlatformsHit;
        cash_ = GameManager::moneyCollectedThisRound;
    }
    if (flying) {
        const eng::Vec2 now{launch->currentTime, height};
        if (now.x >= nextSample_) {
            Add(now);
            nextSample_ = now.x + interval_;
        }
        // A platform pays too, so new cash is a coin only when no platform was hit.
        if (GameManager::totalPlatformsHit != platformsHit_) {
            plot->bounces.push_back(now);
        } else if (GameManager::moneyCollectedThisRound != cash_) {
            plot->pickups.push_back(now);
        }
        platformsHit_ = GameManager::totalPlatformsHit;
        cash_ = GameManager::moneyCollectedThisRound;
    } else if (flying_ && launch->collecting) {
        // The landing: the last point is where the flight clock stopped.
        if (plot->points.empty() || plot->points.back().x != launch->currentTime) Add({launch->currentTime, height});
    }
    flying_ = flying;
}

void FlightRecorder::Add(eng::Vec2 point) {
    plot->points.push_back(point);
    if (plot->points.size() < maxPoints) return;
    // Full: keep every other point (the first and the last always) and sample half as often.
    std::vector<eng::Vec2> kept;
    for (std::size_t i = 0; i < plot->points.size(); i += 2) kept.push_back(plot->points[i]);
    if (kept.back().x != plot->points.back().x) kept.push_back(plot->points.back());
    plot->points.swap(kept);
    interval_ *= 2;
}
