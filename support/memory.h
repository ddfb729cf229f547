// The image's only byte copy and fill; zstd and libfdt use them too. They go through the firmware
// while boot services exist and through plain loops afterwards. Both return `destination`.
#pragma once

#include <stdint.h>

// The two ranges may overlap.
void* copy_memory(void* destination, const void* source, uint64_t length);

// Stores the low 8 bits of `value`.
void* fill_memory(void* destination, int value, uint64_t length);
