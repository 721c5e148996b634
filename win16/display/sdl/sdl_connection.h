// The descriptor of an SDL window's connection to its display server, for the thread's wait.
#pragma once

struct SDL_Window;

namespace win16::display {

// Readable when the display server has sent something (X11, Wayland); -1 for a video driver
// that does not tell it.
int DisplayConnection(SDL_Window* window);

}  // namespace win16::display
