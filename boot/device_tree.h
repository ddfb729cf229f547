// Building the device tree that the kernel receives.
#pragma once

#include "boot/device_tree_source.h"
#include "kernel_tables.h"

inline constexpr uint64_t device_tree_buffer_size = 0x200000;

// Copies the source into `tree`, a buffer of device_tree_buffer_size bytes, drops its memory
// reservations, writes /chosen and packs the result. The memory-map properties are placeholders.
EFI_STATUS build_device_tree(void* tree, const device_tree_source& source,
                             const char* command_line);

// Overwrites the placeholders. This neither moves a byte of the tree, nor allocates, nor prints.
EFI_STATUS write_memory_map_properties(void* tree, const memory_map_snapshot& map);
