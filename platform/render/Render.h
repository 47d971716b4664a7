#pragma once
// What can be drawn. Art is made by code at start (shapes, gradients, outlines), so the game ships no
// image files. Renderables describe geometry in their object's local space; the renderer culls them
// to what a camera sees, sorts them and sends them to the screen in batches.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"

namespace eng {

class Camera;

// An axis-aligned box in world units, for culling.
struct Bounds {
    Vec2 min, max;
    bool Overlaps(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
    }
};

enum class TextAlign { Left, Center, Right };

// The width of one line of text `height` units tall, estimated from an average advance (a little
// over half the height per character), for where no font measures it.
float EstimateTextWidth(const std::string& text, float height);

// What the last drawn frame cost, for tests and the debug overlay.
struct DrawStats {
    int cameras = 0;
    int renderablesDrawn = 0;
    int renderablesCulled = 0;  // skipped: outside the view, hidden layer
    int uiElements = 0;         // graphics drawn on canvases
    int triangles = 0;
    int texts = 0;            // text draws
    int textsRasterised = 0;  // text draws that had to be rendered anew (not cached)
    int batches = 0;          // geometry submissions
};

// The drawing surface a renderable writes to while one camera draws. Coordinates are world units;
// the context maps them to pixels. Triangles of one colour run are batched by the renderer.
class DrawContext {
public:
    virtual ~DrawContext() = default;
    virtual const Camera& CurrentCamera() const = 0;
    virtual Bounds View() const = 0;  // what the camera sees, world units
    virtual void Triangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc) = 0;
    // Text with its baseline-centre at `pos`, `height` world units tall.
    virtual void Text(const std::string& text, Vec2 pos, float height, Color color, TextAlign align) = 0;
    // Points of light: squares `size` units wide, at least one pixel.
    virtual void Point(Vec2 pos, float size, Color color) = 0;
    // Bold text; a context without a bold face draws it regular.
    virtual void BoldText(const std::string& text, Vec2 pos, float height, Color color, TextAlign align) {
        Text(text, pos, height, color, align);
    }
    // The width of one line of text `height` units tall. Contexts with a font measure it; the
    // default is an estimate (a little over half the height per character).
    virtual float TextWidth(const std::string& text, float height, bool bold = false) const;
    // World units per screen pixel, to choose how finely curves are cut (1 where units are pixels).
    virtual float UnitsPerPixel() const { return 1.0f; }

    // A convex polygon of one colour, in either winding. The default cuts it into a fan of
    // triangles; a renderer may fill it row by row instead (much cheaper for small round things).
    virtual void ConvexPolygon(const Vec2* points, std::size_t count, Color color);

    // Helpers built on Triangle and ConvexPolygon. A quad is convex, its corners in order.
    void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color ca, Color cb, Color cc, Color cd);
    void Rect(Vec2 min, Vec2 max, Color color) {
        Quad(min, {max.x, min.y}, max, {min.x, max.y}, color, color, color, color);
    }
    void Polygon(const std::vector<Vec2>& convex, Color color);
    void Circle(Vec2 centre, float radius, Color color, int segments = 20);
    void Ellipse(Vec2 centre, Vec2 radii, float rotationDeg, Color color, int segments = 20);
    void Line(Vec2 a, Vec2 b, float width, Color color);
};

// A component that draws. Lower `sortingOrder` draws first; within one order, the cameras sit at
// z = -2 looking toward +z, so objects are drawn far (larger z) to near (smaller z), then in creation
// order.
class Renderable : public Component {
public:
    Renderable() = default;
    Renderable(const Renderable& o) : Component(o), sortingOrder(o.sortingOrder) {}
    int sortingOrder = 0;
    // World-space bounds for culling; an empty box (min > max) means "always draw".
    virtual Bounds WorldBounds() const = 0;
    virtual void Draw(DrawContext& ctx) const = 0;
    // True when the world bounds change only with the object's pose (not with the renderable's own
    // data from frame to frame): the culling index then keeps them until the object moves.
    virtual bool BoundsFollowTransform() const { return false; }

    // Overrides of these call the Renderable's own first: the culling index hears of the object
    // through them.
    void OnAttached() override;
    void OnDestroyed() override;
    void OnActiveChanged(bool active) override;
    void OnPoseChanged() override;

private:
    friend class RenderIndex;
    static constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;
    std::uint32_t indexId_ = kNoIndex;
};

// A primitive in the owner's local space.
struct ShapePart {
    enum class Kind { Polygon, Circle, Ellipse, Line, Gradient } kind = Kind::Polygon;
    std::vector<Vec2> points;  // polygon (convex) or line end points
    Vec2 centre{};             // circle, ellipse
    Vec2 radii{1, 1};          // circle uses radii.x
    float rotation = 0;        // ellipse, degrees
    float width = 1;           // line
    Color color{1, 1, 1, 1};
    Color color2{1, 1, 1, 1};  // gradient: bottom colour is `color`, top is `color2`
    Vec2 min{}, max{};         // gradient rectangle
};

