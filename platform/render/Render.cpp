/*
 * Turns the scene's shapes, lines, particle systems and texts into drawing calls. Each kind
 * reports WorldBounds for culling and emits its picture through a DrawContext in Draw, so the two
 * must agree on sizes. Shapes, and lines given in local space, map their points through one Affine
 * built per call. Renderers enter the scene's list and its index on attach, pass on changes of
 * pose and activity, and leave on destruction unless the whole scene is being torn down. Particle
 * systems also need Simulate to move and age their live particles.
 */
#include "platform/render/Render.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/render/RenderIndex.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// The object's local-to-world mapping as one affine map, so that a shape of many points pays for
// the walk up the parents (and its sines and cosines) once instead of once per point. It composes
// exactly as Transform::TransformPoint does: scale, rotate, translate, then the parent's.
struct Affine {
    // Where the local origin and the two unit axes land. The defaults are the identity map.
    Vec2 o{0, 0}, ex{1, 0}, ey{0, 1};
    Vec2 operator()(Vec2 p) const { return {o.x + ex.x * p.x + ey.x * p.y, o.y + ex.y * p.x + ey.y * p.y}; }
    // Leaves out the translation, as directions and axis vectors need.
    Vec2 Linear(Vec2 v) const { return {ex.x * v.x + ey.x * v.y, ex.y * v.x + ey.y * v.y}; }
    // The largest stretch of a unit length, to size curves.
    float MaxScale() const { return std::max(ex.Length(), ey.Length()); }
};

Affine LocalAffine(const Transform& t) {
    float r = t.LocalRotation() * kDegToRad;
    // Most things are not turned: cos 0 and sin 0 are exactly 1 and 0, so skipping them changes
    // nothing but the cost.
    float c = 1, s = 0;
    if (r != 0) {
        c = std::cos(r);
        s = std::sin(r);
    }
    Vec3 sc = t.LocalScale();
    Vec3 p = t.LocalPosition();
    // The axes are scaled first and then turned: with scale (2, 1) and a turn of 90 degrees, ex
    // comes out as about (0, 2) and ey as (-1, 0).
    return {{p.x, p.y}, {c * sc.x, s * sc.x}, {-s * sc.y, c * sc.y}};
}

