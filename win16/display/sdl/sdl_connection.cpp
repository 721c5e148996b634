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

}  // namespace win16::display
