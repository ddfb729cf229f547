#include "support/memory.h"

#include "support/address.h"
#include "support/firmware.h"

// This file must be built freestanding: otherwise the compiler may turn the loops below into calls
// of memmove and memset, which lead back here.

void* copy_memory(void* destination, const void* source, uint64_t length) {
  if (firmware_system_table->BootServices != nullptr) {
    boot_services().CopyMem(destination, source, length);
    return destination;
  }
  auto* to = static_cast<uint8_t*>(destination);
  const auto* from = static_cast<const uint8_t*>(source);
  const bool starts_inside_source = address_of(to) - address_of(from) < length;
  if (starts_inside_source) {
    for (uint64_t i = length; i > 0; --i) to[i - 1] = from[i - 1];
  } else {
    for (uint64_t i = 0; i < length; ++i) to[i] = from[i];
  }
  return destination;
}

void* fill_memory(void* destination, int value, uint64_t length) {
  const auto byte = static_cast<uint8_t>(value);
  if (firmware_system_table->BootServices != nullptr) {
    boot_services().SetMem(destination, length, byte);
    return destination;
  }
  for (uint64_t i = 0; i < length; ++i) static_cast<uint8_t*>(destination)[i] = byte;
  return destination;
}