Affine WorldAffine(const Transform& t) {
    Affine m = LocalAffine(t);
    for (const Transform* p = t.Parent(); p; p = p->Parent()) {
        Affine a = LocalAffine(*p);
        // The parent's map is applied to the result so far, from the nearest parent outwards. The
        // origin moves with the parent as a point, the axes only turn and stretch.
        m = {a(m.o), a.Linear(m.ex), a.Linear(m.ey)};
    }
    return m;
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool IsEmpty(const Bounds& b) { return b.min.x > b.max.x || b.min.y > b.max.y; }

// Grows a box around the points added. Until the first one it holds an inverted box, which IsEmpty
// recognises, so "nothing added" cannot be mistaken for a box at the origin.
struct BoundsBuilder {
    Bounds b{{1, 1}, {0, 0}};
    bool any = false;
    void Add(Vec2 p) {
        if (!any) {
            b = {p, p};
            any = true;
            return;
        }
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    void Add(Vec2 centre, float halfX, float halfY) {
        Add({centre.x - halfX, centre.y - halfY});
        Add({centre.x + halfX, centre.y + halfY});
    }
    void Add(const Bounds& o) {
        // The corners of an empty box are placeholders; added as points they would stretch the
        // result towards (0, 0) and (1, 1).
        if (IsEmpty(o)) return;
        Add(o.min);
        Add(o.max);
    }
};

// Enough segments that a curve of `radiusPx` pixels strays less than about a third of a pixel from
// the true circle; small coins and stars stay cheap, the big planet stays round.
int SegmentsFor(float radiusPx) {
    constexpr float kTolerancePx = 0.35f;
    // Also keeps the division below away from zero and the argument of acos at 0.5 or more.
    if (radiusPx <= kTolerancePx * 2) return 6;
    // A chord of an n-sided outline lies at most r * (1 - cos(pi / n)) inside the circle; this
    // solves for n. A radius of 35 pixels gives acos(0.99), about 0.1415, and so 23 segments. From
    // a radius of about 368 pixels the cap of 72 decides.
    int n = static_cast<int>(std::ceil(kPi / std::acos(1.0f - kTolerancePx / radiusPx)));
    return std::clamp(n, 6, 72);
}

// The outline of an ellipse given in some space, mapped through `map` to the world, filled as one
// convex polygon.
template <class Map>
void FillEllipse(DrawContext& ctx, Vec2 centre, Vec2 radii, float rotationDeg, Color color, int segments, Map map) {
    constexpr int kMaxSegments = 128;
    // Keeps the count within the fixed array below and at no fewer than a triangle's three points.
    segments = std::clamp(segments, 3, kMaxSegments);
    float r = rotationDeg * kDegToRad;
    // The two half axes after the turn; a point of the outline is centre + ax * cos t + ay * sin
    // t.
    Vec2 ax{std::cos(r) * radii.x, std::sin(r) * radii.x};
    Vec2 ay{-std::sin(r) * radii.y, std::cos(r) * radii.y};
    // Rotates (cos t, sin t) a step at a time instead of calling the trigonometry per point.
    float step = 2 * kPi / static_cast<float>(segments);
    float cs = std::cos(step), sn = std::sin(step);
    float c = 1, s = 0;
    Vec2 pts[kMaxSegments];
    for (int i = 0; i < segments; ++i) {
        pts[i] = map(centre + ax * c + ay * s);
        // Both new values need the old c and s, so the new cosine waits in nc until s is done.
        float nc = c * cs - s * sn;
        s = s * cs + c * sn;
        c = nc;
    }
    ctx.ConvexPolygon(pts, static_cast<std::size_t>(segments), color);
}

// Points mapped to the world for one polygon; drawing runs on one thread, so one buffer serves.
std::vector<Vec2>& MappedScratch() {
    // Callers share this one buffer: clear it before filling it, and use the points before another
    // caller asks for it.
    static std::vector<Vec2> points;
    return points;
}

// Counts the bytes that start a UTF-8 character, skipping continuation bytes of the form 10xxxxxx:
// the two bytes 0xC3 0xA9 count as one.
int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

// DejaVu Sans: an average advance a little over half the em; digits are 0.636 em.
constexpr float kAverageAdvance = 0.62f;

}  // namespace

// ------------------------------------------------------------------------------------------------
// DrawContext helpers

void DrawContext::ConvexPolygon(const Vec2* points, std::size_t count, Color color) {
    // A fan around points[0], which covers the outline correctly if it is convex and its points
    // are in order. Four points give the triangles 0-1-2 and 0-2-3; fewer than three give none,
    // and writing i + 1 < count avoids an unsigned underflow at zero.
    for (std::size_t i = 1; i + 1 < count; ++i) Triangle(points[0], points[i], points[i + 1], color, color, color);
}

void DrawContext::Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color ca, Color cb, Color cc, Color cd) {
    if (ca == cb && ca == cc && ca == cd) {
        const Vec2 pts[4] = {a, b, c, d};
        ConvexPolygon(pts, 4, ca);
        return;
    }
    // ConvexPolygon takes a single colour, so differing corners go as two triangles that share the
    // diagonal from a to c. The corners must therefore come in order around the quad.
    Triangle(a, b, c, ca, cb, cc);
    Triangle(a, c, d, ca, cc, cd);
}

void DrawContext::Polygon(const std::vector<Vec2>& convex, Color color) {
    ConvexPolygon(convex.data(), convex.size(), color);
}

void DrawContext::Circle(Vec2 centre, float radius, Color color, int segments) {
    FillEllipse(*this, centre, {radius, radius}, 0, color, segments, [](Vec2 p) { return p; });
}

void DrawContext::Ellipse(Vec2 centre, Vec2 radii, float rotationDeg, Color color, int segments) {
    FillEllipse(*this, centre, radii, rotationDeg, color, segments, [](Vec2 p) { return p; });
}

