// The one table of character classes. Bytes of 0x80 and above are classed as Latin-1, so 0xA0 is
// white space even where it is the tail of a UTF-8 character.
#pragma once

#include <stdint.h>

enum character_class : uint8_t {
  class_upper_case = 0x01,
  class_lower_case = 0x02,
  class_digit = 0x04,
  class_control = 0x08,
  class_punctuation = 0x10,
  class_white_space = 0x20,
  class_hex_letter = 0x40,
  class_space_character = 0x80,
};

struct character_class_table {
  uint8_t classes[256];
};

extern const character_class_table latin1_class_table;

inline bool has_class(char byte, unsigned classes) {
  return (latin1_class_table.classes[static_cast<uint8_t>(byte)] & classes) != 0;
}

inline bool is_white_space(char byte) { return has_class(byte, class_white_space); }
inline bool is_digit(char byte) { return has_class(byte, class_digit); }
inline bool is_hex_digit(char byte) { return has_class(byte, class_digit | class_hex_letter); }
