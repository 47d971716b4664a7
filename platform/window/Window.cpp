#include "platform/window/Window.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/render/Interpolation.h"
#include "platform/render/sdl/SdlRenderer.h"
#include "platform/replay/Recorder.h"
#include "platform/replay/Replayer.h"
#include "platform/replay/RunEvents.h"
#include "platform/scene/SceneDirector.h"
#include "platform/services/GameServices.h"
#include "platform/window/FramePacer.h"
#include "platform/window/Fullscreen.h"
#include "platform/window/Gamepads.h"
#include "platform/window/OutsideEnds.h"

namespace eng {
namespace {

// A frame rate of -1 asks for the usual pace: 60 frames a second, the rate the game's fixed
// physics step (1/60 s) is made for.
constexpr int kDefaultFrameRate = 60;

// When the program started (near enough: before main, as this file's statics are made), for the
// log line that says how long the first frame took to show.
const Uint64 kStartTicks = SDL_GetPerformanceCounter();

// The log writes to stderr as well: one line says what went wrong and SDL's reason.
void Fail(const std::string& what) { Log::Write(what + ": " + SDL_GetError()); }

// How frames reach the window.
enum class DrawPath {
    Gpu,      // an accelerated renderer draws the triangles and texts
    Surface,  // the engine's rasteriser fills the window's own surface
    Texture,  // the engine's rasteriser fills a picture that a (software) renderer shows
};

// Where frames go: a GPU renderer when there is one, else the window's own surface, which the
// engine's rasteriser fills (SDL's software renderer would be several times slower), or, where the
// window has no surface, a streaming texture of a renderer that the rasteriser fills.
struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    DrawPath path = DrawPath::Gpu;
    SDL_Surface* canvas = nullptr;   // when the window's surface is not 32-bit RGB, or a texture shows it
    SDL_Texture* texture = nullptr;  // the texture path: what shows the canvas
    int pixelW = 0, pixelH = 0;
    float pointToPixelX = 1, pointToPixelY = 1;

    Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen() {
        if (texture) SDL_DestroyTexture(texture);
        if (canvas) SDL_FreeSurface(canvas);
    }

    // A canvas of the given size (null when it cannot be made).
    SDL_Surface* Canvas(int w, int h) {
        if (!canvas || canvas->w != w || canvas->h != h) {
            if (canvas) SDL_FreeSurface(canvas);
            canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        }
        return canvas;
    }

    // The surface to draw into on the rasteriser's paths (null when there is none).
    SDL_Surface* Target() {
        if (path == DrawPath::Texture) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer, &w, &h);
            if (w <= 0 || h <= 0) return nullptr;
            if (!texture || !canvas || canvas->w != w || canvas->h != h) {
                if (texture) SDL_DestroyTexture(texture);
                texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
                if (!texture) return nullptr;
            }
            return Canvas(w, h);
        }
        SDL_Surface* ws = SDL_GetWindowSurface(window);
        if (!ws) return nullptr;
        if (SdlRenderer::CanDrawInto(ws)) return ws;
        return Canvas(ws->w, ws->h);
    }

    // A replay keeps the recorded screen size (the window is asked to take it) and the window does
    // not set it.
    bool followWindow = true;

    void Refresh(SceneDirector& director, SdlRenderer* drawer) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        if (path == DrawPath::Gpu) {
            SDL_GetRendererOutputSize(renderer, &pixelW, &pixelH);
            if (drawer) drawer->Invalidate();
        } else {
            SDL_Surface* t = Target();
            pixelW = t ? t->w : ww;
            pixelH = t ? t->h : wh;
            if (drawer) {
                drawer->SetTarget(t);
                drawer->Invalidate();
            }
        }
        // On a high-density display a point covers several pixels; the game works in pixels.
        pointToPixelX = ww > 0 ? static_cast<float>(pixelW) / static_cast<float>(ww) : 1.0f;
        pointToPixelY = wh > 0 ? static_cast<float>(pixelH) / static_cast<float>(wh) : 1.0f;
        // A resized window is a change of the screen's resolution, which the game's canvases watch.
        if (followWindow) director.SetScreenSize(pixelW, pixelH);
    }

    void Present() {
        if (path == DrawPath::Gpu) {
            SDL_RenderPresent(renderer);
            return;
        }
        if (path == DrawPath::Texture) {
            if (texture && canvas) {
                SDL_UpdateTexture(texture, nullptr, canvas->pixels, canvas->pitch);
                SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            }
            SDL_RenderPresent(renderer);
            return;
        }
        if (canvas) {
            if (SDL_Surface* ws = SDL_GetWindowSurface(window)) SDL_BlitSurface(canvas, nullptr, ws, nullptr);
        }
        SDL_UpdateWindowSurface(window);
    }

    // Window points (y down) to screen pixels (y up).
    Vec2 FromPoints(int x, int y) const {
        return {static_cast<float>(x) * pointToPixelX,
                static_cast<float>(pixelH) - static_cast<float>(y) * pointToPixelY};
    }
    // Touch positions come as fractions of the window (y down).
    Vec2 FromFraction(float x, float y) const {
        return {x * static_cast<float>(pixelW), (1.0f - y) * static_cast<float>(pixelH)};
    }
};