void DrawContext::Line(Vec2 a, Vec2 b, float width, Color color) {
    Vec2 d = (b - a).Normalized();
    // End points that leave no direction have no perpendicular to widen along, so nothing is
    // drawn.
    if (d == Vec2{} || width <= 0) return;
    // Half the width to either side of the line; the ends stay square and do not reach past a and
    // b.
    Vec2 n = Vec2{-d.y, d.x} * (width * 0.5f);
    Quad(a - n, b - n, b + n, a + n, color, color, color, color);
}

// Counts characters, not bytes: ten of them at height 20 are estimated at 0.62 * 20 * 10 = 124.
float EstimateTextWidth(const std::string& text, float height) {
    return kAverageAdvance * height * static_cast<float>(CodePoints(text));
}

float DrawContext::TextWidth(const std::string& text, float height, bool /*bold*/) const {
    return EstimateTextWidth(text, height);
}

// ------------------------------------------------------------------------------------------------
// Renderable

void Renderable::OnAttached() {
    GetScene().Renderables().push_back(this);
    GetScene().Renderers().Add(*this);
}

void Renderable::OnActiveChanged(bool active) { GetScene().Renderers().ActiveChanged(*this, active); }

void Renderable::OnPoseChanged() { GetScene().Renderers().Moved(*this); }

void ParticleSystem::OnAttached() {
    Renderable::OnAttached();
    GetScene().ParticleSystems().push_back(this);
}

void ParticleSystem::OnActiveChanged(bool activeInHierarchy) {
    Renderable::OnActiveChanged(activeInHierarchy);
    if (activeInHierarchy) return;
    // Switching off drops the emitted particles and the fraction of the next birth, so the system
    // starts afresh when switched on again. The particles given to SetParticles stay.
    live_.clear();
    liveBounds_ = {{1, 1}, {0, 0}};
    emitCarry_ = 0;
}

void ParticleSystem::OnDestroyed() {
    if (!GetScene().TearingDown()) {
        GetScene().Unlist(GetScene().ParticleSystems(), this);
    }
    Renderable::OnDestroyed();
}

void Renderable::OnDestroyed() {
    if (GetScene().TearingDown()) return;  // the registries go with the scene
    GetScene().Unlist(GetScene().Renderables(), static_cast<Renderable*>(this));
    GetScene().Renderers().Remove(*this);
}

// ------------------------------------------------------------------------------------------------
// ShapeRenderer

ShapeRenderer& ShapeRenderer::AddPolygon(std::vector<Vec2> pts, Color c) {
    ShapePart p;
    p.kind = ShapePart::Kind::Polygon;
    p.points = std::move(pts);
    p.color = c;
    parts.push_back(std::move(p));
    return *this;
}

ShapeRenderer& ShapeRenderer::AddCircle(Vec2 centre, float r, Color c) {
    ShapePart p;
    p.kind = ShapePart::Kind::Circle;
    p.centre = centre;
    p.radii = {r, r};
    p.color = c;
    parts.push_back(std::move(p));
    return *this;
}

// The rotation is in degrees, in the object's own space; the object's transform comes on top of
// it.
ShapeRenderer& ShapeRenderer::AddEllipse(Vec2 centre, Vec2 radii, float rotation, Color c) {
    ShapePart p;
    p.kind = ShapePart::Kind::Ellipse;
    p.centre = centre;
    p.radii = radii;
    p.rotation = rotation;
    p.color = c;
    parts.push_back(std::move(p));
    return *this;
}

ShapeRenderer& ShapeRenderer::AddLine(Vec2 a, Vec2 b, float width, Color c) {
    ShapePart p;
    p.kind = ShapePart::Kind::Line;
    p.points = {a, b};
    p.width = width;
    p.color = c;
    parts.push_back(std::move(p));
    return *this;
}

ShapeRenderer& ShapeRenderer::AddGradient(Vec2 min, Vec2 max, Color bottom, Color top) {
    ShapePart p;
    p.kind = ShapePart::Kind::Gradient;
    p.min = min;
    p.max = max;
    p.color = bottom;
    p.color2 = top;
    parts.push_back(std::move(p));
    return *this;
}

