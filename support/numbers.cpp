#include "support/numbers.h"

#include "support/character_class.h"
#include "support/text.h"

namespace {

constexpr unsigned not_a_digit = UINT32_MAX;

char lower_case(char letter) { return static_cast<char>(letter | 0x20); }

unsigned digit_value(char byte) {
  if (is_digit(byte)) return byte - '0';
  if (is_hex_digit(byte)) return lower_case(byte) - 'a' + 10;
  return not_a_digit;
}

// Steps over a hexadecimal prefix. The '0' of an octal number is its first digit, and stays.
unsigned read_base(const char*& text) {
  if (text[0] != '0') return 10;
  if (lower_case(text[1]) != 'x' || !is_hex_digit(text[2])) return 8;
  text += 2;
  return 16;
}

struct int_list {
  int32_t* slots;
  int64_t capacity;
  int64_t next = 1;

  bool only_counts() const { return capacity == 0; }
  bool has_room() const { return only_counts() || next < capacity; }
};

// Adds first to last - 1; the range's end is read again as the next item. False ends the list.
bool add_range(int_list& list, int64_t first, int64_t last) {
  const int64_t length = last - first;
  for (int64_t i = 0; i < length && list.next + i < list.capacity; ++i) {
    list.slots[list.next + i] = static_cast<int32_t>(first + i);
  }
  if (length < 0) return false;
  if (!list.only_counts() && length > list.capacity - list.next) {
    list.next = list.capacity;
    return false;
  }
  if (length >= INT32_MAX - list.next) return false;
  list.next += length;
  return true;
}

// False ends the list.
bool add_item(int_list& list, const char*& cursor) {
  int32_t& slot = list.slots[list.only_counts() ? 0 : list.next];
  const int_item_result result = parse_int_item(cursor, &slot);
  if (result == int_item_none) return false;
  if (result == int_item_range) {
    ++cursor;
    return add_range(list, slot,
                     static_cast<int32_t>(parse_signed_number(cursor, nullptr, detect_base)));
  }
  ++list.next;
  return result == int_item_comma;
}

// 0 for a byte that is no suffix.
unsigned suffix_shift(char byte) {
  static constexpr char suffixes[] = "kmgtpe";
  const char* suffix = find_character(suffixes, lower_case(byte));
  return suffix == nullptr ? 0 : 10 * static_cast<unsigned>(suffix - suffixes + 1);
}

}  // namespace

uint64_t parse_unsigned_number(const char* text, const char** end, unsigned base) {
  if (base == detect_base) base = read_base(text);
  uint64_t value = 0;
  for (; digit_value(*text) < base; ++text) value = value * base + digit_value(*text);
  if (end != nullptr) *end = text;
  return value;
}

int64_t parse_signed_number(const char* text, const char** end, unsigned base) {
  const bool negative = skip_prefix(text, "-");
  const uint64_t magnitude = parse_unsigned_number(text, end, base);
  return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

int_item_result parse_int_item(const char*& cursor, int32_t* value) {
  if (cursor == nullptr || *cursor == '\0') return int_item_none;
  const char* digits = *cursor == '-' ? cursor + 1 : cursor;
  const int64_t number = parse_signed_number(cursor, &cursor, detect_base);
  if (value != nullptr) *value = static_cast<int32_t>(number);
  if (cursor == digits) return int_item_none;
  if (skip_prefix(cursor, ",")) return int_item_comma;
  return *cursor == '-' ? int_item_range : int_item_last;
}

const char* parse_int_list(const char* text, int32_t capacity, int32_t* slots) {
  int_list list = {.slots = slots, .capacity = capacity};
  bool goes_on = true;
  while (goes_on && list.has_room()) goes_on = add_item(list, text);
  slots[0] = static_cast<int32_t>(list.next - 1);
  return text;
}

uint64_t parse_size_with_suffix(const char* text, const char** end) {
  const char* cursor = nullptr;
  uint64_t size = parse_unsigned_number(text, &cursor, detect_base);
  const unsigned shift = cursor == text ? 0 : suffix_shift(*cursor);
  if (shift != 0) {
    size = size > UINT64_MAX >> shift ? UINT64_MAX : size << shift;
    ++cursor;
  }
  if (end != nullptr) *end = cursor;
  return size;
}