int TouchId(SDL_FingerID id) { return static_cast<int>(id & 0x7fffffff); }

// The keys the game listens to; the others are ignored.
std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;  // a phone's back key
        case SDLK_p: return Key::P;
        case SDLK_F11: return Key::F11;
        default: return std::nullopt;
    }
}
// How smooth the run was, told in one log line at its end: the longest time between two frames on
// the screen, over the whole run and since the player last pressed anything (or a new scene came),
// and how many frames showed the same moment again while something moved.
class FrameTiming {
public:
    // A frame that showed nothing new and was not presented: the time until the next one shown is
    // the screen standing still, not a hitch.
    void Unchanged() {
        ++unchanged_;
        last_ = 0;
    }
    void Shown(double displayTime, bool moving) {
        Uint64 now = SDL_GetPerformanceCounter();
        if (last_ != 0) {
            double ms = static_cast<double>(now - last_) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
            if (ms > longest_) {
                longest_ = ms;
                longestAt_ = frames_;
            }
            calmLongest_ = ms > calmLongest_ ? ms : calmLongest_;
            if (ms > kLongFrameMs) {
                ++longFrames_;
                ++calmLong_;
            }
            if (moving && displayTime == lastTime_ && repeats_++ == 0) firstRepeatAt_ = frames_;
        }
        last_ = now;
        lastTime_ = displayTime;
        ++frames_;
        ++calmFrames_;
        if (settle_ > 0 && --settle_ == 0) Restart();
    }
    // A press or a new scene: what it sets off takes a few frames; after those, timed afresh.
    void Restart(int afterFrames = 0) {
        if (afterFrames > 0) {
            settle_ = afterFrames;
            return;
        }
        calmLongest_ = 0;
        calmFrames_ = 0;
        calmLong_ = 0;
    }
    void Report() const {
        char line[320];
        std::snprintf(
            line, sizeof line,
            "window: %ld frames shown, %ld unchanged and not shown; longest %.1f ms between two shown in a row (at "
            "frame %ld), %ld over %.0f ms; since the last press %ld frames, longest %.1f ms, %ld over; %ld repeated a "
            "moment "
            "while moving (the first at frame %ld)",
            frames_, unchanged_, longest_, longestAt_, longFrames_, kLongFrameMs, calmFrames_, calmLongest_, calmLong_,
            repeats_, firstRepeatAt_);
        Log::Write(line);
    }

private:
    // A gap this long is a visible hitch at 60 Hz (a frame shown late by more than its own period).
    static constexpr double kLongFrameMs = 20;
    Uint64 last_ = 0;
    double lastTime_ = -1, longest_ = 0, calmLongest_ = 0;
    long frames_ = 0, repeats_ = 0, calmFrames_ = 0, longestAt_ = 0, longFrames_ = 0, firstRepeatAt_ = -1;
    long unchanged_ = 0, calmLong_ = 0;
    int settle_ = 0;
};