// The cache is keyed by the number of parts, so adding a part refreshes it by itself. A part
// edited in place leaves the count as it was and needs PartsChanged.
Bounds ShapeRenderer::LocalBounds() const {
    if (boundsParts_ != parts.size()) {
        localBounds_ = ComputeLocalBounds();
        boundsParts_ = parts.size();
    }
    return localBounds_;
}

void ShapeRenderer::PartsChanged() {
    // A count that parts.size() cannot reach, so the next LocalBounds computes afresh.
    boundsParts_ = static_cast<std::size_t>(-1);
    // New bounds matter to the scene's index just as a move does, so the same notice is sent.
    if (IsAttached()) OnPoseChanged();
}

Bounds ShapeRenderer::ComputeLocalBounds() const {
    BoundsBuilder bb;
    for (const ShapePart& p : parts) {
        switch (p.kind) {
            case ShapePart::Kind::Polygon:
                for (Vec2 v : p.points) bb.Add(v);
                break;
            case ShapePart::Kind::Circle: {
                float r = std::fabs(p.radii.x);
                bb.Add(p.centre, r, r);
                break;
            }
            case ShapePart::Kind::Ellipse: {
                float r = p.rotation * kDegToRad;
                float c = std::cos(r), s = std::sin(r);
                float a = p.radii.x, b = p.radii.y;
                // Half the width and height of the box around a turned ellipse. Radii 20 and 10
                // turned by 30 degrees give sqrt(325), about 18.0, and sqrt(175), about 13.2.
                bb.Add(p.centre, std::sqrt(a * a * c * c + b * b * s * s), std::sqrt(a * a * s * s + b * b * c * c));
                break;
            }
            case ShapePart::Kind::Line: {
                float h = std::fabs(p.width) * 0.5f;
                // Padding both axes by half the width is enough for a line in whatever direction.
                for (Vec2 v : p.points) bb.Add(v, h, h);
                break;
            }
            case ShapePart::Kind::Gradient:
                bb.Add(p.min);
                bb.Add(p.max);
                break;
        }
    }
    return bb.b;
}

Bounds ShapeRenderer::WorldBounds() const {
    Affine m = WorldAffine(GetTransform());
    Bounds local = LocalBounds();
    if (IsEmpty(local)) return {m.o, m.o};  // nothing to draw: a point that culls like any other
    // A turn can make a different corner the outermost one, so all four are mapped. The box may be
    // larger than the shape but still encloses it.
    BoundsBuilder bb;
    bb.Add(m(local.min));
    bb.Add(m({local.max.x, local.min.y}));
    bb.Add(m(local.max));
    bb.Add(m({local.min.x, local.max.y}));
    return bb.b;
}

void ShapeRenderer::Draw(DrawContext& ctx) const {
    Affine m = WorldAffine(GetTransform());
    // Pixels per local unit along the more stretched axis, for choosing curve segments. The floor
    // avoids dividing by zero.
    float pxPerLocal = m.MaxScale() / std::max(ctx.UnitsPerPixel(), 1e-6f);
    // Parts are drawn in the order they were added, so later ones cover earlier ones.
    for (const ShapePart& p : parts) {
        Color c = Mul(p.color, tint);
        switch (p.kind) {
            case ShapePart::Kind::Polygon: {
                if (p.points.size() < 3 || c.a <= 0) break;
                std::vector<Vec2>& world = MappedScratch();
                world.clear();
                for (Vec2 v : p.points) world.push_back(m(v));
                ctx.ConvexPolygon(world.data(), world.size(), c);
                break;
            }
            case ShapePart::Kind::Circle:
            case ShapePart::Kind::Ellipse: {
                if (c.a <= 0) break;
                // A circle takes its radius from radii.x alone, as ComputeLocalBounds does.
                Vec2 radii = p.kind == ShapePart::Kind::Circle ? Vec2{p.radii.x, p.radii.x} : p.radii;
                float rot = p.kind == ShapePart::Kind::Circle ? 0.0f : p.rotation;
                int segments = SegmentsFor(std::max(std::fabs(radii.x), std::fabs(radii.y)) * pxPerLocal);
                // The outline is built in local space and mapped point by point, so an uneven
                // scale correctly turns a circle into an ellipse.
                FillEllipse(ctx, p.centre, radii, rot, c, segments, m);
                break;
            }
            case ShapePart::Kind::Line: {
                if (p.points.size() < 2 || c.a <= 0) break;
                // The width is measured in the object's space, like the end points.
                Vec2 a = p.points[0], b = p.points[1];
                Vec2 d = (b - a).Normalized();
                if (d == Vec2{}) break;
                Vec2 n = Vec2{-d.y, d.x} * (p.width * 0.5f);
                ctx.Quad(m(a - n), m(b - n), m(b + n), m(a + n), c, c, c, c);
                break;
            }
            case ShapePart::Kind::Gradient: {
                Color bottom = c, top = Mul(p.color2, tint);
                // Skipped only when both ends are invisible, since a fade from or to full
                // transparency still shows.
                if (bottom.a <= 0 && top.a <= 0) break;
                ctx.Quad(m(p.min), m({p.max.x, p.min.y}), m(p.max), m({p.min.x, p.max.y}), bottom, bottom, top, top);
                break;
            }
        }
    }
}

