#include "support/unicode.h"

namespace {

constexpr unsigned surrogate_bits = 10;
constexpr unsigned continuation_bits = 6;
constexpr uint8_t continuation_tag = 0x80;
constexpr uint8_t continuation_payload = 0x3f;

// A lead byte announces the length of its sequence with as many one bits.
unsigned leading_ones(uint8_t byte) { return __builtin_clzg(static_cast<uint8_t>(~byte), 8); }

}  // namespace

char32_t decode_utf16(const void* text, uint64_t& index) {
  const char16_t unit = utf16_unit_at(text, index++);
  if (!is_surrogate(unit)) return unit;
  if (!is_high_surrogate(unit) || !is_low_surrogate(utf16_unit_at(text, index))) {
    return replacement_character;
  }
  const char32_t high = unit - first_high_surrogate;
  const char32_t low = utf16_unit_at(text, index++) - first_low_surrogate;
  return first_supplementary_character + (high << surrogate_bits) + low;
}

char32_t decode_utf8(const char*& text) {
  const auto lead = static_cast<uint8_t>(*text++);
  const unsigned length = leading_ones(lead);
  if (length < 2 || length > 4) return lead;

  char32_t character = lead & (0x7fU >> length);
  for (unsigned i = 0; i < length - 1; ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if ((byte & ~continuation_payload) != continuation_tag) return lead;
    character = character << continuation_bits | (byte & continuation_payload);
  }
  const bool overlong = utf8_length(character) != length;
  if (overlong || is_surrogate(character) || character > last_character) return lead;
  text += length - 1;
  return character;
}

unsigned encode_utf16(char32_t character, char16_t* units) {
  if (character < first_supplementary_character) {
    units[0] = static_cast<char16_t>(character);
    return 1;
  }
  const char32_t offset = character - first_supplementary_character;
  units[0] = static_cast<char16_t>(first_high_surrogate + (offset >> surrogate_bits));
  units[1] = static_cast<char16_t>(first_low_surrogate + offset % (1U << surrogate_bits));
  return 2;
}

unsigned encode_utf8(char32_t character, char* bytes) {
  static constexpr uint8_t lead_tags[] = {0x00, 0xc0, 0xe0, 0xf0};
  const unsigned length = utf8_length(character);
  for (unsigned i = length - 1; i > 0; --i) {
    bytes[i] = static_cast<char>(continuation_tag | (character & continuation_payload));
    character >>= continuation_bits;
  }
  bytes[0] = static_cast<char>(lead_tags[length - 1] | character);
  return length;
}