// Keeps a replay at the recorded run's pace: a frame is shown once the recorded time steps up to it
// have passed since the replay began, so that a frame drawn late is caught up by the next ones. A
// long stall (the game scene loading, which the recorded run did while it drew) is not rushed after.
// It waits as the frame pacer does: an absolute sleep and a short spin.
class ReplayPacer {
public:
    void Wait(double dt) {
        const double t = FramePacer::Now();
        if (start_ == 0) start_ = t;
        played_ += dt;
        const double late = t - (start_ + played_);
        if (late > kLongestCatchUp) start_ += late;
        waiter_.WaitUntil(start_ + played_);
    }

private:
    static constexpr double kLongestCatchUp = 0.25;  // seconds
    double start_ = 0, played_ = 0;
    FramePacer waiter_;
};

// The SDL side of a run: start-up and shut-down of the display, in one place, so that every early
// return leaves SDL as it found it.
struct Display {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    DrawPath path = DrawPath::Gpu;
    bool vsyncOn = false;

    Display() = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ~Display() {
        Audio::CloseDevice();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        outside_ends::BeforeSdlQuit();
        SDL_Quit();
        outside_ends::Uninstall();
    }

    // False (with a log line) when there is no screen to show the game on.
    bool Open(const WindowOptions& options) {
        // Touches are touches and the mouse is the mouse: no synthetic copies of one as the other,
        // or a tap would press twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // The window's surface, where the rasteriser draws, is the system's own (shared memory on
        // X11), not a texture of a GL renderer made for it: without a GPU that renderer draws in
        // software on a dozen threads of its own, and costs more than the whole frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        NameTheApp(options);
        outside_ends::BeforeSdlInit();
        // Audio is started on its own, so that a machine without sound still shows the game.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Fail("cannot start the display (no screen? try SDL_VIDEODRIVER or the headless mode)");
            return false;
        }
        if (!HasRealScreen()) return false;
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            Fail("cannot open a window");
            return false;
        }
        SetIcon(options.icon);
        return ChoosePath(options);
    }

    // A renderer that draws on a GPU draws the frames; any other (SDL's software renderer, a GL
    // that runs on the processor) would be slower than the engine's own rasteriser, which then
    // fills the window's surface. One log line says which path draws, and why.
    bool ChoosePath(const WindowOptions& options) {
        std::string why;
        const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (asked && SDL_strcasecmp(asked, "software") == 0) {
            why = "SDL_RENDER_DRIVER asks for software";
        } else {
            Uint32 flags = SDL_RENDERER_ACCELERATED;
            if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
            renderer = SDL_CreateRenderer(window, -1, flags);
            if (!renderer) {
                why = std::string("no accelerated renderer: ") + SDL_GetError();
            } else {
                SDL_RendererInfo info{};
                SDL_GetRendererInfo(renderer, &info);
                const std::string gl = GlRenderer();
                why = SoftwareReason(info, gl);
                if (why.empty()) {
                    vsyncOn = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
                    path = DrawPath::Gpu;
                    Log::Write(std::string("draw: the renderer '") + info.name + "'" + (gl.empty() ? "" : " on " + gl) +
                               (vsyncOn ? ", paced by vsync" : ""));
                    return true;
                }
                SDL_DestroyRenderer(renderer);
                renderer = nullptr;
            }
        }
        if (SDL_GetWindowSurface(window)) {
            path = DrawPath::Surface;
            Log::Write("draw: the game's own rasteriser into the window's surface (" + why + ")");
            return true;
        }
        // No surface for this window: a renderer of any kind shows the rasteriser's picture.
        const std::string noSurface = SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) {
            Fail("cannot draw into the window (no surface: " + noSurface + ")");
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        path = DrawPath::Texture;
        Log::Write(std::string("draw: the game's own rasteriser through a texture of the renderer '") + info.name +
                   "' (" + why + "; no window surface: " + noSurface + ")");
        return true;
    }

    // What the GL context of a GL renderer runs on (empty for other renderers).
    static std::string GlRenderer() {
#if defined(_WIN32)
        return {};  // GL's calling convention differs there, and its renderers are the GPU's
#else
        if (!SDL_GL_GetCurrentContext()) return {};
        using GetString = const unsigned char* (*)(unsigned);
        auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned kGlRenderer = 0x1F01;
        const unsigned char* name = get ? get(kGlRenderer) : nullptr;
        return name ? reinterpret_cast<const char*>(name) : "";
#endif
    }

    // Why a renderer is not accelerated (empty when it is): SDL says so, or its GL is one of the
    // drivers that draw on the processor (Mesa's llvmpipe, softpipe and swrast, SwiftShader...).
    static std::string SoftwareReason(const SDL_RendererInfo& info, const std::string& gl) {
        const std::string name = std::string("the renderer '") + info.name + "'";
        if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.flags & SDL_RENDERER_ACCELERATED) == 0)
            return name + " draws in software";
        std::string lower = gl;
        for (char& c : lower) c = static_cast<char>(SDL_tolower(static_cast<unsigned char>(c)));
        for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader", "lavapipe"})
            if (lower.find(soft) != std::string::npos) return name + " runs on " + gl + ", in software";
        return {};
    }

    // Before the video starts: the window's class (X11) and app id (Wayland) are read when it opens.
    // A name the player set in the environment wins.
    static void NameTheApp(const WindowOptions& options) {
        if (options.appId.empty()) return;
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.appId.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.appId.c_str(), 0);
        SDL_SetHint(SDL_HINT_APP_NAME, options.appId.c_str());
        // The sound server lists the game by its title.
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, options.title.c_str());
    }

    void SetIcon(const RgbaImage& icon) {
        if (icon.width <= 0 || icon.pixels.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) return;
        // SDL only reads the pixels: the surface borrows them for the call.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.pixels.data()), icon.width,
                                                            icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!s) {
            Fail("cannot make the window's icon");
            return;
        }
        SDL_SetWindowIcon(window, s);
        SDL_FreeSurface(s);
    }

    // With no screen SDL may fall back to a driver that shows nothing; a player would see a game
    // that seems to hang. Unless asked for by name, say so and stop.
    static bool HasRealScreen() {
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (!asked || !*asked) &&
            (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
             SDL_strcmp(driver, "evdev") == 0)) {
            Log::Write(std::string("no screen found (only the '") + driver +
                       "' video driver); run with a display, or use --headless --script FILE");
            return false;
        }
        Log::Write(std::string("display: ") + (driver ? driver : "?"));
        return true;
    }
};