// ------------------------------------------------------------------------------------------------
// LineRenderer

namespace {

// Calls f(worldPoint) for each point of the line.
template <class F>
void ForEachWorldPoint(const LineRenderer& line, F f) {
    if (line.useWorldSpace) {
        for (const Vec3& p : line.points) f(p.xy());
        return;
    }
    Affine m = WorldAffine(line.GetTransform());
    for (const Vec3& p : line.points) f(m(p.xy()));
}

}  // namespace

Bounds LineRenderer::WorldBounds() const {
    BoundsBuilder bb;
    float h = std::fabs(width) * 0.5f;
    ForEachWorldPoint(*this, [&](Vec2 p) { bb.Add(p, h, h); });
    if (!bb.any) {
        // A line without points still needs a place for culling: the object's own position.
        Vec2 o = GetTransform().Position().xy();
        return {o, o};
    }
    return bb.b;
}

void LineRenderer::Draw(DrawContext& ctx) const {
    if (points.size() < 2 || width <= 0) return;
    // Without a material the line is plain white, and the stripe's zero alpha turns stripes off.
    Color color = material ? material->color : Color{1, 1, 1, 1};
    Color stripe = material ? material->stripe : Color{1, 1, 1, 0};
    float ppu = 1.0f / std::max(ctx.UnitsPerPixel(), 1e-6f);
    bool joins = width * ppu > 2.0f;  // thinner than two pixels, the joints don't show
    int jointSegments = SegmentsFor(width * 0.5f * ppu);

    bool havePrev = false;
    Vec2 prev{};
    std::size_t index = 0;
    float along = 0;  // distance from the first point, for the stripes
    // Stripes as long as the line is wide, with gaps of the same length.
    float period = 2.0f * width;
    ForEachWorldPoint(*this, [&](Vec2 p) {
        if (havePrev) {
            if (color.a > 0) {
                ctx.Line(prev, p, width, color);
                // Two square-ended segments leave a wedge open on the outside of a bend; a disc as
                // wide as the line fills it. The first and last points get none.
                if (joins && index + 1 < points.size()) {
                    FillEllipse(ctx, p, {width * 0.5f, width * 0.5f}, 0, color, jointSegments,
                                [](Vec2 v) { return v; });
                }
            }
            float len = (p - prev).Length();
            // Stripes narrower than a pixel would not show (and could number in the millions).
            if (stripe.a > 0 && len > 0 && width * ppu >= 1.0f) {
                Vec2 dir = (p - prev) / len;
                // Dashes start at every multiple of `period` along the whole line; counted in
                // whole dashes (in double) so that a long line cannot stall the loop.
                double start = along, end = static_cast<double>(along) + len;
                // Numbers the dashes that can touch this segment. With width 2 the period is 4; a
                // segment from 5 to 11 gives k0 = 1 and k1 = 3, so dash 1 is cut to 5..6 and dash
                // 2 covers 8..10.
                auto k0 = static_cast<long long>(std::floor(start / period));
                auto k1 = static_cast<long long>(std::ceil(end / period));
                for (long long k = k0; k < k1 && k - k0 < 100000; ++k) {
                    // Clipping to the segment lets a dash that spans a bend go on in the next
                    // segment, since both measure from the line's start.
                    double a = std::max(static_cast<double>(k) * period, start);
                    double b = std::min(static_cast<double>(k) * period + width, end);
                    if (b > a)
                        ctx.Line(prev + dir * static_cast<float>(a - start), prev + dir * static_cast<float>(b - start),
                                 width, stripe);
                }
            }
            along += len;
        }
        prev = p;
        havePrev = true;
        ++index;
    });
}

