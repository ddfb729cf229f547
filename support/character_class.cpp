#include "support/character_class.h"

namespace {

struct class_range {
  uint8_t first;
  uint8_t last;
  character_class bit;
};

// clang-format off
constexpr class_range class_ranges[] = {
    {'A', 'Z', class_upper_case}, {0xc0, 0xd6, class_upper_case}, {0xd8, 0xde, class_upper_case},
    {'a', 'z', class_lower_case}, {0xdf, 0xf6, class_lower_case}, {0xf8, 0xff, class_lower_case},
    {'0', '9', class_digit},
    {0x00, 0x1f, class_control}, {0x7f, 0x7f, class_control},
    {'!', '/', class_punctuation}, {':', '@', class_punctuation}, {'[', '`', class_punctuation},
    {'{', '~', class_punctuation}, {0xa1, 0xbf, class_punctuation},
    {0xd7, 0xd7, class_punctuation}, {0xf7, 0xf7, class_punctuation},
    {'\t', '\r', class_white_space}, {' ', ' ', class_white_space}, {0xa0, 0xa0, class_white_space},
    {'A', 'F', class_hex_letter}, {'a', 'f', class_hex_letter},
    {' ', ' ', class_space_character}, {0xa0, 0xa0, class_space_character},
};
// clang-format on

consteval character_class_table build_class_table() {
  character_class_table table = {};
  for (const class_range& range : class_ranges) {
    for (unsigned byte = range.first; byte <= range.last; ++byte) table.classes[byte] |= range.bit;
  }
  return table;
}

}  // namespace

constinit const character_class_table latin1_class_table = build_class_table();
