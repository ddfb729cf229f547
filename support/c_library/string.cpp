#include "support/c_library/string.h"

#include "support/memory.h"
#include "support/text.h"

void* memcpy(void* destination, const void* source, size_t length) {
  return copy_memory(destination, source, length);
}

void* memmove(void* destination, const void* source, size_t length) {
  return copy_memory(destination, source, length);
}

void* memset(void* destination, int value, size_t length) {
  return fill_memory(destination, value, length);
}

int memcmp(const void* left, const void* right, size_t length) {
  return compare_bytes(left, right, length);
}

void* memchr(const void* bytes, int value, size_t length) {
  auto* byte = static_cast<uint8_t*>(const_cast<void*>(bytes));
  for (; length > 0; --length, ++byte) {
    if (*byte == static_cast<uint8_t>(value)) return byte;
  }
  return nullptr;
}

size_t strlen(const char* text) { return string_length(text); }

size_t strnlen(const char* text, size_t limit) { return bounded_string_length(text, limit); }

char* strrchr(const char* text, int character) {
  for (size_t end = string_length(text) + 1; end > 0; --end) {
    if (text[end - 1] == static_cast<char>(character)) return const_cast<char*>(text + end - 1);
  }
  return nullptr;
}
