// The display connection's descriptor, from SDL's window manager information. Kept apart because
// the X11 headers it needs define names (None, Bool, ...) that the rest of the backend uses.
#include "win16/display/sdl/sdl_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace win16::display {

int DisplayConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info))
    return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11)
    return ConnectionNumber(info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (info.subsystem == SDL_SYSWM_WAYLAND) {
    // SDL loads the Wayland client library itself; the descriptor call is taken from it there.
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
      return -1;
    auto getFd = reinterpret_cast<int (*)(wl_display*)>(dlsym(library, "wl_display_get_fd"));
    int fd = getFd ? getFd(info.info.wl.display) : -1;
    dlclose(library);
    return fd;
  }
#endif
  return -1;
}

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// A call of the X library that SDL has loaded (it loads it itself; the program links none).
template <typename F>
F X11Call(const char* name) {
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!library)
    return nullptr;
  auto call = reinterpret_cast<F>(dlsym(library, name));
  dlclose(library);  // SDL keeps it loaded
  return call;
}

bool X11Window(SDL_Window* window, Display*& display, ::Window& xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}
#endif

}  // namespace

void MakeOrdinaryTopLevel(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!X11Window(window, display, xwindow))
    return;
  auto internAtom = X11Call<Atom (*)(Display*, const char*, int)>("XInternAtom");
  auto deleteProperty = X11Call<int (*)(Display*, ::Window, Atom)>("XDeleteProperty");
  if (!internAtom || !deleteProperty)
    return;
  deleteProperty(display, xwindow, internAtom(display, "WM_TRANSIENT_FOR", 0));
#else
  (void)window;
#endif
}

void FocusWindow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!X11Window(window, display, xwindow))
    return;
  auto getAttributes =
      X11Call<int (*)(Display*, ::Window, XWindowAttributes*)>("XGetWindowAttributes");
  auto setFocus = X11Call<int (*)(Display*, ::Window, int, Time)>("XSetInputFocus");
  auto flush = X11Call<int (*)(Display*)>("XFlush");
  if (!getAttributes || !setFocus || !flush)
    return;
  // Focus on a window that is not viewable is an error that would end the program.
  XWindowAttributes attributes;
  if (!getAttributes(display, xwindow, &attributes) || attributes.map_state != IsViewable)
    return;
  setFocus(display, xwindow, RevertToParent, CurrentTime);
  flush(display);
#else
  (void)window;
#endif
}

}  // namespace win16::display