// One run of the scene in an open window: input, step and present, one frame at a time.
class WindowLoop {
public:
    WindowLoop(SceneDirector& director, Display& display, const WindowOptions& options,
               const std::function<bool(InputCollector&)>& beforeFrame)
        : director_(director), display_(display), options_(options), beforeFrame_(beforeFrame) {
        screen_.window = display.window;
        screen_.renderer = display.renderer;
        screen_.path = display.path;
        screen_.followWindow = options.replay == nullptr;
        drawer_ = MakeDrawer();
        Refresh();
        pads_.Start();
    }
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;
    ~WindowLoop() { WaitForAudio(); }

    void Run() {
        // A display that goes away and a hang-up end the run as a close does. When the connection
        // itself is lost the loop cannot go on even to its end: the game saves in the handler.
        outside_ends::Install(display_.window, [this] { SaveBeforeALostEnd(); });
        while (Frame()) {
        }
        Finish();
    }

    // One pass of the loop: input, then (unless the game is in the background) one step and one
    // presented frame. False when the run ends.
    bool Frame() {
        CollectInput();
        if (quit_ || outside_ends::CloseAsked()) return false;
        if (options_.replay) {
            if (!options_.replay->PlayFrame()) return false;
            FollowReplayedSize();
        } else {
            if (background_) return true;
            if (!Step()) return false;
        }
        Present();
        return options_.maxFrames <= 0 || ++frames_ < options_.maxFrames;
    }

