#include "support/memory_map.h"

#include "boot_options.h"
#include "support/configuration_table.h"
#include "support/firmware.h"

namespace {

// The map grows between the probe and the read, not least by the snapshot's own pool.
constexpr uint64_t spare_descriptors = 32;

EFI_STATUS get_memory_map(memory_map_snapshot& header, uint64_t room,
                          EFI_MEMORY_DESCRIPTOR* buffer) {
  header.memory_map_size = room;
  return boot_services().GetMemoryMap(&header.memory_map_size, buffer, &header.memory_map_key,
                                      &header.descriptor_size, &header.descriptor_version);
}

// Installing a table may allocate, so it comes first: the map then holds that change too.
EFI_STATUS publish_and_read(memory_map_snapshot& snapshot) {
  EFI_STATUS status = install_configuration_table(memory_map_table_guid, &snapshot);
  if (status != EFI_SUCCESS) return status;
  status = read_memory_map(snapshot);
  if (status != EFI_SUCCESS) (void)install_configuration_table(memory_map_table_guid, nullptr);
  return status;
}

}  // namespace

EFI_STATUS probe_memory_map(memory_map_snapshot& probe) {
  return get_memory_map(probe, 0, nullptr) == EFI_BUFFER_TOO_SMALL ? EFI_SUCCESS : EFI_LOAD_ERROR;
}

EFI_STATUS fetch_memory_map(memory_map_snapshot*& snapshot, bool publish) {
  memory_map_snapshot probe = {};
  EFI_STATUS status = probe_memory_map(probe);
  if (status != EFI_SUCCESS) return status;

  const uint64_t capacity = probe.memory_map_size + spare_descriptors * probe.descriptor_size;
  memory_map_snapshot* buffer = nullptr;
  status = allocate_pool(publish ? EfiACPIReclaimMemory : EfiLoaderData, sizeof probe + capacity,
                         buffer);
  if (status != EFI_SUCCESS) return status;

  buffer->buffer_capacity = capacity;
  status = publish ? publish_and_read(*buffer) : read_memory_map(*buffer);
  if (status != EFI_SUCCESS) {
    free_pool(buffer);
    return status;
  }
  snapshot = buffer;
  return EFI_SUCCESS;
}

EFI_STATUS read_memory_map(memory_map_snapshot& snapshot) {
  return get_memory_map(snapshot, snapshot.buffer_capacity, snapshot.descriptors);
}

bool is_available(const EFI_MEMORY_DESCRIPTOR& region) {
  const uint64_t avoided = EFI_MEMORY_HOT_PLUGGABLE | (soft_reserve_honoured() ? EFI_MEMORY_SP : 0);
  return region.Type == EfiConventionalMemory && (region.Attribute & avoided) == 0;
}
