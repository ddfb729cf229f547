// The virtual addresses of the firmware's runtime regions, and the map that tells it of them.
#pragma once

#include "efi/memory.h"
#include "kernel_tables.h"

// A pool buffer as large as the whole memory map is now. It has to be allocated before the final
// map is read, when the number of runtime regions is not yet certain.
EFI_STATUS allocate_runtime_map_buffer(EFI_MEMORY_DESCRIPTOR*& buffer, uint64_t& capacity);

// The bytes that assign_runtime_virtual_addresses will write into its runtime map.
uint64_t runtime_map_size(memory_map_snapshot& map);

// Sets VirtualStart in every runtime descriptor of `map`, and copies those descriptors into
// `runtime_map` at the same stride. With skip_virtual_map the addresses equal the physical ones and
// nothing is copied.
void assign_runtime_virtual_addresses(memory_map_snapshot& map, EFI_MEMORY_DESCRIPTOR* runtime_map,
                                      int32_t& count);

// Calls SetVirtualAddressMap, after the exit from boot services. Nothing can be printed by then, so
// a refusal is left for the kernel in `map`: every runtime VirtualStart has all bits set.
void remap_runtime_services(memory_map_snapshot& map, EFI_MEMORY_DESCRIPTOR* runtime_map,
                            int32_t count);
