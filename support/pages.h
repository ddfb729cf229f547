// Page allocation in whole 64 KiB units, aligned to at least that much, so that a kernel with
// 64 KiB pages can map every block by itself. The caller owns a block and frees it with
// release_pages, passing the size that it asked for. `address` is written only on success.
#pragma once

#include "efi/memory.h"
#include "support/arithmetic.h"

inline constexpr uint64_t allocation_granule = 0x10000;
inline constexpr EFI_PHYSICAL_ADDRESS address_ceiling = (uint64_t{1} << 48) - 1;
inline constexpr EFI_PHYSICAL_ADDRESS no_address_limit = UINT64_MAX;

constexpr uint64_t rounded_size(uint64_t size) { return align_up(size, allocation_granule); }
constexpr uint64_t pages_for(uint64_t size) { return rounded_size(size) / EFI_PAGE_SIZE; }

// Every allocator refuses these sizes without calling the firmware: 0 with EFI_INVALID_PARAMETER,
// and one whose rounding wraps with EFI_OUT_OF_RESOURCES.
EFI_STATUS check_allocation_size(uint64_t size);

// A block that ends at or below both `highest` and address_ceiling.
EFI_STATUS allocate_aligned_pages(uint64_t size, EFI_PHYSICAL_ADDRESS& address,
                                  EFI_PHYSICAL_ADDRESS highest, uint64_t alignment,
                                  EFI_MEMORY_TYPE type);

// The same, as EfiLoaderData with the smallest alignment.
EFI_STATUS allocate_pages_below(uint64_t size, EFI_PHYSICAL_ADDRESS& address,
                                EFI_PHYSICAL_ADDRESS highest);

// The first fitting place at or above `lowest`, in the order of the memory map, as EfiLoaderData.
// No ceiling applies.
EFI_STATUS allocate_pages_above(uint64_t size, uint64_t alignment, EFI_PHYSICAL_ADDRESS& address,
                                EFI_PHYSICAL_ADDRESS lowest);

// A size of 0 stands for a block that was never obtained, and releases nothing.
void release_pages(uint64_t size, EFI_PHYSICAL_ADDRESS address);