    // The end of a run, however it ends.
    void Finish() {
        timing_.Report();
        Log::Write(pacer_.Report());
        // However the run ends, the game gets its pause, where it saves (once: in the background
        // it has had it already, and nothing has run since). A replay's ending is in its recording.
        if (!background_ && !options_.replay) {
            scene().SendAppPaused(true);
            if (recorder()) recorder()->AppPaused(true);
        }
        if (background_) Audio::SetPaused(audioWasPaused_);
        WaitForAudio();
    }

private:
    void SaveBeforeALostEnd() {
        if (options_.replay) return;  // a replay keeps nothing
        if (!background_) scene().SendAppPaused(true);
        // Reports still queued for their file would be lost with the process; so would the end of
        // the run's recording.
        GameServices::Client().Flush();
        if (recorder()) {
            if (!background_) recorder()->AppPaused(true);
            recorder()->Close();
        }
    }

    std::unique_ptr<SdlRenderer> MakeDrawer() {
        mustShow_ = true;
        return display_.path == DrawPath::Gpu ? std::make_unique<SdlRenderer>(display_.renderer)
                                              : std::make_unique<SdlRenderer>(screen_.Target());
    }

    replay::Recorder* recorder() const { return options_.recorder; }

    void Refresh() {
        screen_.Refresh(director_, drawer_.get());
        if (recorder()) recorder()->Resize(screen_.pixelW, screen_.pixelH);
    }

    // Asks the window for the size the recorded screen had, once for each size.
    void FollowReplayedSize() {
        const int w = scene().ScreenWidth(), h = scene().ScreenHeight();
        if (w == askedW_ && h == askedH_) return;
        askedW_ = w;
        askedH_ = h;
        const int pw = static_cast<int>(static_cast<float>(w) / screen_.pointToPixelX + 0.5f);
        const int ph = static_cast<int>(static_cast<float>(h) / screen_.pointToPixelY + 0.5f);
        SDL_SetWindowSize(screen_.window, pw, ph);
    }

    // While a recording plays, the player's input does not reach the game: Escape or closing the
    // window ends the replay.
    void HandleReplayEvent(const SDL_Event& ev) {
        if (ev.type == SDL_QUIT || (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE)) quit_ = true;
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Refresh();
        if (ev.type == SDL_WINDOWEVENT &&
            (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SHOWN))
            mustShow_ = true;
        if (ev.type == SDL_RENDER_DEVICE_RESET) ResetDrawer();
    }

    // The device's textures are gone: the text cache and the picture's texture start afresh.
    void ResetDrawer() {
        if (screen_.texture) SDL_DestroyTexture(screen_.texture);
        screen_.texture = nullptr;
        drawer_ = MakeDrawer();
        Refresh();
    }

