// The one place where a display backend is chosen by name.
#include "win16/display/backend.h"
#include "win16/display/headless/headless_backend.h"
#include "win16/display/sdl/sdl_backend.h"

namespace win16::display {

std::unique_ptr<Backend> CreateBackend(const std::string& name) {
  if (name == "headless")
    return std::make_unique<HeadlessBackend>();
  if (name == "sdl")
    return SdlBackend::Create();
  return nullptr;
}

std::unique_ptr<Backend> CreateFallbackBackend() {
  return std::make_unique<HeadlessBackend>();
}

}  // namespace win16::display
