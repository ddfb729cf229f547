#include "support/text.h"

namespace {

int order_of(uint8_t left, uint8_t right) { return left < right ? -1 : 1; }

}  // namespace

uint64_t string_length(const char* text) { return bounded_string_length(text, UINT64_MAX); }

uint64_t bounded_string_length(const char* text, uint64_t limit) {
  uint64_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return length;
}

const char* find_character(const char* text, char character) {
  for (; *text != character; ++text) {
    if (*text == '\0') return nullptr;
  }
  return text;
}

const char* find_substring(const char* text, const char* wanted) {
  for (; !starts_with(text, wanted); ++text) {
    if (*text == '\0') return nullptr;
  }
  return text;
}

int compare_strings(const char* left, const char* right) {
  return compare_strings_bounded(left, right, UINT64_MAX);
}

int compare_strings_bounded(const char* left, const char* right, uint64_t limit) {
  for (uint64_t i = 0; i < limit; ++i) {
    if (left[i] != right[i]) return order_of(left[i], right[i]);
    if (left[i] == '\0') break;
  }
  return 0;
}

int compare_bytes(const void* left, const void* right, uint64_t length) {
  const auto* a = static_cast<const uint8_t*>(left);
  const auto* b = static_cast<const uint8_t*>(right);
  for (uint64_t i = 0; i < length; ++i) {
    if (a[i] != b[i]) return order_of(a[i], b[i]);
  }
  return 0;
}

bool starts_with(const char* text, const char* prefix) {
  return compare_strings_bounded(text, prefix, string_length(prefix)) == 0;
}

bool skip_prefix(const char*& cursor, const char* prefix) {
  if (!starts_with(cursor, prefix)) return false;
  cursor += string_length(prefix);
  return true;
}
