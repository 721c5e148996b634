// SDL key codes to the platform's virtual-key codes.
#pragma once

#include <cstdint>

namespace win16::display {

// The Win16 virtual-key code of an SDL key code (SDL_Keycode); 0 for keys the platform lacks.
uint16_t SdlKeyToVk(int32_t sdlKey);

// The desktop's integer window scale: `requested` when above 0, else the biggest factor at which
// width x height fits a screen of screenWidth x screenHeight (1 when the screen is unknown).
int ChooseScale(int requested, int width, int height, int screenWidth, int screenHeight);

}  // namespace win16::display
