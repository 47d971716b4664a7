#pragma once
// A run's recording: what the game was given, frame by frame, so that a replay can run the same
// game again. It holds the input, never the state: a replay re-runs every frame.
//
// The file: the 8 bytes "TOBINREC", then blocks, each its payload's length and CRC-32 (four bytes
// each, low byte first) and the payload. The first block is the header (the build's version first,
// so that any later layout still says whose it is); the others hold records, whole records only.
// A block is written with one call, so a game that is killed or crashes leaves whole blocks; a
// recording without its end record was cut off there.
//
// The records, in the order things happened: between two frames, the window's and the script's
// events (each written after it took effect); during a frame, the values read from outside the
// game (the clock, what sign-in found); then the frame itself: its time step, the physics steps it
// ran and its input, as the change from the frame before. A run of identical frames is one record.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Bytes.h"
#include "platform/input/Input.h"
#include "platform/services/GameServices.h"
#include "platform/store/Store.h"

namespace eng::replay {

inline constexpr std::string_view kMagic = "TOBINREC";
// Limits of what a reader accepts. A recording is outside input: every count and size is checked
// against these before anything is made of it.
// A window's frame takes a few bytes: this is days of play without a break.
inline constexpr std::uintmax_t kMaxFileBytes = 128u << 20;
// More frames than any run plays (19 days at 60 a second): a repeat record claiming more is not one
// a run wrote, and would keep a replay busy for ever.
inline constexpr std::uint64_t kMaxFrames = 100'000'000;
inline constexpr std::uint32_t kMaxBlockBytes = 4u << 20;
inline constexpr std::size_t kMaxNameBytes = 256;          // a button's or slider's object name
inline constexpr std::size_t kMaxWordBytes = 4096;         // one word of a script command
inline constexpr std::size_t kMaxCommandWords = 64;        // as in a script
inline constexpr std::size_t kMaxPayloadBytes = 1u << 20;  // a value read from outside, a side track
inline constexpr std::size_t kMaxStoreEntries = 100000;
inline constexpr std::size_t kMaxLogLines = 1000;
inline constexpr int kMaxStepsPerFrame = 1000;  // the scene runs at most 20; a little room for change
inline constexpr double kMaxFrameSeconds = 1e6;
inline constexpr int kMaxScreenSide = 16384;

// What a replay needs before the first frame.
struct Header {
    std::string version;           // the build that made it; another build refuses it
    std::string kind;              // "window", "headless" or "autopilot"
    std::int64_t startedAt = 0;    // Unix seconds, for whoever reads it
    std::uint32_t seed = 0;        // the shared random generator's
    std::uint32_t cryptoSeed = 0;  // the generator behind the item kinds
    int screenW = 640, screenH = 1136;
    bool lockstep = false;                    // the loading screen moved on one step a frame (headless runs)
    bool gameClock = false;                   // the services' clock counted game time; else its reads are recorded
    bool servicesOffline = false;             // signed out on purpose
    std::uint64_t tickFrequency = 0;          // ticks a second of frame times kept as ticks (0: none)
    std::vector<KeyValueStore::Entry> store;  // the store as the run found it
    std::vector<std::string> startLog;        // the log lines written before the first frame
};

enum class Tag : std::uint8_t {
    End = 0,
    Frame = 1,
    Repeat = 2,        // more frames, each the same as the last one
    Resize = 3,        // the screen's size in pixels
    Focus = 4,         // the window gained or lost the keyboard
    AppPaused = 5,     // the app's pause hook (a script's pause and resume, the end of a run)
    Background = 6,    // the window was minimised or came back: the pause hook and the sound's pause
    CloseScreens = 7,  // a game-services screen closed by the window (written by recordings made when
                       // Escape and Start closed it there; now those keys reach the game's pause menu)
    SceneSwitch = 8,   // the loaded scene took over before this frame
    Click = 9,         // a script's click on a named UI object
    Slider = 10,       // a script's slider value
    Command = 11,      // a script's game command (set, place-mouse)
    Clock = 12,        // the clock the game services read
    SignIn = 13,       // what the game services' sign-in found
    Fullscreen = 14,   // the front end could not switch and put the wish back
    Outside = 15,      // a named value the game read from outside (the best flight's path)
    Side = 16,         // a named note for later runs (a flight's path), not replayed
};

// One decoded record. A frame's fields are whole, its changes already applied.
struct Record {
    Tag tag = Tag::End;
    double dt = 0;
    int steps = 0;
    InputState input;
    std::uint64_t count = 0;         // Repeat
    int w = 0, h = 0;                // Resize
    bool on = false;                 // Focus, AppPaused, Background, Fullscreen
    std::string name;                // Click, Slider; Outside's and Side's kind
    float value = 0;                 // Slider
    std::vector<std::string> words;  // Command
    std::int64_t clock = 0;
    std::string bytes;  // SignIn, Outside, Side
};

using SignInState = ServicesSignIn;
std::string EncodeSignIn(const SignInState& s);
bool DecodeSignIn(std::string_view bytes, SignInState& out);

// The block framing.
std::string Block(std::string_view payload);
std::string EncodeHeader(const Header& h);

// Reads a recording whole and checks its framing: the payloads of its blocks, in order.
struct Blocks {
    Header header;
    std::string records;                 // the record blocks' payloads one after another
    std::vector<std::size_t> blockEnds;  // where each record block ends in `records`
    bool cutOff = false;                 // whole blocks, but no end record
};
// False with `error` saying what is wrong, in the player's words. A recording of another build is
// refused on its version before anything else in it is read.
bool ReadRecording(const std::string& path, const std::string& ownVersion, Blocks& out, std::string& error);
// The same for a recording's bytes, named `path` in the messages.
bool ParseRecording(std::string_view data, const std::string& path, const std::string& ownVersion, Blocks& out,
                    std::string& error);

// Walks the records one at a time, turning frame changes into whole frames.
class RecordReader {
public:
    explicit RecordReader(std::string_view records, std::uint64_t tickFrequency)
        : in_(records), tickFrequency_(tickFrequency) {}
    // False at the end of the records, or on a malformed one (`error` says which).
    bool Next(Record& r, std::string& error);
    std::size_t Position() const { return in_.Position(); }

private:
    bool ReadFrame(Record& r);
    ByteReader in_;
    std::uint64_t tickFrequency_;
    double dt_ = 0;
    int steps_ = 0;
    InputState input_;
};

// One side note (Tag::Side) read back from a finished or running recording, by the place where
// its block starts. False unless that block is whole and holds a side note of `kind`.
bool ReadSideNote(const std::string& path, std::uint64_t offset, std::string_view kind, std::string& bytes);

}  // namespace eng::replay
