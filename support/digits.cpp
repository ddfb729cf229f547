#include "support/digits.h"

namespace {

constexpr uint32_t limb_base = 10000;

void prepend(digit_area& area, unsigned digit, bool lower_case = false) {
  // The bit that makes a letter lower case is already set in '0' to '9'.
  const char character = static_cast<char>("0123456789ABCDEF"[digit] | (lower_case ? 0x20 : 0));
  area.bytes[sizeof area.bytes - ++area.count] = character;
}

// Prepends the four lowest decimal digits of `sum`, and returns the carry into the next limb.
uint32_t prepend_limb(digit_area& area, uint32_t sum) {
  for (uint32_t weight = 1; weight < limb_base; weight *= 10) prepend(area, sum / weight % 10);
  return sum / limb_base;
}

}  // namespace

digit_area octal_digits(uint64_t value) {
  digit_area area = {};
  for (; value != 0; value >>= 3) prepend(area, value & 7);
  return area;
}

// Long multiplication in base 10000, which needs no 64-bit division. The coefficients are the limbs
// of 2^16 (6 5536), 2^32 (42 9496 7296) and 2^48 (281 4749 7671 0656); no sum reaches 2^31.
digit_area decimal_digits(uint64_t value) {
  digit_area area = {};
  if (value == 0) return area;
  const uint32_t d0 = static_cast<uint16_t>(value);
  const uint32_t d1 = static_cast<uint16_t>(value >> 16);
  const uint32_t d2 = static_cast<uint16_t>(value >> 32);
  const uint32_t d3 = static_cast<uint16_t>(value >> 48);
  uint32_t carry = prepend_limb(area, d0 + 5536 * d1 + 7296 * d2 + 656 * d3);
  carry = prepend_limb(area, carry + 6 * d1 + 9496 * d2 + 7671 * d3);
  carry = prepend_limb(area, carry + 42 * d2 + 4749 * d3);
  carry = prepend_limb(area, carry + 281 * d3);
  prepend_limb(area, carry);
  while (*area.first() == '0') --area.count;
  return area;
}

digit_area hexadecimal_digits(uint64_t value, bool lower_case) {
  digit_area area = {};
  for (; value != 0; value >>= 4) prepend(area, value & 15, lower_case);
  return area;
}
