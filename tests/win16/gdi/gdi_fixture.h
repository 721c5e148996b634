// The common set-up of the GDI tests: a known system profile, fresh GDI tables, a surface DC.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "win16/gdi.h"
#include "win16/gdi/platform_gdi.h"
#include "win16/gdi/surface.h"
#include "win16/kernel/system_profile.h"

namespace win16::gdi::testing {

class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SystemProfile& profile = MutableSystemProfile();
    profile.dpi = 96;
    profile.codePage = 1252;
    profile.hasGuiFont = true;
    profile.guiFace = "Arial";
    profile.guiHeight = -11;
    profile.width = 640;
    profile.height = 480;
    ResetGdi();
    surface_.Resize(200, 100, 0xFFFFFF);
    hdc_ = CreateSurfaceDC(&surface_, 0, 0, RECT{0, 0, 200, 100});
    ASSERT_TRUE(hdc_);
  }
  void TearDown() override { ResetGdi(); }

  // Fonts as the program creates them: a face and a height, everything else default.
  static HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL,
                        BYTE pitch = DEFAULT_PITCH) {
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, pitch, face);
  }

  uint32_t Px(int x, int y) const { return surface_.Pixel(x, y); }
  int CountPixels(uint32_t color) const {
    int n = 0;
    for (int y = 0; y < surface_.Height(); ++y)
      for (int x = 0; x < surface_.Width(); ++x) n += surface_.Pixel(x, y) == color;
    return n;
  }

  Surface surface_;
  HDC hdc_;
};

}  // namespace win16::gdi::testing