// ------------------------------------------------------------------------------------------------
// ParticleSystem

void ParticleSystem::SetParticles(std::vector<Particle> particles) {
    // Sorted by height so that Draw can find the visible band by binary search. The stable sort
    // keeps the given order, and so the drawing order, among particles of equal height.
    fixed_ = std::move(particles);
    std::stable_sort(fixed_.begin(), fixed_.end(),
                     [](const Particle& a, const Particle& b) { return a.position.y < b.position.y; });
    BoundsBuilder bb;
    fixedMaxSize_ = 0;
    for (const Particle& p : fixed_) {
        float h = std::fabs(p.size) * 0.5f;
        bb.Add(p.position, h, h);
        fixedMaxSize_ = std::max(fixedMaxSize_, std::fabs(p.size));
    }
    fixedBounds_ = bb.b;
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Nothing is alive and nothing will be born; the saved fraction is dropped so that it cannot
    // add to a later start.
    if (!emitting && live_.empty()) {
        emitCarry_ = 0;
        return;
    }
    BoundsBuilder bb;
    // Sets colour and size from the share of life used up, then adds the particle to the new
    // bounds. Call it after the position is final, or the bounds would hold the old place.
    auto age = [&](Particle& p) {
        float t = p.lifetime > 0 ? Clamp01(p.life / p.lifetime) : 1.0f;
        p.color = Color::Lerp(startColor, endColor, t);
        p.size = startSize + (endSize - startSize) * t;
        float h = std::fabs(p.size) * 0.5f;
        bb.Add(p.position, h, h);
    };

    // Closes the gaps left by dead particles in place. kept is never ahead of i, so no unread
    // particle is overwritten, and the order stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < live_.size(); ++i) {
        Particle p = live_[i];
        p.life += dt;
        if (p.life >= p.lifetime) continue;
        p.position += p.velocity * dt;
        age(p);
        live_[kept++] = p;
    }
    live_.resize(kept);

    if (emitting && rate > 0 && lifetime > 0) {
        // Carries fractions of a birth between steps: at rate 30 and dt 0.05 the first step makes
        // 1.5, so one is born and 0.5 waits, and the next step has about 2.
        emitCarry_ += rate * dt;
        // A stall must not flood the screen: no more than one lifetime's worth at once.
        int n = static_cast<int>(std::min(emitCarry_, rate * lifetime + 1.0f));
        // Takes off the whole part, including births the cap above refused, so they are not made
        // up for later.
        emitCarry_ -= std::floor(emitCarry_);
        if (n > 0) {
            Vec2 origin = GetTransform().Position().xy();
            float baseRot = GetTransform().Rotation();
            float halfSpread = std::fabs(spread);
            for (int i = 0; i < n; ++i) {
                // spread is the largest turn to either side: 10 means from -10 to +10 degrees
                // around the object's rotation.
                float angle = (baseRot + Random::Range(-halfSpread, halfSpread)) * kDegToRad;
                float c = std::cos(angle), s = std::sin(angle);
                Particle p;
                p.velocity = {c * emitVelocity.x - s * emitVelocity.y, s * emitVelocity.x + c * emitVelocity.y};
                // Births are spread over the step so that a moving rocket leaves a stream, not clumps.
                float born = dt * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
                // A particle starts with the age it would have by the end of the step, and its
                // position below is advanced to match. With dt 0.1 and two births the ages are
                // 0.025 and 0.075.
                p.life = born;
                p.lifetime = lifetime;
                // In a step longer than the lifetime, some would already be dead.
                if (p.life >= p.lifetime) continue;
                p.position = origin + p.velocity * born;
                age(p);
                live_.push_back(p);
            }
        }
    }
    liveBounds_ = bb.b;
}

