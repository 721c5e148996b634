// PNG files: a surface written and read back is the same, and bad paths fail.
#include <unistd.h>

#include <string>

#include "gdi_fixture.h"
#include "win16/gdi/png_io.h"

namespace win16::gdi::testing {
namespace {

// Writes surfaces to PNG files in the temporary folder and reads them back, and checks that
// unusable paths, an empty surface and a file of other content are reported by a false result.
TEST(PngIoTest, SurfaceRoundTripsExactly) {
  Surface s(7, 5, 0);
  // The colour depends on both x and y, so swapped axes or channels would show. The largest, at 6,
  // 4, is 0xDECC18, so no channel carries into the next.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      s.SetPixel(x, y, static_cast<uint32_t>(x * 0x250000 + y * 0x3300 + x * y));
  std::string path = ::testing::TempDir() + "png_round_trip_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(WritePng(s, path));
  Surface back;
  ASSERT_TRUE(ReadPng(path, back));
  ASSERT_EQ(back.Width(), 7);
  ASSERT_EQ(back.Height(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(back.Pixel(x, y), s.Pixel(x, y));
  unlink(path.c_str());
}

TEST(PngIoTest, FailuresAreReported) {
  Surface s(2, 2, 0);
  EXPECT_FALSE(WritePng(s, "/nonexistent-folder/x.png"));
  EXPECT_FALSE(WritePng(Surface(), ::testing::TempDir() + "empty.png"));
  Surface back;
  EXPECT_FALSE(ReadPng("/nonexistent-folder/x.png", back));
  // The process id keeps test runs at the same time from sharing a file.
  std::string notPng = ::testing::TempDir() + "not_a_png_" + std::to_string(getpid()) + ".png";
  FILE* f = fopen(notPng.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("hello", f);
  fclose(f);
  EXPECT_FALSE(ReadPng(notPng, back));
  unlink(notPng.c_str());
}

}  // namespace
}  // namespace win16::gdi::testing
