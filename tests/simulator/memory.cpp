// Pool, pages, their attributes, the memory map and the exit from boot services.
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "efi/memory_attribute.h"
#include "support/address.h"
#include "tests/simulator/firmware.h"

namespace {

constexpr uint64_t page = 0x1000;
// allocate_pool answers larger requests with EFI_OUT_OF_RESOURCES before it builds a buffer, so an
// absurd size comes back as a status and not as a huge malloc.
constexpr uint64_t largest_pool = 0x1000000;

// The static initialiser maps the range once per process; later calls repeat just the check of its
// result. The whole range starts out poisoned, so AddressSanitizer reports a touch of RAM that
// allocate_pages has not handed out.
void map_ram_once() {
  static const void* const ram = [] {
    void* place = mmap(pointer_at(ram_start), ram_size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (place != MAP_FAILED) ASAN_POISON_MEMORY_REGION(place, ram_size);
    return place;
  }();
  // Covers both MAP_FAILED and a kernel that does not know MAP_FIXED_NOREPLACE and takes the
  // address as a mere hint. The place must match because simulated physical addresses are used
  // directly as pointers.
  if (ram != pointer_at(ram_start)) throw std::runtime_error("cannot map the simulated RAM");
}

void set_accessible(uint64_t start, uint64_t size, bool accessible) {
  // A range that is not wholly inside the mapped RAM has nothing to fill or poison here. The last
  // comparison catches a sum that wraps.
  if (start < ram_start || start + size > ram_start + ram_size || start + size < start) return;
  if (accessible) {
    // Unpoisoning comes first, since the memset would be reported otherwise. The stale bytes
    // expose a caller that expects fresh pages to be zero.
    ASAN_UNPOISON_MEMORY_REGION(pointer_at(start), size);
    std::memset(pointer_at(start), stale_byte, size);
  } else {
    ASAN_POISON_MEMORY_REGION(pointer_at(start), size);
  }
}

// The regions, with the allocated pages cut out of them.
std::vector<memory_region> current_map() {
  std::vector<memory_region> map;
  // `rest` is a copy that shrinks from the front, which relies on visiting the blocks in ascending
  // order. With a region of 0x10000 bytes at 0x10000 and a block of 0x2000 at 0x14000, the map
  // gets 0x4000 bytes at 0x10000, then the block, and `rest` becomes 0xa000 bytes at 0x16000.
  for (memory_region rest : the_firmware().regions) {
    for (const auto& [start, block] : the_firmware().pages) {
      // A block below `rest.start` wraps to a huge difference, so one comparison rejects blocks on
      // either side.
      if (start - rest.start >= rest.size) continue;
      const uint64_t gap = start - rest.start;
      if (gap > 0) map.push_back({rest.start, gap, rest.attribute, rest.type});
      map.push_back({start, block.size, rest.attribute, block.type});
      rest.start += gap + block.size;
      rest.size -= gap + block.size;
    }
    if (rest.size > 0) map.push_back(rest);
  }
  return map;
}

// From the top down, as real firmware does.
std::optional<uint64_t> find_free(EFI_ALLOCATE_TYPE how, uint64_t count, uint64_t wanted) {
  // `wanted` is the exact start for AllocateAddress, and otherwise the highest address that the
  // last byte may have.
  std::optional<uint64_t> best;
  for (const memory_region& region : current_map()) {
    // Dividing the size instead of multiplying the count means that a huge count cannot overflow;
    // past this line `count * page` is at most the region's size.
    if (region.type != EfiConventionalMemory || count > region.size / page) continue;
    const uint64_t spare = region.size - count * page;
    // `spare` is how far the start can move up inside the region. A `wanted` below the region
    // wraps and fails the comparison.
    if (how == AllocateAddress && wanted - region.start <= spare) return wanted;
    if (how == AllocateAddress || wanted < region.start + count * page - 1) continue;
    // Rounds down to a page start: 16 pages below 0x40ffffff give 0x40ffffff - 0xffff =
    // 0x40ff0000. The check above keeps the subtraction from wrapping.
    const uint64_t highest = (wanted - (count * page - 1)) / page * page;
    best = std::max(best.value_or(0), std::min(region.start + spare, highest));
  }
  return best;
}

EFI_STATUS allocate_pages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE type, UINTN count,
                          EFI_PHYSICAL_ADDRESS* address) {
  simulated_firmware& firmware = the_firmware();
  const char* where = how == AllocateAddress ? "at" : "below";
  if (const auto failure = firmware.boot_call(
          printed("AllocatePages %u %lu %s %#lx", type, count, where, *address))) {
    return failure;
  }
  firmware.require(count > 0, "an allocation is not empty");
  // `*address` carries the limit or the place in and the start out; a failure leaves it as it was.
  const std::optional<uint64_t> start = find_free(how, count, *address);
  if (!start) return how == AllocateAddress ? EFI_NOT_FOUND : EFI_OUT_OF_RESOURCES;
  firmware.pages[*start] = {count * page, type};
  set_accessible(*start, count * page, true);
  // The key of an earlier GetMemoryMap is now stale, and exit_boot_services refuses it.
  ++firmware.map_key;
  *address = *start;
  return EFI_SUCCESS;
}

EFI_STATUS free_pages(EFI_PHYSICAL_ADDRESS start, UINTN count) {
  simulated_firmware& firmware = the_firmware();
  // A failure status is not acted on here: valid pages go back all the same, and the caller gets
  // the status at the end.
  const EFI_STATUS status = firmware.boot_call(printed("FreePages %#lx %lu", start, count));
  const uint64_t size = count * page;
  const auto owner = std::ranges::find_if(firmware.pages, [&](const auto& entry) {
    // The range must lie within a single block. The offset wraps for a block above `start`, and
    // comparing `size` with what remains after the offset avoids a sum that could overflow.
    const uint64_t offset = start - entry.first;
    return offset < entry.second.size && size <= entry.second.size - offset;
  });
  const bool valid = owner != firmware.pages.end() && count > 0 && start % page == 0;
  firmware.require(valid, "only allocated pages are freed");
  if (!valid) return EFI_NOT_FOUND;

  // Copied out, because the erase destroys the entry that `owner` points to.
  const auto [block_start, block] = *owner;
  const uint64_t head = start - block_start;
  firmware.pages.erase(owner);
  // A partial release leaves up to two blocks. Freeing 0x2000 bytes at 0x11000 from a block of
  // 0x5000 at 0x10000 keeps 0x1000 at 0x10000 and 0x2000 at 0x13000.
  if (head > 0) firmware.pages[block_start] = {head, block.type};
  if (head + size < block.size) {
    firmware.pages[start + size] = {block.size - head - size, block.type};
  }
  // The first changed page at or after `start` must lie beyond the range. This works because
  // change_attributes drops pages that are back to the fresh attributes.
  const auto changed = firmware.changed_attributes.lower_bound(start);
  firmware.require(changed == firmware.changed_attributes.end() || changed->first >= start + size,
                   "pages go back with the attributes that they came with");
  set_accessible(start, size, false);
  ++firmware.map_key;
  return status;
}

EFI_STATUS allocate_pool(EFI_MEMORY_TYPE type, UINTN size, void** buffer) {
  simulated_firmware& firmware = the_firmware();
  if (const auto failure = firmware.boot_call(printed("AllocatePool %u %lu", type, size))) {
    return failure;
  }
  if (size > largest_pool) return EFI_OUT_OF_RESOURCES;
  *buffer = firmware.new_pool(type, bytes(size, stale_byte));
  return EFI_SUCCESS;
}

EFI_STATUS free_pool(void* buffer) {
  simulated_firmware& firmware = the_firmware();
  const EFI_STATUS status = firmware.boot_call("FreePool");
  // Extracting removes the entry but keeps its size for the copy below. A second release of the
  // same pointer finds nothing and gets EFI_INVALID_PARAMETER.
  const auto pool = firmware.pools.extract(buffer);
  firmware.require(!pool.empty(), "only allocated pool is freed");
  if (pool.empty()) return EFI_INVALID_PARAMETER;
  firmware.require(
      std::ranges::count(firmware.tables, buffer, &EFI_CONFIGURATION_TABLE::VendorTable) == 0,
      "an installed table is not freed");
  // Copied before std::free, so the contents at the moment of release can still be examined.
  firmware.freed_pools.push_back(bytes_at(buffer, pool.mapped().size));
  firmware.added_tables.erase(buffer);
  std::free(buffer);
  ++firmware.map_key;
  return status;
}

bytes descriptor_for(const memory_region& region, uint64_t size) {
  // The type takes 8 bytes to cover the padding after its 32-bit field, which makes 40 bytes of
  // fields. A larger descriptor size is filled up with 0xee, so a reader that steps by the
  // structure's own size soon meets garbage.
  bytes descriptor = little_endian(region.type, 8) + little_endian(region.start, 8) +
                     little_endian(0, 8) + little_endian(region.size / page, 8) +
                     little_endian(region.attribute, 8);
  descriptor.resize(size, '\xee');
  return descriptor;
}

EFI_STATUS get_memory_map(UINTN* size, EFI_MEMORY_DESCRIPTOR* buffer, UINTN* key,
                          UINTN* descriptor_size, uint32_t* version) {
  simulated_firmware& firmware = the_firmware();
  if (const auto failure = firmware.boot_call(printed("GetMemoryMap %lu", *size))) return failure;
  bytes map;
  for (const memory_region& region : current_map()) {
    map += descriptor_for(region, firmware.descriptor_size);
  }
  // The needed size is reported either way, but the key is written on success alone.
  // `probe_tells_descriptor_size` decides whether a call with too small a buffer also learns the
  // descriptor size and version.
  const bool fits = buffer != nullptr && map.size() <= *size;
  *size = map.size();
  if (fits || firmware.probe_tells_descriptor_size) {
    *descriptor_size = firmware.descriptor_size;
    *version = 1;
  }
  if (!fits) return EFI_BUFFER_TOO_SMALL;
  std::memcpy(buffer, map.data(), map.size());
  *key = firmware.map_key;
  return EFI_SUCCESS;
}

EFI_STATUS exit_boot_services(EFI_HANDLE image_handle, UINTN key) {
  simulated_firmware& firmware = the_firmware();
  // Checked before boot_call, which adds this call to the record and would hide the one before it.
  firmware.require(!firmware.calls.empty() && firmware.calls.back().starts_with("GetMemoryMap"),
                   "nothing is called between the final map and the exit");
  if (const auto failure = firmware.boot_call("ExitBootServices")) return failure;
  firmware.require(image_handle == firmware.image_handle, "the image names itself");
  // Simulates a map that changes under the caller: the new region bumps the key, so this exit
  // fails and the caller must fetch the map again. A count of 2 adds 0xeffe0000 now and 0xefff0000
  // at the next attempt, so the regions do not collide.
  if (firmware.stale_exits > 0) {
    firmware.regions.push_back(
        {0xf0000000 - firmware.stale_exits-- * 0x10000UL, page, EFI_MEMORY_RUNTIME, 6});
    ++firmware.map_key;
  }
  if (key != firmware.map_key) return EFI_INVALID_PARAMETER;
  firmware.exited = true;
  // From here on, a boot service reached through the system table goes through a null pointer.
  firmware.system_table.BootServices = nullptr;
  return EFI_SUCCESS;
}

void copy_mem(void* destination, const void* source, UINTN length) {
  if (the_firmware().exited) the_firmware().require(false, "no CopyMem after the exit");
  // Copies and fills are counted and not recorded as calls, so one between the final map and the
  // exit does not trip the check in exit_boot_services.
  ++the_firmware().copies_and_fills;
  std::memmove(destination, source, length);
}

void set_mem(void* destination, UINTN length, uint8_t value) {
  if (the_firmware().exited) the_firmware().require(false, "no SetMem after the exit");
  ++the_firmware().copies_and_fills;
  std::memset(destination, value, length);
}

// The common start of the three attribute calls: it records them under their full names and checks
// the size, so the loop in change_attributes covers whole pages.
EFI_STATUS begin_attribute_call(const char* name, uint64_t start, uint64_t size, uint64_t mask) {
  if (const auto failure = the_firmware().boot_call(
          printed("%sMemoryAttributes %#lx %#lx %#lx", name, start, size, mask))) {
    return failure;
  }
  return size == 0 || size % page != 0 ? EFI_INVALID_PARAMETER : EFI_SUCCESS;
}

EFI_STATUS get_attributes(EFI_MEMORY_ATTRIBUTE_PROTOCOL* /*self*/, uint64_t start, uint64_t size,
                          uint64_t* attributes) {
  if (const auto failure = begin_attribute_call("Get", start, size, 0)) return failure;
  *attributes = the_firmware().attributes_at(start);
  return EFI_SUCCESS;
}

// One body serves both slots of the protocol; the parameter picks whether the mask is added or
// removed.
template <bool set>
EFI_STATUS change_attributes(EFI_MEMORY_ATTRIBUTE_PROTOCOL* /*self*/, uint64_t start, uint64_t size,
                             uint64_t mask) {
  if (const auto failure = begin_attribute_call(set ? "Set" : "Clear", start, size, mask)) {
    return failure;
  }
  simulated_firmware& firmware = the_firmware();
  for (uint64_t address = start; address < start + size; address += page) {
    const uint64_t attributes =
        set ? firmware.attributes_at(address) | mask : firmware.attributes_at(address) & ~mask;
    firmware.changed_attributes[address] = attributes;
    // The map holds just the pages that differ from the fresh state. Setting a bit that was clear
    // and then clearing it leaves no entry, and free_pages depends on that.
    if (attributes == firmware.fresh_attributes) firmware.changed_attributes.erase(address);
  }
  return EFI_SUCCESS;
}

}  // namespace

