#include "support/load_options.h"

#include "support/text.h"

namespace {

bool is_separator(CHAR16 unit) { return unit == u'\\' || unit == u'/'; }
bool ends_name(CHAR16 unit) { return unit == u'\0' || unit == u'\n' || unit == u' '; }

// An option with nothing at all behind it is no occurrence.
bool skip_past_option(load_options_cursor& cursor, const CHAR16* option, uint64_t option_size) {
  const uint64_t option_length = option_size / sizeof(CHAR16);
  for (; option_length < cursor.remaining(); ++cursor.position) {
    const uint8_t* here =
        static_cast<const uint8_t*>(cursor.text) + cursor.position * sizeof(CHAR16);
    if (compare_bytes(here, option, option_size) == 0) {
      cursor.position += option_length;
      return true;
    }
  }
  return false;
}

void take_name(load_options_cursor& cursor, file_name& name) {
  while (cursor.remaining() > 0 && is_separator(cursor.peek())) ++cursor.position;
  uint64_t length = 0;
  while (cursor.remaining() > 0 && length < max_file_name_length) {
    const CHAR16 unit = cursor.peek();
    ++cursor.position;
    if (ends_name(unit)) break;
    name[length++] = unit;
  }
  name[length] = u'\0';
}

}  // namespace

load_options_cursor load_options_of(const EFI_LOADED_IMAGE_PROTOCOL& image) {
  const uint64_t size = image.LoadOptions == nullptr ? 0 : image.LoadOptionsSize;
  return {.text = image.LoadOptions, .length = size / sizeof(CHAR16), .position = 0};
}

bool take_next_file_name(load_options_cursor& cursor, const CHAR16* option, uint64_t option_size,
                         file_name& name) {
  if (!skip_past_option(cursor, option, option_size)) return false;
  take_name(cursor, name);
  return true;
}
