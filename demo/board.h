// What a tiny kernel needs on QEMU's "virt" board. It keeps the firmware's stack and page tables.
#pragma once

#include <stdint.h>

struct entry_state {
  uint64_t x[4];
  uint64_t base;  // The address of the kernel's first byte.

  const void* tree() const;
};

// Defined by each kernel. firmware_system_table is set by then, and the machine powers off after.
void kernel_main(const entry_state& entry);

// To the serial port.
[[gnu::format(printf, 1, 2)]] void print(const char* format, ...);

// A property of /chosen, or null.
const void* chosen_property(const void* tree, const char* name);