void simulated_firmware::set_up_memory() {
  map_ram_once();
  // The second region is not conventional memory, so find_free passes over it, yet it appears in
  // the memory map.
  regions = {{ram_start, ram_size}, {0x80003000, 0x5000, EFI_MEMORY_RUNTIME, 6}};
  boot_services.AllocatePages = allocate_pages;
  boot_services.FreePages = free_pages;
  boot_services.AllocatePool = allocate_pool;
  boot_services.FreePool = free_pool;
  boot_services.GetMemoryMap = get_memory_map;
  boot_services.ExitBootServices = exit_boot_services;
  boot_services.CopyMem = copy_mem;
  boot_services.SetMem = set_mem;
}

void simulated_firmware::tear_down_memory() {
  // The mapping outlives this object, so its pages are poisoned again for the next simulated
  // firmware in the process.
  for (const auto& [start, block] : pages) set_accessible(start, block.size, false);
  for (const auto& [pool, block] : pools) std::free(pool);
}

void* simulated_firmware::new_pool(uint32_t type, const bytes& content) {
  // Pool comes from malloc and not from the simulated RAM, so AddressSanitizer guards the ends of
  // each buffer. No call is recorded, which lets the simulator use this for its own tables too.
  void* pool = std::malloc(content.size());
  content.copy(static_cast<char*>(pool), content.size());
  pools[pool] = {content.size(), type};
  ++map_key;
  return pool;
}

void simulated_firmware::add_memory_attributes(uint64_t attributes_of_fresh_pages) {
  // Static, because the handle keeps a pointer to it.
  static EFI_MEMORY_ATTRIBUTE_PROTOCOL protocol = {get_attributes, change_attributes<true>,
                                                   change_attributes<false>};
  fresh_attributes = attributes_of_fresh_pages;
  add_handle("memory-attribute", &protocol);
}

uint64_t simulated_firmware::attributes_at(uint64_t address) const {
  // Entries are keyed by page start, so the address is rounded down; a page without an entry has
  // the fresh attributes.
  const auto changed = changed_attributes.find(address / page * page);
  return changed != changed_attributes.end() ? changed->second : fresh_attributes;
}