Bounds ParticleSystem::WorldBounds() const {
    BoundsBuilder bb;
    bb.Add(fixedBounds_);
    // Simulate may return early without refreshing liveBounds_, so it counts only while something
    // is alive.
    if (!live_.empty()) bb.Add(liveBounds_);
    if (!bb.any) {
        Vec2 o = GetTransform().Position().xy();
        return {o, o};
    }
    return bb.b;
}

void ParticleSystem::Draw(DrawContext& ctx) const {
    lastDrawn_ = 0;
    const Bounds view = ctx.View();
    Color tintColor = material ? material->color : Color{1, 1, 1, 1};
    if (!fixed_.empty()) {
        float h = fixedMaxSize_ * 0.5f;
        // The search goes by centres, so the view is widened by half the largest size: with a view
        // from y = 0 and a largest size of 4 it starts at -2, and a particle reaching in from
        // below is kept.
        float lowY = view.min.y - h, highY = view.max.y + h;
        float lowX = view.min.x - h, highX = view.max.x + h;
        auto it = std::lower_bound(fixed_.begin(), fixed_.end(), lowY,
                                   [](const Particle& p, float y) { return p.position.y < y; });
        for (; it != fixed_.end() && it->position.y <= highY; ++it) {
            if (it->position.x < lowX || it->position.x > highX) continue;
            Color c = Mul(it->color, tintColor);
            if (c.a <= 0) continue;
            ctx.Point(it->position, it->size, c);
            ++lastDrawn_;
        }
    }
    // Live particles are in no order of height, so each is tested by its own size.
    for (const Particle& p : live_) {
        float h = std::fabs(p.size) * 0.5f;
        if (p.position.x + h < view.min.x || p.position.x - h > view.max.x || p.position.y + h < view.min.y ||
            p.position.y - h > view.max.y)
            continue;
        Color c = Mul(p.color, tintColor);
        if (c.a <= 0) continue;
        ctx.Point(p.position, p.size, c);
        ++lastDrawn_;
    }
}

// ------------------------------------------------------------------------------------------------
// TextMesh

Bounds TextMesh::WorldBounds() const {
    Vec2 pos = GetTransform().Position().xy();
    if (text.empty()) return {pos, pos};
    float h = height * std::fabs(GetTransform().LossyScale().y);
    // An estimate of the width with a margin: culling may keep a label a little too long, never
    // drop one that shows.
    float w = kAverageAdvance * h * static_cast<float>(CodePoints(text)) * 1.25f + h;
    // w already includes a margin of h. Ten characters at h = 10 give 0.62 * 10 * 10 * 1.25 + 10 =
    // 87.5, so left-aligned text at x = 0 gets a box from -5 to 82.5.
    float left = align == TextAlign::Left ? pos.x - h * 0.5f : align == TextAlign::Right ? pos.x - w : pos.x - w * 0.5f;
    return {{left, pos.y - h * 0.5f}, {left + w, pos.y + h * 1.25f}};
}

void TextMesh::Draw(DrawContext& ctx) const {
    if (text.empty() || color.a <= 0) return;
    // The same height as in WorldBounds; the absolute value keeps text upright in size under a
    // mirroring scale.
    float h = height * std::fabs(GetTransform().LossyScale().y);
    Vec2 at = GetTransform().Position().xy();
    if (outline.a > 0) {
        // At least a pixel wide at any zoom.
        float e = std::max(h * 0.06f, ctx.UnitsPerPixel());
        // Four copies shifted diagonally form the rim; the text itself must come last to lie on
        // top of them.
        for (Vec2 n : {Vec2{-e, -e}, Vec2{e, -e}, Vec2{-e, e}, Vec2{e, e}}) ctx.Text(text, at + n, h, outline, align);
    }
    ctx.Text(text, at, h, color, align);
}

}  // namespace eng
