/*
 * Lays out the firmware's runtime regions in virtual memory from a fixed base upwards, and tells
 * the firmware the result. The buffer is allocated first, the addresses are assigned from the
 * memory map, and the filled buffer then goes to SetVirtualAddressMap. The functions share the
 * test for a runtime region and the switch skip_virtual_map, so that the computed size agrees with
 * what is copied.
 */
#include "boot/runtime_map.h"

#include "boot_options.h"
#include "support/arithmetic.h"
#include "support/firmware.h"
#include "support/memory.h"
#include "support/memory_map.h"

namespace {

constexpr EFI_VIRTUAL_ADDRESS runtime_virtual_base = 0x20000000;
constexpr uint64_t largest_page_size = 0x10000;
constexpr uint64_t block_size = 0x200000;

bool is_runtime(const EFI_MEMORY_DESCRIPTOR& region) {
  return (region.Attribute & EFI_MEMORY_RUNTIME) != 0;
}

// Virtual and physical addresses agree in their low 16 bits, so that a kernel of any page size can
// map the region, and in their low 21 where it could use block mappings.
EFI_VIRTUAL_ADDRESS take_virtual_range(const EFI_MEMORY_DESCRIPTOR& region,
                                       EFI_VIRTUAL_ADDRESS& next) {
  // Example: three pages at 0x12345000 with `next` at 0x20000000 give offset 0x5000 and extent
  // 0x8000. The region gets 0x20005000 and `next` becomes 0x20008000, which the following call
  // rounds up to 0x20010000 or beyond.
  const uint64_t offset = region.PhysicalStart % largest_page_size;
  const uint64_t extent = offset + region.NumberOfPages * EFI_PAGE_SIZE;
  // A start on a 2 MiB boundary makes the offset zero, so the region begins exactly at the aligned
  // base.
  const bool fits_blocks = extent >= block_size && region.PhysicalStart % block_size == 0;
  const EFI_VIRTUAL_ADDRESS base = align_up(next, fits_blocks ? block_size : largest_page_size);
  next = base + extent;
  return base + offset;
}

}  // namespace

EFI_STATUS allocate_runtime_map_buffer(EFI_MEMORY_DESCRIPTOR*& buffer, uint64_t& capacity) {
  memory_map_snapshot probe = {};
  const EFI_STATUS status = probe_memory_map(probe);
  if (status != EFI_SUCCESS) return status;
  capacity = probe.memory_map_size;
  return allocate_pool(EfiLoaderData, capacity, buffer);
}

// Must skip the same regions as assign_runtime_virtual_addresses, or the size will not match the
// copied bytes.
uint64_t runtime_map_size(memory_map_snapshot& map) {
  if (boot_options::skip_virtual_map) return 0;
  uint64_t size = 0;
  for (const EFI_MEMORY_DESCRIPTOR& region : descriptors_of(map)) {
    if (is_runtime(region)) size += map.descriptor_size;
  }
  return size;
}

void assign_runtime_virtual_addresses(memory_map_snapshot& map, EFI_MEMORY_DESCRIPTOR* runtime_map,
                                      int32_t& count) {
  count = 0;
  EFI_VIRTUAL_ADDRESS next = runtime_virtual_base;
  for (EFI_MEMORY_DESCRIPTOR& region : descriptors_of(map)) {
    if (!is_runtime(region)) continue;
    // The identity address stays only when the remap is skipped; `count` then remains zero.
    region.VirtualStart = region.PhysicalStart;
    if (boot_options::skip_virtual_map) continue;
    region.VirtualStart = take_virtual_range(region, next);
    // Entries lie descriptor_size apart, which UEFI allows to exceed the size of the C++
    // structure; indexing `runtime_map` as an array could misplace them.
    copy_memory(pointer_at(address_of(runtime_map) + count * map.descriptor_size), &region,
                map.descriptor_size);
    ++count;
  }
}

void remap_runtime_services(memory_map_snapshot& map, EFI_MEMORY_DESCRIPTOR* runtime_map,
                            int32_t count) {
  const EFI_STATUS status = runtime_services().SetVirtualAddressMap(
      count * map.descriptor_size, map.descriptor_size, map.descriptor_version, runtime_map);
  if (status == EFI_SUCCESS) return;
  // Marks the whole memory map, not the compact copy in `runtime_map`.
  for (EFI_MEMORY_DESCRIPTOR& region : descriptors_of(map)) {
    if (is_runtime(region)) region.VirtualStart = UINT64_MAX;
  }
}
