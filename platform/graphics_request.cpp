#include "platform/graphics_request.h"

#include "efi/graphics.h"
#include "support/character_class.h"
#include "support/numbers.h"
#include "support/parameters.h"
#include "support/text.h"

graphics_request requested_graphics;

namespace {

// Each reader below moves the cursor over its form, and returns false when the form is not there.

template <typename Field>
bool read_decimal(const char*& cursor, Field& field) {
  if (!is_digit(*cursor)) return false;
  field = static_cast<Field>(parse_unsigned_number(cursor, &cursor, 10));
  return true;
}

bool read_pixel_suffix(const char*& cursor, graphics_request& request) {
  if (skip_prefix(cursor, "rgb")) {
    request.pixel_format = PixelRedGreenBlueReserved8BitPerColor;
  } else if (skip_prefix(cursor, "bgr")) {
    request.pixel_format = PixelBlueGreenRedReserved8BitPerColor;
  } else {
    return read_decimal(cursor, request.depth);
  }
  return true;
}

bool read_resolution(const char*& cursor, graphics_request& request) {
  request.pixel_format = any_pixel_format;
  request.depth = any_depth;
  return read_decimal(cursor, request.mode_or_width) && skip_prefix(cursor, "x") &&
         read_decimal(cursor, request.height) &&
         (!skip_prefix(cursor, "-") || read_pixel_suffix(cursor, request));
}

bool read_item(const char*& cursor, graphics_request& request) {
  if (skip_prefix(cursor, "mode=")) {
    request.kind = graphics_request_mode_number;
    request.mode_or_width =
        static_cast<uint32_t>(parse_unsigned_number(cursor, &cursor, detect_base));
  } else if (skip_prefix(cursor, "auto")) {
    request.kind = graphics_request_auto;
  } else if (skip_prefix(cursor, "list")) {
    request.kind = graphics_request_list;
  } else {
    request.kind = graphics_request_resolution;
    return read_resolution(cursor, request);
  }
  return true;
}

}  // namespace

void parse_framebuffer_options(const char* text) {
  for (; *text != '\0'; text = next_list_item(text)) {
    graphics_request request = requested_graphics;
    if (read_item(text, request) && at_item_end(text)) requested_graphics = request;
  }
}
