// Comparison and rounding. Alignments are powers of two.
#pragma once

#include <stdint.h>

template <typename T>
constexpr T min(T a, T b) {
  return b < a ? b : a;
}

template <typename T>
constexpr T max(T a, T b) {
  return a < b ? b : a;
}

constexpr uint64_t align_down(uint64_t value, uint64_t alignment) {
  return value & ~(alignment - 1);
}

// A value within one alignment of 2^64 wraps round to 0.
constexpr uint64_t align_up(uint64_t value, uint64_t alignment) {
  return ((value - 1) | (alignment - 1)) + 1;
}
