#pragma once
// The ends of a windowed run that do not come as a window event: the display going away (another
// program destroys the window, or the connection to the X server is lost) and a hang-up signal
// (the terminal the game was started from closes). Each is handled as the player closing the
// window: the game saves, then the program ends with 0.
#include <functional>

struct SDL_Window;

namespace eng::outside_ends {

// Before SDL_Init: the X error handler that SDL finds, keeps and puts back at its end.
void BeforeSdlInit();
// Installs the handlers for the window SDL has just opened (after SDL_Init, whose own handlers
// they replace). `saveNow` is run when the connection to the display is gone: the process must
// end right after it, as Xlib allows no return from a lost connection.
void Install(SDL_Window* window, std::function<void()> saveNow);
// Just before SDL_Quit, with the window and the renderer destroyed: reads the errors still on
// their way while the game's handler is there to take them.
void BeforeSdlQuit();
// After SDL has shut down: the hang-up signal's handler goes back to what it was, and the X
// handlers have nothing left to save.
void Uninstall();

// Whether the run should end now as if the window were closed: a hang-up came, or the window is
// gone while the connection still stands.
bool CloseAsked();

}  // namespace eng::outside_ends
