// The system's sounds through libcanberra, which plays the desktop's sound theme. The library is
// opened on the first sound a watched display asks for, never at start-up and never headless, so
// that it costs a run nothing until something sounds; without it (or without a sound server) the
// program stays silent and goes on.
#include "win16/user/sound/system_sounds.h"

#include <canberra.h>
#include <dlfcn.h>

#include "win16/display/backend.h"
#include "win16/user.h"
#include "win16/user/painting/desktop.h"

namespace win16::user {

namespace {

// The library's entry points, looked up once.
struct Canberra {
  bool tried = false;
  ca_context* context = nullptr;
  decltype(&ca_context_play) play = nullptr;
};

Canberra& TheCanberra() {
  static Canberra c;
  return c;
}

// Opens the library and a context on first use; false when either is missing.
bool OpenCanberra() {
  Canberra& c = TheCanberra();
  if (c.tried)
    return c.context != nullptr;
  c.tried = true;
  void* library = dlopen("libcanberra.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (!library)
    return false;
  auto create = reinterpret_cast<decltype(&ca_context_create)>(dlsym(library, "ca_context_create"));
  auto change = reinterpret_cast<decltype(&ca_context_change_props)>(
      dlsym(library, "ca_context_change_props"));
  c.play = reinterpret_cast<decltype(&ca_context_play)>(dlsym(library, "ca_context_play"));
  if (!create || !c.play || create(&c.context) != CA_SUCCESS) {
    c.context = nullptr;
    return false;
  }
  if (change)
    change(c.context, CA_PROP_APPLICATION_NAME, "zelnorak", nullptr);
  return true;
}

std::vector<std::string>& Asked() {
  static std::vector<std::string> asked;
  return asked;
}

}  // namespace

const char* SystemSoundName(UINT kind) {
  switch (kind & MB_ICONMASK) {
    case MB_ICONHAND:
      return "dialog-error";
    case MB_ICONQUESTION:
      return "dialog-question";
    case MB_ICONEXCLAMATION:
      return "dialog-warning";
    case MB_ICONASTERISK:
      return "dialog-information";
    default:
      return "bell";
  }
}

void PlaySystemSound(UINT kind) {
  const char* name = SystemSoundName(kind);
  // Only the latest are kept: a long run beeps at every refused key.
  std::vector<std::string>& asked = Asked();
  if (asked.size() >= kSoundsKept)
    asked.erase(asked.begin());
  asked.emplace_back(name);
  display::Backend* backend = DesktopBackend();
  if (!backend || !backend->Watched() || !OpenCanberra())
    return;
  // Played by the sound server; the call does not wait for the sound to end.
  Canberra& c = TheCanberra();
  c.play(c.context, 0, CA_PROP_EVENT_ID, name, CA_PROP_EVENT_DESCRIPTION, "System sound", nullptr);
}

const std::vector<std::string>& SystemSoundsAsked() {
  return Asked();
}

void ForgetSystemSounds() {
  Asked().clear();
}

}  // namespace win16::user
