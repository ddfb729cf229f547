// Allocating pages at a place drawn from the firmware's free memory.
#pragma once

#include "efi/memory.h"

// The random value that selects the last slot in the order of the memory map.
inline constexpr uint32_t last_slot = UINT32_MAX;

// Every aligned address at which the block fits inside one available region, between `lowest` and
// `highest` inclusive, is a slot; `random_value` selects one. Regions marked more reliable are the
// only ones used whenever they hold a slot. A `lowest` of 0 means the alignment.
//
// Sizes, alignment and ownership are as in support/pages.h.
EFI_STATUS place_at_random_slot(uint64_t size, uint64_t alignment, EFI_PHYSICAL_ADDRESS& address,
                                uint32_t random_value, EFI_MEMORY_TYPE type,
                                EFI_PHYSICAL_ADDRESS lowest, EFI_PHYSICAL_ADDRESS highest);
