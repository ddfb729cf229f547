// Snapshots of the firmware's memory map. Any allocation makes a snapshot's key stale.
#pragma once

#include "efi/memory.h"
#include "kernel_tables.h"
#include "support/address.h"

// Asks for the map's present size, and fills in the fields of `probe` that GetMemoryMap writes.
EFI_STATUS probe_memory_map(memory_map_snapshot& probe);

// Takes a snapshot that the caller owns. A private one is freed with free_pool. A published one is
// installed under memory_map_table_guid, and given up with discard_configuration_table.
EFI_STATUS fetch_memory_map(memory_map_snapshot*& snapshot, bool publish);

// Reads the map into an existing snapshot, without allocating.
EFI_STATUS read_memory_map(memory_map_snapshot& snapshot);

// Whether the loader may place something here: free, not hot-pluggable and not soft-reserved.
bool is_available(const EFI_MEMORY_DESCRIPTOR& region);

// The descriptors of a map, for a range-based for loop.
struct descriptor_range {
  struct iterator {
    uint64_t address;
    uint64_t stride;

    EFI_MEMORY_DESCRIPTOR& operator*() const { return *pointer_at<EFI_MEMORY_DESCRIPTOR>(address); }
    void operator++() { address += stride; }
    bool operator==(const iterator&) const = default;
  };

  EFI_MEMORY_DESCRIPTOR* first;
  uint64_t size;
  uint64_t stride;

  iterator begin() const { return {address_of(first), stride}; }
  iterator end() const {
    return {address_of(first) + (stride == 0 ? 0 : size - size % stride), stride};
  }
};

inline descriptor_range descriptors_of(memory_map_snapshot& snapshot) {
  return {snapshot.descriptors, snapshot.memory_map_size, snapshot.descriptor_size};
}
