// win16_mkicons: writes a program's .ico as the PNG icons of a desktop's icon theme.
//
//   win16_mkicons ICON.ico OUTPUT-FOLDER NAME SIZE...
//
// writes OUTPUT-FOLDER/<SIZE>x<SIZE>/apps/NAME.png for each size, the layout of the hicolor
// theme. The .ico's classic image (the one nearest the largest size) is decoded by the
// platform's own icon reader, so the theme shows the very pixels of the program's window.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/mkicons/icon_scale.h"
#include "win16/gdi/platform_gdi.h"

namespace {

bool WriteRgbaPng(const std::string& path, const win16::tools::Rgba& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.size);
  png.height = static_cast<png_uint_32>(image.size);
  png.format = PNG_FORMAT_RGBA;
  int ok = png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr);
  png_image_free(&png);
  return ok != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s ICON.ico OUTPUT-FOLDER NAME SIZE...\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int> sizes;
  int largest = 0;
  for (int i = 4; i < argc; ++i) {
    int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "%s: %s is no icon size (1 to 1024)\n", argv[0], argv[i]);
      return 2;
    }
    sizes.push_back(size);
    largest = std::max(largest, size);
  }
  win16::gdi::IconImage icon;
  if (bytes.empty() ||
      !win16::gdi::ParseIcoFile(bytes.data(), bytes.size(), largest, largest, icon) ||
      icon.width != icon.height) {
    std::fprintf(stderr, "%s: %s is no square classic icon\n", argv[0], argv[1]);
    return 1;
  }
  win16::tools::Rgba source = win16::tools::IconToRgba(icon.width, icon.colors, icon.mask);
  for (int size : sizes) {
    std::filesystem::path folder = std::filesystem::path(argv[2]) /
                                   (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string path = (folder / (std::string(argv[3]) + ".png")).string();
    if (!WriteRgbaPng(path, win16::tools::ScaleIcon(source, size))) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
      return 1;
    }
  }
  return 0;
}
