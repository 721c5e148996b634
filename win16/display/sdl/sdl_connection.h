// The descriptor of an SDL window's connection to its display server, for the thread's wait.
#pragma once

struct SDL_Window;

namespace win16::display {

// Readable when the display server has sent something (X11, Wayland); -1 for a video driver
// that does not tell it.
int DisplayConnection(SDL_Window* window);

// Makes the (not yet shown) window an ordinary top-level window: on X11 SDL marks it transient
// for the root window, which window managers take for a dialog of no one.
void MakeOrdinaryTopLevel(SDL_Window* window);
// Gives the shown window the keyboard focus on X11, where a display without a window manager
// (or one that ignores the request SDL_RaiseWindow sends) would leave the focus where it was.
void FocusWindow(SDL_Window* window);

}  // namespace win16::display
