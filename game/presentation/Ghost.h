#pragma once
// The ghost of the best flight of this game (the highest apex so far): during a flight a faint copy
// of the mouse flies that flight's path, second by second from the band's release, and where it is
// off the screen a marker at the nearest edge points to it with its height.
//
// The path is kept as the flight goes (15 points a second of flight). When a flight beats the best,
// its path goes into this run's recording as a note, and the recordings folder keeps where, so a
// later run of the same game finds it there. It is read only when first wanted, and the ghost's
// objects are made only when it first shows: switched off, the ghost costs nothing, and it never
// touches the game (no body, no shape that collides, nothing in the state dump).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Scene.h"

class Launch;
class Settings;
namespace eng {
class Camera;
class RectTransform;
class ShapeRenderer;
class TextMesh;
}  // namespace eng

struct GhostSample {
    float t = 0;  // seconds of flight
    float x = 0, y = 0;
    float rotation = 0;  // degrees
};

struct GhostFlight {
    float apex = 0;  // ft
    std::vector<GhostSample> samples;
};

// The note's form: times to the millisecond, positions to 1/16 ft, angles to 1/8 degree, each as
// the change from the point before. Decoding is defensive (the note is read from a file).
std::string EncodeGhostFlight(const GhostFlight& flight);
bool DecodeGhostFlight(std::string_view bytes, GhostFlight& out);
// Where the ghost is at `t` seconds of flight: between the two points around it, or at the last
// one once its flight is over. Not across the world's wrap (a jump of thousands of feet).
GhostSample GhostAt(const GhostFlight& flight, float t);

class Ghost : public eng::Behaviour {
public:
    static constexpr const char* kNoteKind = "best-flight";

    Ghost() { SkipHooks(kNoPhysicsStep | kNoFrameStep); }

    Launch* launch = nullptr;
    Settings* settings = nullptr;   // its switch
    eng::Camera* camera = nullptr;  // the flight camera, for the marker
    // The lowest of the flight's displays at the top of the screen and the highest at the bottom:
    // the marker stays between them.
    eng::RectTransform* topDisplays = nullptr;
    eng::RectTransform* bottomDisplays = nullptr;

    void LateFrameStep() override;

    // A new game: the best flight of the last one is forgotten (here and in the folder).
    static void ForgetBest();

    // For tests: the best flight known (after it was first wanted), and what shows.
    const std::optional<GhostFlight>& Best() const { return best_; }
    bool Shown() const;
    eng::SceneObject* Body() const { return body_; }
    eng::SceneObject* Marker() const { return marker_; }
    const eng::TextMesh* MarkerText() const { return markerText_; }

private:
    void BeginFlight();
    void Keep(GhostSample s);
    void EndFlight();
    // Reads the best flight once, when it is first wanted.
    void LoadBest();
    void MakeObjects();
    void ShowAt(float t);
    void Hide();

    bool flying_ = false;
    bool showing_ = false;
    GhostFlight flight_;
    float interval_ = 0;
    float nextSample_ = 0;
    bool loaded_ = false;
    int forgotten_ = 0;  // ForgetBest calls seen
    std::optional<GhostFlight> best_;
    eng::SceneObject* body_ = nullptr;
    eng::SceneObject* marker_ = nullptr;
    eng::SceneObject* arrow_ = nullptr;
    eng::SceneObject* label_ = nullptr;
    eng::TextMesh* markerText_ = nullptr;
};
