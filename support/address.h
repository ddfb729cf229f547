// Between addresses and pointers. UEFI maps memory one to one, so the two have the same value.
#pragma once

#include <stdint.h>

template <typename T = uint8_t>
T* pointer_at(uint64_t address) {
  return reinterpret_cast<T*>(address);  // NOLINT(performance-no-int-to-ptr)
}

inline uint64_t address_of(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

template <typename T>
T read_unaligned(const void* place) {
  T value;
  __builtin_memcpy(&value, place, sizeof value);
  return value;
}

// A run of records that a range-based for loop can walk.
template <typename T>
struct span {
  T* first = nullptr;
  uint64_t count = 0;

  T* begin() const { return first; }
  T* end() const { return first + count; }
};
