// Icons: decoding the classic DIB images of .ico files, drawing them, and the icon handles.
#include <cstdlib>
#include <cstring>
#include <map>

#include "win16/gdi/private/gdi_state.h"

namespace win16::gdi {
namespace {

// The biggest icon an .ico entry may claim; the platform's icons are 16 to 64 pixels, and the
// limit keeps a malformed file from asking for huge buffers.
constexpr int kMaxIconSide = 256;

// Assembles the value byte by byte, low byte first, so neither the host's byte order nor the
// alignment of p matters. The caller must have checked that the bytes exist.
uint16_t Read16(const BYTE* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Read32(const BYTE* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// DIB rows are padded to whole 4-byte units: 33 pixels at 1 bit need (33 + 31) / 32 = 2 units, or
// 8 bytes.
size_t RowBytes(int width, int bits) {
  return ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
}

// Decodes header, palette, colour rows and mask rows, which follow each other in that order, into
// top-down arrays. The image is written only after every size check has passed.
bool DecodeDib(const BYTE* data, size_t size, IconImage& image) {
  if (size < 40)
    return false;
  const uint32_t headerSize = Read32(data);
  if (headerSize < 40 || headerSize > size)
    return false;
  const int32_t width = static_cast<int32_t>(Read32(data + 4));
  const int32_t doubleHeight = static_cast<int32_t>(Read32(data + 8));
  const int bits = Read16(data + 14);
  const uint32_t compression = Read32(data + 16);
  uint32_t colorsUsed = Read32(data + 32);
  // The height covers the colour image and the mask.
  const int32_t height = doubleHeight / 2;
  if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide)
    return false;
  if (compression != 0)
    return false;  // BI_RGB only (PNG-compressed entries are not classic)
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    return false;
  // A count of 0 means the full palette for the depth, such as 16 entries at 4 bits. Deeper images
  // are taken to have none.
  const uint32_t paletteSize = bits <= 8 ? (colorsUsed ? colorsUsed : (1u << bits)) : 0;
  if (paletteSize > 256)
    return false;
  const size_t paletteOffset = headerSize;
  const size_t xorOffset = paletteOffset + paletteSize * 4;
  const size_t xorRow = RowBytes(width, bits);
  const size_t andRow = RowBytes(width, 1);
  const size_t andOffset = xorOffset + xorRow * static_cast<size_t>(height);
  // For 32 by 32 at 4 bits with a 40-byte header: colours start at 40 + 64 = 104, the mask at 104
  // + 16 * 32 = 616, and the end is 616 + 4 * 32 = 744. The loops below rely on this check and do
  // no bounds tests of their own.
  const size_t end = andOffset + andRow * static_cast<size_t>(height);
  if (end > size)
    return false;

  image.width = width;
  image.height = height;
  image.colors.assign(static_cast<size_t>(width) * height, 0);
  image.mask.assign(static_cast<size_t>(width) * height, 0);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up.
    const BYTE* row = data + xorOffset + xorRow * static_cast<size_t>(height - 1 - y);
    const BYTE* maskRow = data + andOffset + andRow * static_cast<size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      uint32_t color = 0;
      if (bits <= 8) {
        // The leftmost pixel sits in the highest bits: at 4 bits, byte 0xA3 holds index 10 and
        // then index 3.
        unsigned index;
        if (bits == 8)
          index = row[x];
        else if (bits == 4)
          index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
        else
          index = (row[x / 8] >> (7 - (x & 7))) & 1;
        // An index past a shortened palette stays black instead of reading into the pixel data.
        if (index < paletteSize) {
          const BYTE* q = data + paletteOffset + index * 4;  // blue, green, red, reserved
          color = (static_cast<uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0];
        }
      } else {
        const BYTE* p = row + static_cast<size_t>(x) * (bits / 8);
        color = (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
        if (bits == 32 && p[3] != 0)
          anyAlpha = true;
      }
      size_t i = static_cast<size_t>(y) * width + x;
      image.colors[i] = color;
      image.mask[i] = (maskRow[x / 8] >> (7 - (x & 7))) & 1;
    }
  }
  // When every alpha byte is 0 the channel counts as unused, and the mask read above stands.
  if (bits == 32 && anyAlpha) {
    // An image with an alpha channel: half-transparent and clearer pixels let the screen show
    // through (no blending on this monochrome-mask display), the others are solid.
    for (int y = 0; y < height; ++y) {
      const BYTE* row = data + xorOffset + xorRow * static_cast<size_t>(height - 1 - y);
      for (int x = 0; x < width; ++x) {
        size_t i = static_cast<size_t>(y) * width + x;
        bool clear = row[static_cast<size_t>(x) * 4 + 3] < 128;
        // Replaces the file's mask. Alpha 127 is clear and 128 solid; a clear pixel also gets
        // colour 0, so that the XOR in DrawIconImage leaves the screen unchanged.
        image.mask[i] = clear ? 1 : 0;
        if (clear)
          image.colors[i] = 0;
      }
    }
  }
  return true;
}

// Separate from the GDI object table, so an icon and a brush can have the same handle value.
// Handle 0 is kept for "no icon".
struct IconTable {
  std::map<WORD, IconImage> icons;
  WORD next = 1;
};

IconTable& Icons() {
  static IconTable table;
  return table;
}

}  // namespace

void ResetIconTable() {
  Icons().icons.clear();
  Icons().next = 1;
}

// Picks the directory entry that best suits the wanted size and decodes it. The output image is
// changed only on success.
bool ParseIcoFile(const BYTE* data, size_t size, int width, int height, IconImage& image) {
  if (!data || size < 6)
    return false;
  // The header starts with a reserved 0 and then the type, 1 for icons.
  if (Read16(data) != 0 || Read16(data + 2) != 1)
    return false;
  const int count = Read16(data + 4);
  if (count == 0 || 6 + static_cast<size_t>(count) * 16 > size)
    return false;
  // Nearest size first, then the most bits per pixel.
  int best = -1;
  long bestScore = 0;
  for (int i = 0; i < count; ++i) {
    const BYTE* e = data + 6 + i * 16;
    // The directory stores each side in one byte, where 0 stands for 256.
    int w = e[0] ? e[0] : 256;
    int h = e[1] ? e[1] : 256;
    int bits = Read16(e + 6);
    const uint32_t length = Read32(e + 8);
    const uint32_t offset = Read32(e + 12);
    // Comparing with size - offset avoids the overflow that offset + length could have; the first
    // test keeps the subtraction from going below 0.
    if (offset >= size || length > size - offset)
      continue;
    // Some entries leave the depth at 0; it is then read from the DIB header, which needs 16 bytes
    // of data.
    if (bits == 0 && length >= 16)
      bits = Read16(data + offset + 14);
    // Wanting 32 by 32, an 8-bit entry of that size scores 8 and a 4-bit one 4, while a 24-bit 16
    // by 16 entry scores -32 * 1000 + 24 = -31976. On a tie the earlier entry stays.
    long score = -(static_cast<long>(std::abs(w - width)) + std::abs(h - height)) * 1000 + bits;
    if (best < 0 || score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  if (best < 0)
    return false;
  const BYTE* e = data + 6 + best * 16;
  IconImage decoded;
  // If the chosen entry does not decode, the call fails without trying another.
  if (!DecodeDib(data + Read32(e + 12), Read32(e + 8), decoded))
    return false;
  image = std::move(decoded);
  return true;
}

void DrawIconImage(HDC hdc, int x, int y, const IconImage& image) {
  DcState* dc = FindDC(hdc);
  if (!dc || !dc->surface)
    return;
  // The clip is already cut to the surface, so the tests against it also keep Row and line[sx] in
  // range.
  RECT clip = EffectiveClip(*dc);
  for (int row = 0; row < image.height; ++row) {
    const int sy = y + row + dc->originY;
    if (sy < clip.top || sy >= clip.bottom)
      continue;
    uint32_t* line = dc->surface->Row(sy);
    for (int col = 0; col < image.width; ++col) {
      const int sx = x + col + dc->originX;
      if (sx < clip.left || sx >= clip.right)
        continue;
      size_t i = static_cast<size_t>(row) * image.width + col;
      // Mask 0 replaces the screen pixel with the colour. Mask 1 XORs the colour into it: black
      // leaves the screen as it is and white inverts it.
      uint32_t dst = image.mask[i] ? line[sx] : 0;
      line[sx] = (dst ^ image.colors[i]) & 0x00FFFFFF;
    }
  }
}

// Stores a copy of the image under a new handle. The array sizes are checked here because drawing
// indexes them without tests. Handles wrap from 0xFFFF to 1, and 0 is returned when none is free.
HICON CreateIconFromImage(const IconImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.colors.size() != static_cast<size_t>(image.width) * image.height ||
      image.mask.size() != image.colors.size())
    return HICON();
  IconTable& t = Icons();
  for (int tries = 0; tries < 0x10000; ++tries) {
    WORD h = t.next;
    t.next = t.next == 0xFFFF ? 1 : static_cast<WORD>(t.next + 1);
    if (h != 0 && !t.icons.count(h)) {
      t.icons.emplace(h, image);
      return HICON(h);
    }
  }
  return HICON();
}

HICON CreateIconFromIco(const BYTE* data, size_t size) {
  IconImage image;
  if (!ParseIcoFile(data, size, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), image))
    return HICON();
  return CreateIconFromImage(image);
}

// The pointer stays valid until this icon is destroyed or the table is reset.
const IconImage* GetIconImage(HICON icon) {
  auto& icons = Icons().icons;
  auto it = icons.find(icon.value);
  return it == icons.end() ? nullptr : &it->second;
}

// True means that the icon and the device context exist, even if clipping left nothing to draw.
bool DrawIconHandle(HDC hdc, int x, int y, HICON icon) {
  const IconImage* image = GetIconImage(icon);
  if (!image || !IsDC(hdc))
    return false;
  DrawIconImage(hdc, x, y, *image);
  return true;
}

bool DestroyIconHandle(HICON icon) {
  return Icons().icons.erase(icon.value) > 0;
}

}  // namespace win16::gdi