    // Input: every waiting event becomes input for the next frame, or a change of the window.
    void CollectInput() {
        // In the background nothing runs (the game has paused and saved): wait for the window to
        // come back, without spinning. (A browser calls no frame while its page is hidden.)
#ifndef __EMSCRIPTEN__
        if (background_) SDL_WaitEventTimeout(nullptr, 100);
#endif
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (options_.replay)
                HandleReplayEvent(ev);
            else
                HandleEvent(ev);
        }
    }

    void HandleEvent(const SDL_Event& ev) {
        // The pad's Start, like Escape and P, reaches the game, whose pause menu closes an open
        // game-services screen first.
        if (pads_.Handle(ev, input_)) return;
        switch (ev.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_KEYDOWN: {
                // Every key reaches the game as a script's would: its pause menu closes an open
                // game-services screen first (a phone's back key is Escape).
                pressed_ = true;
                if (auto k = KeyOf(ev.key.keysym.sym)) input_.KeyDown(*k);
                break;
            }
            case SDL_KEYUP:
                if (auto k = KeyOf(ev.key.keysym.sym)) input_.KeyUp(*k);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID)
                    input_.PointerMove(screen_.FromPoints(ev.motion.x, ev.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    input_.PointerDown(screen_.FromPoints(ev.button.x, ev.button.y));
                pressed_ = true;
                timing_.Restart(kSettleFrames);
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    input_.PointerUp(screen_.FromPoints(ev.button.x, ev.button.y));
                timing_.Restart(kSettleFrames);
                break;
            case SDL_FINGERDOWN:
                pressed_ = true;
                input_.TouchBegin(TouchId(ev.tfinger.fingerId), screen_.FromFraction(ev.tfinger.x, ev.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                input_.TouchMove(TouchId(ev.tfinger.fingerId), screen_.FromFraction(ev.tfinger.x, ev.tfinger.y));
                break;
            case SDL_FINGERUP:
                input_.TouchEnd(TouchId(ev.tfinger.fingerId), screen_.FromFraction(ev.tfinger.x, ev.tfinger.y));
                break;
            case SDL_WINDOWEVENT: HandleWindowEvent(ev.window); break;
            case SDL_APP_WILLENTERBACKGROUND: EnterBackground(); break;
            case SDL_APP_DIDENTERFOREGROUND: LeaveBackground(); break;
            case SDL_RENDER_DEVICE_RESET: ResetDrawer(); break;
            case SDL_RENDER_TARGETS_RESET:
                // What was drawn into target textures is gone: the next frame is drawn whole.
                drawer_->Invalidate();
                mustShow_ = true;
                break;
            default: break;
        }
    }

    void HandleWindowEvent(const SDL_WindowEvent& ev) {
        switch (ev.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                Refresh();
                mustShow_ = true;
                break;
            // Uncovered, or shown again: the system may have lost what was on the screen.
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN: mustShow_ = true; break;
            // Keys let go while another window has the keyboard send no key-up here.
            case SDL_WINDOWEVENT_FOCUS_LOST:
                input_.ReleaseKeys();
                input_.ReleasePad();  // SDL sends no pad events to a window in the background
                scene().SendAppFocus(false);
                if (recorder()) recorder()->Focus(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                scene().SendAppFocus(true);
                if (recorder()) recorder()->Focus(true);
                break;
            case SDL_WINDOWEVENT_MINIMIZED: EnterBackground(); break;
            case SDL_WINDOWEVENT_RESTORED: LeaveBackground(); break;
            default: break;
        }
    }

    void EnterBackground() {
        if (background_) return;
        background_ = true;
        eng::EnterBackground(scene(), audioWasPaused_);
        if (recorder()) recorder()->Background(true);
    }

    void LeaveBackground() {
        if (!background_) return;
        background_ = false;
        eng::LeaveBackground(scene(), audioWasPaused_);
        if (recorder()) recorder()->Background(false);
        last_ = 0;  // the time away is not a frame
        mustShow_ = true;
    }

    // Step: one scene frame on the time since the last one. False when the host ends the run.
    bool Step() {
        frameStart_ = SDL_GetPerformanceCounter();
        double dt = last_ == 0 ? 1.0 / kDefaultFrameRate : static_cast<double>(frameStart_ - last_) / Frequency();
        last_ = frameStart_;
        if (beforeFrame_ && !beforeFrame_(input_)) return false;
        // A scene that has finished loading takes over before the frame.
        if (director_.Update() && recorder()) recorder()->SceneSwitch();
        const InputState input = input_.NextFrame();
        scene().RunFrame(dt, input);
        if (recorder()) recorder()->Frame(dt, scene().LastFrameSteps(), input);
        ApplyFullscreen();
        return true;
    }

    // The game's wish for the whole screen, applied between frames; the size change that follows
    // arrives as a window event.
    void ApplyFullscreen() {
        bool want = Fullscreen::Wanted();
        if (want == fullscreen_) return;
        if (SDL_SetWindowFullscreen(screen_.window, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Fail("cannot switch fullscreen");
            Fullscreen::Set(fullscreen_);
            if (recorder()) recorder()->Fullscreen(fullscreen_);
            return;
        }
        fullscreen_ = want;
    }

    // Present: draw (at the time the display shows, between the last two physics steps) and show,
    // unless the frame is exactly the one on the screen already, then wait for the next frame's
    // time (see FramePacer). The audio device opens once the first frame is on the screen: where
    // there is none, looking for it takes a good part of a second.
    void Present() {
        Scene& shown = scene();
        // Each scene draws between its physics steps; a scene the director has just made starts now.
        if (!shown.Interpolator()) shown.SetInterpolation(true);
        PoseInterpolator* between = shown.Interpolator();
        between->Apply(shown.DisplayTime());
        const bool drawn = drawer_->DrawScene(shown, true);
        between->Restore();
        const bool show = drawn || mustShow_;
        if (show) {
            if (!drawn) drawer_->Redraw();
            screen_.Present();
            mustShow_ = false;
            if (!firstShown_) {
                firstShown_ = true;
                char line[96];
                std::snprintf(line, sizeof line, "window: the first frame shown %.0f ms after start",
                              static_cast<double>(SDL_GetPerformanceCounter() - kStartTicks) * 1000.0 / Frequency());
                Log::Write(line);
            }
        }
        if (!audioOpened_ && AudioMayStart()) {
            // On a thread of its own (an SDL thread, whose own state SDL frees): the frames go on
            // while it looks. A failure is logged inside; the game then runs silent.
            audioOpening_ = SDL_CreateThread(
                [](void*) {
                    Audio::OpenDevice();
                    return 0;
                },
                "open audio", nullptr);
            if (!audioOpening_) Audio::OpenDevice();
            audioOpened_ = true;
        }
        if (&shown != shownScene_) timing_.Restart(kSettleFrames);
        shownScene_ = &shown;
        if (show)
            timing_.Shown(shown.DisplayTime(), between->Moving() > 0 && !shown.Paused());
        else
            timing_.Unchanged();
#ifdef __EMSCRIPTEN__
        return;  // the browser calls each frame at the display's refresh
#endif
        // A replay goes at the pace of the recorded frames.
        if (options_.replay) {
            replayPacer_.Wait(options_.replay->LastDt());
            return;
        }
        int fps = shown.TargetFrameRate() > 0 ? shown.TargetFrameRate() : kDefaultFrameRate;
        pacer_.Next(show, 1.0 / fps, display_.vsyncOn);
    }

    // While the screen is still, the loop waits here for input (or for the time to look again).
    static void WaitForInput(double seconds) {
        SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0 + 0.5)));
    }

    static double Frequency() { return static_cast<double>(SDL_GetPerformanceFrequency()); }

    // A browser lets a page make sound only after the player has pressed something on it; so the
    // device opens after the first press there. A desktop opens it once the first frame is shown.
    bool AudioMayStart() const {
#ifdef __EMSCRIPTEN__
        return pressed_;
#else
        return true;
#endif
    }

#ifdef __EMSCRIPTEN__
public:
    // A page that is hidden gets no more frames, and may be closed while hidden: the game must save
    // and pause while the browser's event is still being handled, not in a frame that may never
    // come. SDL calls this for every event as it is queued.
    static int WatchPage(void* self, SDL_Event* ev) {
        auto& loop = *static_cast<WindowLoop*>(self);
        if (ev->type == SDL_WINDOWEVENT && ev->window.event == SDL_WINDOWEVENT_HIDDEN) {
            loop.input_.ReleaseKeys();
            loop.scene().SendAppFocus(false);
            loop.EnterBackground();
        } else if (ev->type == SDL_WINDOWEVENT && ev->window.event == SDL_WINDOWEVENT_SHOWN) {
            loop.LeaveBackground();
        } else if (ev->type == SDL_APP_TERMINATING) {
            // The page is being closed or reloaded without having been hidden first.
            loop.EnterBackground();
        }
        return 1;
    }

private:
#endif

    void WaitForAudio() {
        if (audioOpening_) SDL_WaitThread(audioOpening_, nullptr);
        audioOpening_ = nullptr;
    }

    Scene& scene() { return director_.Current(); }

    SceneDirector& director_;
    Display& display_;
    const WindowOptions& options_;
    const std::function<bool(InputCollector&)>& beforeFrame_;
    Screen screen_;
    std::unique_ptr<SdlRenderer> drawer_;
    InputCollector input_;
    Gamepads pads_;
    Uint64 last_ = 0;
    Uint64 frameStart_ = 0;
    bool background_ = false;
    bool audioWasPaused_ = false;
    bool audioOpened_ = false;
    SDL_Thread* audioOpening_ = nullptr;  // waited for when the loop ends, before the device closes
    FramePacer pacer_{WaitForInput};
    ReplayPacer replayPacer_;
    FrameTiming timing_;
    bool mustShow_ = true;  // the screen needs a frame even if nothing changed
    bool firstShown_ = false;
    static constexpr int kSettleFrames = 30;  // half a second for what a press sets off
    const Scene* shownScene_ = nullptr;
    bool quit_ = false;
    bool pressed_ = false;  // the player has pressed a key, a button or the screen
    bool fullscreen_ = false;
    int frames_ = 0;
    int askedW_ = 0, askedH_ = 0;
};

}  // namespace

