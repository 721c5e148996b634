// Icon scaling: blocks for whole multiples, an area average otherwise.
#include "tools/mkicons/icon_scale.h"

#include <algorithm>
#include <cmath>

namespace win16::tools {
namespace {

// How much of source pixel s (of n) the target pixel t (of m) covers, in source pixels.
double Overlap(int t, int m, int s, int n) {
  // The target pixel spans from t * n / m to (t + 1) * n / m on the source axis, and this is cut
  // to the source pixel's own span. Going from 32 to 48, target pixel 1 spans 0.667 to 1.333 and
  // takes 0.333 each of source pixels 0 and 1. Spans that don't meet give 0.
  double from = static_cast<double>(t) * n / m;
  double to = static_cast<double>(t + 1) * n / m;
  return std::max(0.0, std::min(to, s + 1.0) - std::max(from, static_cast<double>(s)));
}

}  // namespace

Rgba IconToRgba(int size, const std::vector<uint32_t>& colors, const std::vector<uint8_t>& mask) {
  Rgba out;
  out.size = size;
  out.pixels.assign(static_cast<size_t>(size) * size * 4, 0);
  for (size_t i = 0; i < static_cast<size_t>(size) * size; ++i) {
    // Masked pixels keep the zeros from assign, alpha included.
    if (mask[i]) {
      continue;
    }
    out.pixels[i * 4 + 0] = static_cast<uint8_t>(colors[i] >> 16);
    out.pixels[i * 4 + 1] = static_cast<uint8_t>(colors[i] >> 8);
    out.pixels[i * 4 + 2] = static_cast<uint8_t>(colors[i]);
    out.pixels[i * 4 + 3] = 255;
  }
  return out;
}

Rgba ScaleIcon(const Rgba& source, int size) {
  const int n = source.size;
  Rgba out;
  out.size = size;
  out.pixels.assign(static_cast<size_t>(size) * size * 4, 0);
  // True for an unchanged size too, which is then a plain copy. The source size must not be 0.
  const bool blocks = size % n == 0;
  for (int ty = 0; ty < size; ++ty) {
    for (int tx = 0; tx < size; ++tx) {
      uint8_t* o = &out.pixels[(static_cast<size_t>(ty) * size + tx) * 4];
      if (blocks) {
        const uint8_t* p =
            &source.pixels[(static_cast<size_t>(ty * n / size) * n + tx * n / size) * 4];
        std::copy(p, p + 4, o);
        continue;
      }
      double sum[4] = {0, 0, 0, 0};
      double area = 0;
      // The upper bound is inclusive and may reach a pixel that is merely touched; its overlap is
      // 0, so it adds nothing.
      for (int sy = ty * n / size; sy < n && sy <= (ty + 1) * n / size; ++sy) {
        double wy = Overlap(ty, size, sy, n);
        for (int sx = tx * n / size; sx < n && sx <= (tx + 1) * n / size; ++sx) {
          double w = wy * Overlap(tx, size, sx, n);
          const uint8_t* p = &source.pixels[(static_cast<size_t>(sy) * n + sx) * 4];
          double alpha = p[3] / 255.0;
          for (int c = 0; c < 3; ++c) {
            sum[c] += w * alpha * p[c];
          }
          sum[3] += w * alpha;
          area += w;
        }
      }
      // Nothing opaque under this pixel: it stays fully transparent, and the division by sum[3] is
      // avoided.
      if (sum[3] <= 0 || area <= 0) {
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        // Dividing by the summed opacity, not the area, restores the plain colour. Half opaque 255
        // and half transparent gives 255 here and an alpha of 128 below.
        o[c] = static_cast<uint8_t>(std::lround(std::clamp(sum[c] / sum[3], 0.0, 255.0)));
      }
      o[3] = static_cast<uint8_t>(std::lround(std::clamp(sum[3] / area * 255.0, 0.0, 255.0)));
    }
  }
  return out;
}

}  // namespace win16::tools
