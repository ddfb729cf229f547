#include "support/configuration_table.h"

#include "support/address.h"
#include "support/firmware.h"

void* find_configuration_table(EFI_GUID guid) {
  const span<EFI_CONFIGURATION_TABLE> entries = {firmware_system_table->ConfigurationTable,
                                                 firmware_system_table->NumberOfTableEntries};
  for (const EFI_CONFIGURATION_TABLE& entry : entries) {
    if (entry.VendorGuid == guid) return entry.VendorTable;
  }
  return nullptr;
}

EFI_STATUS install_configuration_table(const EFI_GUID& guid, void* table) {
  return boot_services().InstallConfigurationTable(&guid, table);
}

EFI_STATUS install_or_free_table(const EFI_GUID& guid, void* table) {
  const EFI_STATUS status = install_configuration_table(guid, table);
  if (status != EFI_SUCCESS) free_pool(table);
  return status;
}

void discard_configuration_table(const EFI_GUID& guid, void* table) {
  (void)install_configuration_table(guid, nullptr);
  free_pool(table);
}
