// The facts about UTF-8 and UTF-16 that the console, the formatter and the command line share.
#pragma once

#include <stdint.h>

#include "support/address.h"

inline constexpr char32_t replacement_character = 0xfffd;
inline constexpr char32_t first_supplementary_character = 0x10000;
inline constexpr char32_t last_character = 0x10ffff;
inline constexpr char16_t first_high_surrogate = 0xd800;
inline constexpr char16_t first_low_surrogate = 0xdc00;

constexpr bool is_high_surrogate(char32_t unit) { return (unit & ~0x3ffU) == first_high_surrogate; }
constexpr bool is_low_surrogate(char32_t unit) { return (unit & ~0x3ffU) == first_low_surrogate; }
constexpr bool is_surrogate(char32_t unit) {
  return is_high_surrogate(unit) || is_low_surrogate(unit);
}

constexpr unsigned utf8_length(char32_t character) {
  if (character < 0x80) return 1;
  if (character < 0x800) return 2;
  return character < first_supplementary_character ? 3 : 4;
}

// UTF-16 text from outside, such as the load options, may sit at an odd address.
inline char16_t utf16_unit_at(const void* text, uint64_t index) {
  return read_unaligned<char16_t>(static_cast<const uint8_t*>(text) + index * sizeof(char16_t));
}

// Decodes the character at `index`, and moves the index behind it. A surrogate without its partner
// gives U+FFFD. The unit behind a high surrogate must be readable.
char32_t decode_utf16(const void* text, uint64_t& index);

// Decodes the character at `text`, and moves behind it. A byte that starts no valid sequence
// stands for the Latin-1 character of its value. Nothing behind the terminating NUL is read.
char32_t decode_utf8(const char*& text);

// Both return the number of units written.
unsigned encode_utf16(char32_t character, char16_t* units);
unsigned encode_utf8(char32_t character, char* bytes);
