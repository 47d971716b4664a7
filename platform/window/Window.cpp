#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/render/Interpolation.h"
#include "platform/render/sdl/SdlRenderer.h"
#include "platform/scene/SceneDirector.h"
#include "platform/services/GameServices.h"
#include "platform/window/FramePacer.h"
#include "platform/window/Fullscreen.h"
#include "platform/window/Gamepads.h"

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
        director.SetScreenSize(pixelW, pixelH);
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
        SDL_Quit();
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
        drawer_ = MakeDrawer();
        screen_.Refresh(director_, drawer_.get());
        pads_.Start();
    }
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;
    ~WindowLoop() { WaitForAudio(); }

    void Run() {
        while (true) {
            CollectInput();
            if (quit_) break;
            if (background_) continue;
            if (!Step()) break;
            const bool shown = Present();
            if (options_.maxFrames > 0 && ++frames_ >= options_.maxFrames) break;
            int fps = scene().TargetFrameRate() > 0 ? scene().TargetFrameRate() : kDefaultFrameRate;
            pacer_.Next(shown, 1.0 / fps, display_.vsyncOn);
        }
        timing_.Report();
        Log::Write(pacer_.Report());
        // However the run ends, the game gets its pause, where it saves (once: in the background
        // it has had it already, and nothing has run since).
        if (!background_) scene().SendAppPaused(true);
        if (background_) Audio::SetPaused(audioWasPaused_);
        WaitForAudio();
    }

private:
    std::unique_ptr<SdlRenderer> MakeDrawer() {
        mustShow_ = true;
        return display_.path == DrawPath::Gpu ? std::make_unique<SdlRenderer>(display_.renderer)
                                              : std::make_unique<SdlRenderer>(screen_.Target());
    }

    // Input: every waiting event becomes input for the next frame, or a change of the window.
    void CollectInput() {
        // In the background nothing runs (the game has paused and saved): wait for the window to
        // come back, without spinning.
        if (background_) SDL_WaitEventTimeout(nullptr, 100);
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) HandleEvent(ev);
    }

    void HandleEvent(const SDL_Event& ev) {
        // A pad's Start, like Escape, first closes an open game-services screen.
        if (Gamepads::IsStartPress(ev) && GameServices::Client().CloseScreens()) return;
        if (pads_.Handle(ev, input_)) return;
        switch (ev.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_KEYDOWN: {
                // Escape (and a phone's back key) first closes an open game-services screen;
                // otherwise it reaches the game, whose pause menu listens for it.
                auto k = KeyOf(ev.key.keysym.sym);
                if (k == Key::Escape && GameServices::Client().CloseScreens()) break;
                if (k) input_.KeyDown(*k);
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
                timing_.Restart(kSettleFrames);
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    input_.PointerUp(screen_.FromPoints(ev.button.x, ev.button.y));
                timing_.Restart(kSettleFrames);
                break;
            case SDL_FINGERDOWN:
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
            case SDL_RENDER_DEVICE_RESET:
                // The device's textures are gone: start the text cache afresh.
                if (screen_.texture) SDL_DestroyTexture(screen_.texture);
                screen_.texture = nullptr;
                drawer_ = MakeDrawer();
                screen_.Refresh(director_, drawer_.get());
                break;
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
                screen_.Refresh(director_, drawer_.get());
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
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: scene().SendAppFocus(true); break;
            case SDL_WINDOWEVENT_MINIMIZED: EnterBackground(); break;
            case SDL_WINDOWEVENT_RESTORED: LeaveBackground(); break;
            default: break;
        }
    }

    void EnterBackground() {
        if (background_) return;
        background_ = true;
        audioWasPaused_ = Audio::Paused();
        scene().SendAppPaused(true);
        Audio::SetPaused(true);
    }

    void LeaveBackground() {
        if (!background_) return;
        background_ = false;
        Audio::SetPaused(audioWasPaused_);
        scene().SendAppPaused(false);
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
        director_.Update();
        scene().RunFrame(dt, input_.NextFrame());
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
            return;
        }
        fullscreen_ = want;
    }

    // Present: draw (at the time the display shows, between the last two physics steps) and show,
    // unless the frame is exactly the one on the screen already. True when a frame was shown. The
    // audio device opens once the first frame is on the screen: where there is none, looking for it
    // takes a good part of a second.
    bool Present() {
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
        if (!audioOpened_) {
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
        return show;
    }

    // While the screen is still, the loop waits here for input (or for the time to look again).
    static void WaitForInput(double seconds) {
        SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0 + 0.5)));
    }

    static double Frequency() { return static_cast<double>(SDL_GetPerformanceFrequency()); }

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
    FrameTiming timing_;
    bool mustShow_ = true;  // the screen needs a frame even if nothing changed
    bool firstShown_ = false;
    static constexpr int kSettleFrames = 30;  // half a second for what a press sets off
    const Scene* shownScene_ = nullptr;
    bool quit_ = false;
    bool fullscreen_ = false;
    int frames_ = 0;
};

}  // namespace

int RunWindow(SceneDirector& director, const WindowOptions& options,
              const std::function<bool(InputCollector&)>& beforeFrame) {
    Display display;
    if (!display.Open(options)) return 2;
    WindowLoop(director, display, options, beforeFrame).Run();
    return 0;
}

}  // namespace eng

namespace eng {

int RunWindow(Scene& scene, const WindowOptions& options, const std::function<bool(InputCollector&)>& beforeFrame) {
    SceneDirector director;
    director.Adopt(scene);
    return RunWindow(director, options, beforeFrame);
}

}  // namespace eng