// Vector art: a list of parts drawn in order with the object's world transform. The parts are
// fixed once it is drawn (adding parts is noticed; changing one in place needs PartsChanged).
class ShapeRenderer : public Renderable {
public:
    ShapeRenderer() = default;
    ShapeRenderer(const ShapeRenderer& o) : Renderable(o), parts(o.parts), tint(o.tint) {}
    ENG_CLONEABLE(ShapeRenderer)
    std::vector<ShapePart> parts;
    Color tint{1, 1, 1, 1};  // multiplies every part's colour

    ShapeRenderer& AddPolygon(std::vector<Vec2> pts, Color c);
    ShapeRenderer& AddCircle(Vec2 centre, float r, Color c);
    ShapeRenderer& AddEllipse(Vec2 centre, Vec2 radii, float rotation, Color c);
    ShapeRenderer& AddLine(Vec2 a, Vec2 b, float width, Color c);
    ShapeRenderer& AddGradient(Vec2 min, Vec2 max, Color bottom, Color top);

    Bounds WorldBounds() const override;
    void Draw(DrawContext& ctx) const override;
    bool BoundsFollowTransform() const override { return true; }
    void PartsChanged();

private:
    Bounds LocalBounds() const;
    Bounds ComputeLocalBounds() const;
    mutable Bounds localBounds_{{1, 1}, {0, 0}};
    mutable std::size_t boundsParts_ = static_cast<std::size_t>(-1);  // parts counted when cached
};

// A colour or a pattern that line renderers and particles are drawn with.
struct Material {
    std::string name;
    Color color{1, 1, 1, 1};
    Color stripe{1, 1, 1, 0};  // a second colour striped along a line (alpha 0: none)
};

// A polyline of points, in world space or in the owner's local space.
class LineRenderer : public Renderable {
public:
    ENG_CLONEABLE(LineRenderer)
    std::vector<Vec3> points;
    bool useWorldSpace = false;
    float width = 1;
    const Material* material = nullptr;

    void SetPosition(int index, Vec3 p) {
        if (index >= 0 && index < static_cast<int>(points.size())) points[index] = p;
    }
    Bounds WorldBounds() const override;
    void Draw(DrawContext& ctx) const override;
};

// Particles in world space. Either a fixed set handed over once (SetParticles) or an emitter that
// streams particles from the owner while `emitting` is set (rocket flames).
class ParticleSystem : public Renderable {
public:
    ENG_CLONEABLE(ParticleSystem)
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float size = 1;
        Color color{1, 1, 1, 1};
        float life = 0, lifetime = 1;
    };
    const Material* material = nullptr;  // multiplies particle colours
    // Emitter settings.
    bool emitting = false;
    float rate = 60;            // particles per second
    Vec2 emitVelocity{0, -40};  // local direction and speed
    float spread = 20;          // degrees either side
    float startSize = 2, endSize = 0.5f;
    float lifetime = 0.4f;
    Color startColor{1, 0.8f, 0.2f, 1}, endColor{1, 0.2f, 0, 0};

    // A fixed set, kept sorted for culling; it is never touched per frame.
    void SetParticles(std::vector<Particle> particles);
    const std::vector<Particle>& Particles() const { return fixed_; }
    // Advances the emitter by `dt` seconds (called by the engine's frame step for emitters).
    void Simulate(float dt);

    void OnAttached() override;
    // A hidden emitter lets go of its particles: shown again, it starts a fresh stream instead of
    // bringing back sparks frozen where it was hidden.
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnDestroyed() override;

    const std::vector<Particle>& LiveParticles() const { return live_; }

    Bounds WorldBounds() const override;
    void Draw(DrawContext& ctx) const override;
    // How many particles the last Draw sent to the screen (culling leaves the rest).
    std::size_t LastDrawnCount() const { return lastDrawn_; }

private:
    std::vector<Particle> fixed_;  // sorted by y
    Bounds fixedBounds_{{1, 1}, {0, 0}};
    float fixedMaxSize_ = 0;  // the widest fixed particle, to widen the culling window
    std::vector<Particle> live_;
    Bounds liveBounds_{{1, 1}, {0, 0}};
    float emitCarry_ = 0;
    mutable std::size_t lastDrawn_ = 0;
};

// Text drawn in the world (value labels).
class TextMesh : public Renderable {
public:
    ENG_CLONEABLE(TextMesh)
    std::string text;
    float height = 6;  // world units
    Color color{1, 1, 1, 1};
    // A dark edge around the letters (alpha 0: none), so that the text reads over white clouds.
    Color outline{0, 0, 0, 0};
    TextAlign align = TextAlign::Center;
    Bounds WorldBounds() const override;
    void Draw(DrawContext& ctx) const override;
};

}  // namespace eng
