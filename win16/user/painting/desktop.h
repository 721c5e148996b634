// The desktop: the display it is shown on, the composed framebuffer, and its life cycle.
#pragma once

#include <memory>

#include "win16/display/backend.h"
#include "win16/gdi/surface.h"
#include "win16/types.h"

namespace win16::user {

// Opens the desktop on a backend (the entry's choice from the system profile; tests use a
// headless one). False when it cannot open.
bool OpenDesktopWith(std::unique_ptr<display::Backend> backend, int width, int height, int scale);
// Destroys every window and resets the window system: classes (the system's stay), queue,
// timers, focus, capture, cursor, looks, hooks. The backend is closed.
void CloseDesktop();
bool DesktopOpen();

display::Backend* DesktopBackend();
// The composed desktop, with every change so far composed in (whether or not it was presented).
const gdi::Surface& DesktopSurface();
// Composes what changed and presents it, unless the display was presented less than one refresh
// ago: then the thread's wait presents it once the refresh allows. Called wherever Windows 3.1
// would have shown a change at once (each look at the queue, UpdateWindow, a cursor change, a
// window hidden or destroyed), so the screen is never more than a refresh behind.
void FlushDisplay();
// The backing surface of a top-level window (null for children and unknown windows).
const gdi::Surface* WindowSurface(HWND hwnd);
// How many times MessageBeep sounded since the desktop opened.
int BeepCount();
void CountBeep();  // MessageBeep, each time it sounds

}  // namespace win16::user
