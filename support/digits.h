// The digits of an unsigned number, for the formatter.
#pragma once

#include <stdint.h>

// Filled from its end. 22 bytes hold the longest number, 2^64 - 1 in octal.
struct digit_area {
  char bytes[22];
  uint8_t count;

  const char* first() const { return bytes + sizeof bytes - count; }
};

// None of them gives a leading zero, so the value 0 has no digits at all.
digit_area octal_digits(uint64_t value);
digit_area decimal_digits(uint64_t value);
digit_area hexadecimal_digits(uint64_t value, bool lower_case);
