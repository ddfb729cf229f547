#include "support/random_placement.h"

#include "support/firmware.h"
#include "support/memory_map.h"
#include "support/pages.h"

namespace {

struct slot_shape {
  uint64_t size;  // Rounded.
  uint64_t alignment;
  EFI_PHYSICAL_ADDRESS lowest;  // Never 0.
  EFI_PHYSICAL_ADDRESS highest;
};

// The slots among which the random value chooses.
struct slot_pool {
  uint64_t count;
  bool reliable_only;
};

bool is_reliable(const EFI_MEMORY_DESCRIPTOR& region) {
  return (region.Attribute & EFI_MEMORY_MORE_RELIABLE) != 0;
}

// The snapshot is private and has no use for virtual addresses, so the field holds the count.
uint64_t& recorded_slots(EFI_MEMORY_DESCRIPTOR& region) { return region.VirtualStart; }

// 0 when the rounding wraps.
EFI_PHYSICAL_ADDRESS first_slot(const EFI_MEMORY_DESCRIPTOR& region, const slot_shape& shape) {
  return align_up(max(region.PhysicalStart, shape.lowest), shape.alignment);
}

uint64_t count_slots(const EFI_MEMORY_DESCRIPTOR& region, const slot_shape& shape) {
  if (!is_available(region)) return 0;
  const EFI_PHYSICAL_ADDRESS last_byte =
      min(region.PhysicalStart + region.NumberOfPages * EFI_PAGE_SIZE - 1, shape.highest);
  if (last_byte < shape.size) return 0;
  const EFI_PHYSICAL_ADDRESS first = first_slot(region, shape);
  const EFI_PHYSICAL_ADDRESS last = align_down(last_byte - shape.size + 1, shape.alignment);
  return first == 0 || last < first ? 0 : (last - first) / shape.alignment + 1;
}

slot_pool record_slots(memory_map_snapshot& map, const slot_shape& shape) {
  uint64_t total = 0;
  uint64_t reliable = 0;
  for (EFI_MEMORY_DESCRIPTOR& region : descriptors_of(map)) {
    recorded_slots(region) = count_slots(region, shape);
    total += recorded_slots(region);
    if (is_reliable(region)) reliable += recorded_slots(region);
  }
  return {.count = reliable != 0 ? reliable : total, .reliable_only = reliable != 0};
}

EFI_STATUS choose_slot(memory_map_snapshot& map, const slot_shape& shape, uint32_t random_value,
                       EFI_PHYSICAL_ADDRESS& slot) {
  const slot_pool pool = record_slots(map, shape);
  // Below address_ceiling there are fewer than 2^32 slots, so the product cannot overflow.
  uint64_t target = pool.count * random_value >> 32;
  for (EFI_MEMORY_DESCRIPTOR& region : descriptors_of(map)) {
    if (pool.reliable_only && !is_reliable(region)) continue;
    if (target < recorded_slots(region)) {
      slot = first_slot(region, shape) + target * shape.alignment;
      return EFI_SUCCESS;
    }
    target -= recorded_slots(region);
  }
  return EFI_OUT_OF_RESOURCES;
}

EFI_STATUS allocate_slot(memory_map_snapshot& map, const slot_shape& shape, uint32_t random_value,
                         EFI_MEMORY_TYPE type, EFI_PHYSICAL_ADDRESS& address) {
  EFI_PHYSICAL_ADDRESS slot = 0;
  EFI_STATUS status = choose_slot(map, shape, random_value, slot);
  if (status != EFI_SUCCESS) return status;
  status = boot_services().AllocatePages(AllocateAddress, type, pages_for(shape.size), &slot);
  if (status == EFI_SUCCESS) address = slot;
  return status;
}

}  // namespace

EFI_STATUS place_at_random_slot(uint64_t size, uint64_t alignment, EFI_PHYSICAL_ADDRESS& address,
                                uint32_t random_value, EFI_MEMORY_TYPE type,
                                EFI_PHYSICAL_ADDRESS lowest, EFI_PHYSICAL_ADDRESS highest) {
  EFI_STATUS status = check_allocation_size(size);
  if (status != EFI_SUCCESS) return status;
  alignment = max(alignment, allocation_granule);
  const slot_shape shape = {rounded_size(size), alignment, lowest == 0 ? alignment : lowest,
                            highest};

  memory_map_snapshot* map = nullptr;
  status = fetch_memory_map(map, /*publish=*/false);
  if (status != EFI_SUCCESS) return status;
  status = allocate_slot(*map, shape, random_value, type, address);
  free_pool(map);
  return status;
}