std::uint64_t FrameClockFrequency() { return SDL_GetPerformanceFrequency(); }

#ifdef __EMSCRIPTEN__

namespace {

// A run in a browser outlives the call that starts it: the browser calls its frames.
struct BrowserRun {
    WindowOptions options;
    std::function<bool(InputCollector&)> beforeFrame;
    Display display;
    std::unique_ptr<WindowLoop> loop;
};
std::unique_ptr<BrowserRun> g_browserRun;

// Each frame's start and end (performance.now(), ms) go to the page's `tobinFrames` (the last
// 7200, two minutes at 60 Hz), so that a test or a player's console can see how the frames went;
// `tobinFirstFrame` is when the first frame was shown.
void BrowserFrame() {
    if (!g_browserRun) return;
    const double start = emscripten_get_now();
    const bool goOn = g_browserRun->loop->Frame();
    // clang-format off
    EM_ASM({
        var frames = Module["tobinFrames"] || (Module["tobinFrames"] = []);
        if (frames.length >= 7200) frames.splice(0, 1200);
        frames.push([$0, performance.now()]);
        if (Module["tobinFirstFrame"] === undefined) Module["tobinFirstFrame"] = performance.now();
    }, start);
    // clang-format on
    if (goOn) return;
    g_browserRun->loop->Finish();
    emscripten_cancel_main_loop();
}

}  // namespace

