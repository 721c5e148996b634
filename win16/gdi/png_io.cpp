// PNG files of surfaces through libpng's simplified API.
#include "win16/gdi/png_io.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace win16::gdi {

// Converts between surfaces, whose pixels are 0xRRGGBB words, and the packed 8-bit RGB rows that
// libpng's simplified API handles. Writing splits each pixel, so 0x123456 becomes the bytes 0x12,
// 0x34, 0x56, and reading joins them again. An empty surface is refused before libpng is called.
bool WritePng(const Surface& surface, const std::string& path) {
  if (surface.Width() <= 0 || surface.Height() <= 0)
    return false;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.Width());
  image.height = static_cast<png_uint_32>(surface.Height());
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(static_cast<size_t>(surface.Width()) * surface.Height() * 3);
  size_t k = 0;
  for (int y = 0; y < surface.Height(); ++y) {
    const uint32_t* row = surface.Row(y);
    for (int x = 0; x < surface.Width(); ++x) {
      rgb[k++] = static_cast<png_byte>(row[x] >> 16);
      rgb[k++] = static_cast<png_byte>(row[x] >> 8);
      rgb[k++] = static_cast<png_byte>(row[x]);
    }
  }
  int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

// The surface is resized and filled only after the whole file has been decoded, so a failed read
// leaves it as it was.
bool ReadPng(const std::string& path, Surface& surface) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return false;
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it.
  image.format = PNG_FORMAT_RGB;
  // Composed over black when the file has transparency.
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  png_color background{0, 0, 0};
  if (!png_image_finish_read(&image, &background, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  surface.Resize(static_cast<int>(image.width), static_cast<int>(image.height));
  size_t k = 0;
  for (int y = 0; y < surface.Height(); ++y) {
    uint32_t* row = surface.Row(y);
    for (int x = 0; x < surface.Width(); ++x, k += 3)
      row[x] = (static_cast<uint32_t>(rgb[k]) << 16) | (rgb[k + 1] << 8) | rgb[k + 2];
  }
  return true;
}

}  // namespace win16::gdi
