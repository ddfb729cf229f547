// The graphics mode that "video=efifb:..." asks for.
#pragma once

#include <stdint.h>

enum graphics_request_kind : uint32_t {
  graphics_request_none = 0,
  graphics_request_mode_number = 1,  // "mode=N"
  graphics_request_resolution = 2,   // "WxH", "WxH-rgb", "WxH-bgr" or "WxH-DEPTH"
  graphics_request_auto = 3,         // "auto"
  graphics_request_list = 4,         // "list"
};

inline constexpr int32_t any_pixel_format = -1;
inline constexpr uint8_t any_depth = 0;

// Only the fields that belong to `kind` mean anything; the others keep what an earlier item stored.
struct graphics_request {
  graphics_request_kind kind;
  uint32_t mode_or_width;
  uint32_t height;
  int32_t pixel_format;
  uint8_t depth;
};

extern graphics_request requested_graphics;

// Applies the comma-separated items behind "efifb:" in order, and skips invalid ones in silence.
void parse_framebuffer_options(const char* text);
