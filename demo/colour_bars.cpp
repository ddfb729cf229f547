/*
 * Fills the screen row by row: a pixel's column gives a bar number from 0 to 7, and that number's
 * three bits switch red, green and blue fully on or off.
 */
#include "demo/colour_bars.h"

#include "support/address.h"

namespace {

// Eight bits at shift 16 give 0xff0000.
uint64_t lit_if(bool lit, colour_channel channel) {
  return lit ? ((uint64_t{1} << channel.bits) - 1) << channel.shift : 0;
}

uint64_t bar_colour(const framebuffer_info_table& screen, unsigned bar) {
  return lit_if((bar & 1) != 0, screen.red) | lit_if((bar & 2) != 0, screen.green) |
         lit_if((bar & 4) != 0, screen.blue);
}

}  // namespace

void draw_colour_bars(const framebuffer_info_table& screen) {
  const uint64_t base = uint64_t{screen.framebuffer_base_high} << 32 | screen.framebuffer_base_low;
  for (uint64_t y = 0; y < screen.height; ++y) {
    // Each row starts afresh from the line stride, which may be longer than the visible pixels.
    auto* byte = pointer_at<volatile uint8_t>(base + y * screen.bytes_per_line);
    for (unsigned x = 0; x < screen.width; ++x) {
      // With a width of 1024, columns 0 to 127 give bar 0 and column 1023 gives bar 7.
      const uint64_t colour = bar_colour(screen, x * 8 / screen.width);
      for (unsigned bit = 0; bit < screen.bits_per_pixel; bit += 8) {
        *byte++ = static_cast<uint8_t>(colour >> bit);
      }
    }
  }
}
