// What a graphics mode's pixel format means.
#pragma once

#include "efi/graphics.h"
#include "kernel_tables.h"

// Whether the mode has a linear framebuffer of a layout that we can describe.
inline bool is_usable(const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& mode) {
  return mode.PixelFormat < PixelBltOnly;
}

// The span from the mask's lowest set bit to its highest, holes included.
inline colour_channel channel_from_mask(uint32_t mask) {
  if (mask == 0) return {};
  const int shift = __builtin_ctz(mask);
  return {.bits = static_cast<uint8_t>(32 - __builtin_clz(mask) - shift),
          .shift = static_cast<uint8_t>(shift)};
}

// Bits per pixel, as a request and the mode list count them.
inline uint8_t mode_depth(const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& mode) {
  if (mode.PixelFormat != PixelBitMask) return 32;
  const EFI_PIXEL_BITMASK& masks = mode.PixelInformation;
  return channel_from_mask(masks.RedMask | masks.GreenMask | masks.BlueMask | masks.ReservedMask)
      .bits;
}
