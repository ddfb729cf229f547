// Reading numbers from option text. No reader skips white space or detects overflow in a number:
// one that is too large gives its low bits.
#pragma once

#include <stdint.h>

// "0x" before a hexadecimal digit means hexadecimal, another leading "0" octal, the rest decimal.
inline constexpr unsigned detect_base = 0;

// Takes no sign. `end`, unless null, receives the first byte not used.
uint64_t parse_unsigned_number(const char* text, const char** end, unsigned base);

// The same, with an optional leading '-'.
int64_t parse_signed_number(const char* text, const char** end, unsigned base);

enum int_item_result : uint8_t {
  int_item_none = 0,   // No number. Unless the text was empty, 0 has been stored.
  int_item_last = 1,   // The cursor is on the byte behind the number.
  int_item_comma = 2,  // A ',' followed, and the cursor is behind it.
  int_item_range = 3,  // A '-' follows, and the cursor is on it.
};

// Reads one signed number. `cursor` and `value` may be null.
int_item_result parse_int_item(const char*& cursor, int32_t* value);

// Reads a list such as "1,3-5,9" into slots[1] onward, and the count into slots[0]. A capacity of 0
// only counts, and needs just that one slot. Returns the first byte not consumed.
const char* parse_int_list(const char* text, int32_t capacity, int32_t* slots);

// Reads a number with an optional suffix K, M, G, T, P or E in either case. A suffix that shifts
// bits out gives UINT64_MAX.
uint64_t parse_size_with_suffix(const char* text, const char** end);
