// Rounding a font height to a whole point size and back at the display's resolution.
#include "frame/fonts.h"

RoundedFontHeight RoundFontHeight(int16_t height, int16_t dpi) {
  int32_t sign = height < 0 ? -1 : 1;
  int32_t h = height < 0 ? -static_cast<int32_t>(height) : height;
  int32_t pointSize = (h * 72 + dpi / 2) / dpi;
  int32_t newHeight = sign * ((dpi * pointSize + 36) / 72);
  return {static_cast<WORD>(pointSize), static_cast<int16_t>(newHeight)};
}
