// What the parent application measures. It cannot print once an image has left boot services, so
// the benchmark reads this record from the machine's memory.
#pragma once

#include <stdint.h>

struct meter_readings {
  uint64_t bare_ticks;  // Of CNTVCT_EL0, for one bare decompression.
  uint64_t start_tick;  // Just before the last StartImage.
  uint64_t peak_bytes;  // Of pool and pages that the watched image held, apart from its kernel.
};
