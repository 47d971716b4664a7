#include "platform/window/OutsideEnds.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

#if defined(TOBIN_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#define TOBIN_X11_HANDLERS 1
#endif

namespace eng::outside_ends {
namespace {

volatile std::sig_atomic_t g_hangUp = 0;
std::atomic<bool> g_windowGone{false};
std::function<void()> g_saveNow;
struct sigaction g_previousHangUp {};
bool g_installed = false;

void OnHangUp(int) { g_hangUp = 1; }

#if TOBIN_X11_HANDLERS
unsigned long g_windowId = 0;
Display* g_display = nullptr;

// A request that failed. Xlib's own handler ends the process on any of them; here one about the
// game's window (it was destroyed under it) is a close, and any other is logged and played on.
int OnXError(Display* display, XErrorEvent* e) {
    const bool windowGone =
        e->error_code == BadWindow || e->error_code == BadDrawable || (g_windowId != 0 && e->resourceid == g_windowId);
    if (windowGone) g_windowGone = true;
    // A window that is gone fails every request made on it until the loop ends; a few lines say it.
    static int logged = 0;
    constexpr int kLogged = 3;
    if (logged < kLogged) {
        ++logged;
        char text[160] = {};
        XGetErrorText(display, e->error_code, text, sizeof text);
        Log::Write(std::string("window: the display refused a request (") + text + ", request " +
                   std::to_string(e->request_code) + ")" +
                   (windowGone ? "; the window is gone: saving and closing" : ""));
    }
    return 0;
}

// The connection is gone: nothing more can be drawn or read, and Xlib ends the process as soon as
// this returns. The game saves first, as at a close.
int OnXIoError(Display*) {
    static bool running = false;
    if (!running) {
        running = true;
        Log::Write("window: the connection to the display is lost; saving and closing");
        if (g_saveNow) g_saveNow();
    }
    std::_Exit(0);
}
#endif

}  // namespace

void BeforeSdlInit() {
#if TOBIN_X11_HANDLERS
    // SDL keeps the handler it finds at its start and puts it back when it shuts down, when it
    // closes its connections: errors still on their way then (a wake-up SDL sent to a window that
    // another program had destroyed) reach this one, not Xlib's, which would end the process.
    XSetErrorHandler(OnXError);
#endif
}

void Install(SDL_Window* window, std::function<void()> saveNow) {
    g_saveNow = std::move(saveNow);
    g_hangUp = 0;
    g_windowGone = false;
    struct sigaction hangUp {};
    hangUp.sa_handler = OnHangUp;
    sigemptyset(&hangUp.sa_mask);
    sigaction(SIGHUP, &hangUp, &g_previousHangUp);
#if TOBIN_X11_HANDLERS
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        g_windowId = info.info.x11.window;
        g_display = info.info.x11.display;
        XSetErrorHandler(OnXError);
        XSetIOErrorHandler(OnXIoError);
    }
#else
    (void)window;
#endif
    g_installed = true;
}

void Uninstall() {
    if (!g_installed) return;
    g_installed = false;
    sigaction(SIGHUP, &g_previousHangUp, nullptr);
    // The X handlers stay to the end of the process (SDL has set Xlib's own back by now in any
    // case); with nothing left to save they only log.
    g_saveNow = nullptr;
}

void BeforeSdlQuit() {
#if TOBIN_X11_HANDLERS
    // SDL puts Xlib's own handler back just before it closes the connection, and the close reads
    // the errors still on their way (the window destroyed twice, say): they are read here instead.
    if (g_display) XSync(g_display, False);
    g_display = nullptr;
#endif
}

bool CloseAsked() { return g_hangUp != 0 || g_windowGone; }

}  // namespace eng::outside_ends