// In a browser the page's frames are the browser's to call (at its display's refresh, and none while
// the page is hidden): this starts the run and returns at once. The director must outlive the page.
int RunWindow(SceneDirector& director, const WindowOptions& options,
              const std::function<bool(InputCollector&)>& beforeFrame) {
    g_browserRun = std::make_unique<BrowserRun>();
    BrowserRun& run = *g_browserRun;
    run.options = options;
    run.beforeFrame = beforeFrame;
    if (!run.display.Open(run.options)) {
        g_browserRun.reset();
        return 2;
    }
    run.loop = std::make_unique<WindowLoop>(director, run.display, run.options, run.beforeFrame);
    SDL_AddEventWatch(&WindowLoop::WatchPage, run.loop.get());
    emscripten_set_main_loop(BrowserFrame, 0, 0);
    return 0;
}

#else

int RunWindow(SceneDirector& director, const WindowOptions& options,
              const std::function<bool(InputCollector&)>& beforeFrame) {
    Display display;
    if (!display.Open(options)) return 2;
    WindowLoop(director, display, options, beforeFrame).Run();
    return 0;
}

#endif

}  // namespace eng

#ifndef __EMSCRIPTEN__
namespace eng {

// (Not in a browser, where the run would outlive this call's director.)
int RunWindow(Scene& scene, const WindowOptions& options, const std::function<bool(InputCollector&)>& beforeFrame) {
    SceneDirector director;
    director.Adopt(scene);
    return RunWindow(director, options, beforeFrame);
}

}  // namespace eng
#endif
