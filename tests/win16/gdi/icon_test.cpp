// Icons: decoding .ico files (4, 8 and 32 bits, masks), choosing the entry, drawing, bad files.
#include <cstring>
#include <vector>

#include "gdi_fixture.h"

namespace win16::gdi::testing {
namespace {

void Put16(std::vector<BYTE>& v, size_t at, int x) {
  v[at] = static_cast<BYTE>(x);
  v[at + 1] = static_cast<BYTE>(x >> 8);
}
void Put32(std::vector<BYTE>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<BYTE>(x >> (8 * i));
}

// One classic DIB icon image: colour(x, y) gives a palette index (bits <= 8) or 0xAARRGGBB,
// masked(x, y) whether the AND bit is set. Rows are written bottom-up as in the file.
template <class Color, class Masked>
std::vector<BYTE> Dib(int size, int bits, Color color, Masked masked) {
  const int paletteSize = bits <= 8 ? (1 << bits) : 0;
  const size_t xorRow = ((size * bits + 31) / 32) * 4, andRow = ((size + 31) / 32) * 4;
  std::vector<BYTE> v(40 + paletteSize * 4 + (xorRow + andRow) * size, 0);
  Put32(v, 0, 40);
  Put32(v, 4, size);
  Put32(v, 8, size * 2);
  Put16(v, 12, 1);
  Put16(v, 14, bits);
  for (int i = 0; i < paletteSize; ++i) {
    // Palette entry i is blue i*16, green 0x80, red 255-i.
    v[40 + i * 4] = static_cast<BYTE>(i * 16);
    v[40 + i * 4 + 1] = 0x80;
    v[40 + i * 4 + 2] = static_cast<BYTE>(255 - i);
  }
  const size_t xorAt = 40 + paletteSize * 4, andAt = xorAt + xorRow * size;
  for (int y = 0; y < size; ++y) {
    const size_t row = xorAt + xorRow * (size - 1 - y), mrow = andAt + andRow * (size - 1 - y);
    for (int x = 0; x < size; ++x) {
      uint32_t c = color(x, y);
      if (bits == 4)
        v[row + x / 2] |= static_cast<BYTE>((c & 0xF) << ((x & 1) ? 0 : 4));
      else if (bits == 8)
        v[row + x] = static_cast<BYTE>(c);
      else
        Put32(v, row + x * 4, c);  // blue, green, red, alpha in memory order
      if (masked(x, y))
        v[mrow + x / 8] |= static_cast<BYTE>(0x80 >> (x & 7));
    }
  }
  return v;
}

std::vector<BYTE> Ico(const std::vector<std::pair<int, std::vector<BYTE>>>& images) {
  std::vector<BYTE> v(6 + 16 * images.size(), 0);
  Put16(v, 2, 1);
  Put16(v, 4, static_cast<int>(images.size()));
  for (size_t i = 0; i < images.size(); ++i) {
    const size_t e = 6 + 16 * i;
    v[e] = v[e + 1] = static_cast<BYTE>(images[i].first);
    Put32(v, e + 8, static_cast<uint32_t>(images[i].second.size()));
    Put32(v, e + 12, static_cast<uint32_t>(v.size()));
    v.insert(v.end(), images[i].second.begin(), images[i].second.end());
  }
  return v;
}

uint32_t PaletteColor(int i) {
  return (static_cast<uint32_t>(255 - i) << 16) | 0x8000u | static_cast<uint32_t>(i * 16);
}

// A 32x32 4-bit icon: index (x / 2) % 16, transparent in its left half of the top row.
std::vector<BYTE> FourBitIcon() {
  return Dib(
      32, 4, [](int x, int) { return static_cast<uint32_t>((x / 2) % 16); },
      [](int x, int y) { return y == 0 && x < 16; });
}

TEST_F(GdiTest, FourBitIconDecodesTopRowFirstWithItsMask) {
  auto file = Ico({{16, Dib(
                            16, 8, [](int, int) { return 3u; }, [](int, int) { return false; })},
                   {32, FourBitIcon()}});
  IconImage image;
  ASSERT_TRUE(ParseIcoFile(file.data(), file.size(), 32, 32, image));
  ASSERT_EQ(image.width, 32);
  ASSERT_EQ(image.height, 32);
  EXPECT_EQ(image.colors[5], PaletteColor(2));
  EXPECT_EQ(image.colors[31 * 32 + 31], PaletteColor(15));
  EXPECT_EQ(image.mask[0], 1);  // top row, left half
  EXPECT_EQ(image.mask[16], 0);
  EXPECT_EQ(image.mask[32], 0);  // second row
  // The nearest size wins: asking for 16 gives the 8-bit 16x16 image.
  ASSERT_TRUE(ParseIcoFile(file.data(), file.size(), 16, 16, image));
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.colors[0], PaletteColor(3));
}

TEST_F(GdiTest, DrawnIconsLetTheScreenShowThroughTheMask) {
  // Opaque black where x < 4; masked with black colour (transparent) elsewhere, except a
  // masked pixel with colour, which inverts what is under it.
  auto file =
      Ico({{32, Dib(
                    32, 32, [](int x, int y) { return x == 10 && y == 10 ? 0x00FFFFFFu : 0u; },
                    [](int x, int) { return x >= 4; })}});
  HICON icon = CreateIconFromIco(file.data(), file.size());
  ASSERT_TRUE(icon);
  RECT all{0, 0, 200, 100};
  FillRect(hdc_, &all, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
  ASSERT_TRUE(DrawIconHandle(hdc_, 50, 20, icon));
  EXPECT_EQ(Px(50, 20), 0u);
  EXPECT_EQ(Px(53, 51), 0u);
  EXPECT_EQ(Px(54, 20), 0xC0C0C0u);
  EXPECT_EQ(Px(60, 30), 0x3F3F3Fu);  // inverted
  EXPECT_EQ(Px(49, 20), 0xC0C0C0u);
  EXPECT_TRUE(DestroyIconHandle(icon));
  EXPECT_FALSE(DrawIconHandle(hdc_, 0, 0, icon));
  EXPECT_FALSE(DestroyIconHandle(icon));
}

TEST_F(GdiTest, AlphaChannelIconsUseTheAlphaAsTheirMask) {
  auto file = Ico({{32, Dib(
                            32, 32, [](int x, int) { return x < 16 ? 0xFF0000FFu : 0x10FF0000u; },
                            [](int, int) { return false; })}});
  IconImage image;
  ASSERT_TRUE(ParseIcoFile(file.data(), file.size(), 32, 32, image));
  EXPECT_EQ(image.mask[0], 0);
  EXPECT_EQ(image.colors[0], 0x0000FFu);
  EXPECT_EQ(image.mask[20], 1);
}

TEST_F(GdiTest, MalformedIconFilesAreRefused) {
  const auto good = Ico({{32, FourBitIcon()}});
  IconImage image;
  ASSERT_TRUE(ParseIcoFile(good.data(), good.size(), 32, 32, image));
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"truncated image", std::vector<BYTE>(good.begin(), good.end() - 10)});
  cases.push_back({"header only", std::vector<BYTE>(good.begin(), good.begin() + 6)});
  auto badType = good;
  badType[2] = 2;  // a cursor file
  cases.push_back({"not an icon", badType});
  auto badOffset = good;
  Put32(badOffset, 6 + 12, 0xFFFFFFF0u);
  cases.push_back({"offset past the end", badOffset});
  auto badLength = good;
  Put32(badLength, 6 + 8, 0xFFFFFFFFu);
  cases.push_back({"length past the end", badLength});
  auto manyEntries = good;
  Put16(manyEntries, 4, 0xFFFF);
  cases.push_back({"more entries than bytes", manyEntries});
  auto huge = good;
  Put32(huge, 22 + 4, 100000);  // DIB width
  cases.push_back({"enormous width", huge});
  auto badBits = good;
  Put16(badBits, 22 + 14, 7);
  cases.push_back({"7 bits per pixel", badBits});
  auto compressed = good;
  Put32(compressed, 22 + 16, 1);
  cases.push_back({"compressed", compressed});
  for (const Case& c : cases) {
    EXPECT_FALSE(ParseIcoFile(c.bytes.data(), c.bytes.size(), 32, 32, image)) << c.what;
    EXPECT_FALSE(CreateIconFromIco(c.bytes.data(), c.bytes.size())) << c.what;
  }
  EXPECT_FALSE(ParseIcoFile(nullptr, 0, 32, 32, image));
}

}  // namespace
}  // namespace win16::gdi::testing
