#include "boot/boot_services_exit.h"

#include "boot_options.h"
#include "platform/pci.h"
#include "support/configuration_table.h"
#include "support/firmware.h"
#include "support/memory_map.h"

namespace {

// The first attempt has stopped the firmware's timer, so the map now holds still and one retry is
// enough. The old snapshot is reused, because allocating would change the map once more.
EFI_STATUS retry_exit(EFI_HANDLE image_handle, memory_map_snapshot& snapshot, void* context,
                      exit_map_callback callback) {
  EFI_STATUS status = read_memory_map(snapshot);
  if (status != EFI_SUCCESS) return status;
  status = callback(snapshot, context);
  if (status != EFI_SUCCESS) return status;
  return boot_services().ExitBootServices(image_handle, snapshot.memory_map_key);
}

}  // namespace

EFI_STATUS leave_boot_services(EFI_HANDLE image_handle, void* context, exit_map_callback callback) {
  if (boot_options::early_pci_dma_disable) quiesce_pci_dma();

  memory_map_snapshot* snapshot = nullptr;
  EFI_STATUS status = fetch_memory_map(snapshot, /*publish=*/true);
  if (status != EFI_SUCCESS) return status;
  status = callback(*snapshot, context);
  if (status != EFI_SUCCESS) {
    discard_configuration_table(memory_map_table_guid, snapshot);
    return status;
  }

  status = boot_services().ExitBootServices(image_handle, snapshot->memory_map_key);
  const bool key_was_stale = status == EFI_INVALID_PARAMETER;
  return key_was_stale ? retry_exit(image_handle, *snapshot, context, callback) : status;
}
