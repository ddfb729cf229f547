#include "support/pages.h"

#include "support/firmware.h"
#include "support/memory_map.h"

namespace {

void free_range(EFI_PHYSICAL_ADDRESS start, uint64_t length) {
  if (length != 0) (void)boot_services().FreePages(start, length / EFI_PAGE_SIZE);
}

// The first aligned place in the region, at or above `lowest`, if the block fits there.
bool find_place(const EFI_MEMORY_DESCRIPTOR& region, uint64_t size, uint64_t alignment,
                EFI_PHYSICAL_ADDRESS lowest, EFI_PHYSICAL_ADDRESS& place) {
  const EFI_PHYSICAL_ADDRESS start = max(region.PhysicalStart, lowest);
  place = align_up(start, alignment);
  const EFI_PHYSICAL_ADDRESS end = place + rounded_size(size);
  if (place < start || end < place) return false;  // Wrapped round the top of the address space.
  return (end - region.PhysicalStart) / EFI_PAGE_SIZE <= region.NumberOfPages;
}

EFI_STATUS allocate_first_fit(memory_map_snapshot& map, uint64_t size, uint64_t alignment,
                              EFI_PHYSICAL_ADDRESS& address, EFI_PHYSICAL_ADDRESS lowest) {
  for (const EFI_MEMORY_DESCRIPTOR& region : descriptors_of(map)) {
    EFI_PHYSICAL_ADDRESS place = 0;
    if (!is_available(region) || !find_place(region, size, alignment, lowest, place)) continue;
    if (boot_services().AllocatePages(AllocateAddress, EfiLoaderData, pages_for(size), &place) ==
        EFI_SUCCESS) {
      address = place;
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

}  // namespace

EFI_STATUS check_allocation_size(uint64_t size) {
  if (size == 0) return EFI_INVALID_PARAMETER;
  return rounded_size(size) < size ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

// The firmware aligns only to its own pages, so this asks for enough to hold an aligned block
// wherever it lands, and gives the rest back.
EFI_STATUS allocate_aligned_pages(uint64_t size, EFI_PHYSICAL_ADDRESS& address,
                                  EFI_PHYSICAL_ADDRESS highest, uint64_t alignment,
                                  EFI_MEMORY_TYPE type) {
  EFI_STATUS status = check_allocation_size(size);
  if (status != EFI_SUCCESS) return status;
  highest = min(highest, address_ceiling);
  alignment = max(alignment, allocation_granule);
  if (highest < alignment) return EFI_OUT_OF_RESOURCES;

  const uint64_t surplus = alignment - EFI_PAGE_SIZE;
  EFI_PHYSICAL_ADDRESS start = align_down(highest + 1, alignment) - 1;
  status = boot_services().AllocatePages(AllocateMaxAddress, type,
                                         pages_for(size) + surplus / EFI_PAGE_SIZE, &start);
  if (status != EFI_SUCCESS) return status;

  address = align_up(start, alignment);
  const uint64_t head = address - start;
  free_range(start, head);
  free_range(address + rounded_size(size), surplus - head);
  return EFI_SUCCESS;
}

EFI_STATUS allocate_pages_below(uint64_t size, EFI_PHYSICAL_ADDRESS& address,
                                EFI_PHYSICAL_ADDRESS highest) {
  return allocate_aligned_pages(size, address, highest, allocation_granule, EfiLoaderData);
}

EFI_STATUS allocate_pages_above(uint64_t size, uint64_t alignment, EFI_PHYSICAL_ADDRESS& address,
                                EFI_PHYSICAL_ADDRESS lowest) {
  EFI_STATUS status = check_allocation_size(size);
  if (status != EFI_SUCCESS) return status;
  memory_map_snapshot* map = nullptr;
  status = fetch_memory_map(map, /*publish=*/false);
  if (status != EFI_SUCCESS) return status;
  status = allocate_first_fit(*map, size, max(alignment, allocation_granule), address, lowest);
  free_pool(map);
  return status;
}

void release_pages(uint64_t size, EFI_PHYSICAL_ADDRESS address) {
  free_range(address, rounded_size(size));
}
