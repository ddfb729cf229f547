/*
 * Publishes a zeroed table under the memreserve GUID when none is installed yet; a failure is
 * logged, and the caller is not told.
 */
#include "boot/memreserve.h"

#include "kernel_tables.h"
#include "support/configuration_table.h"
#include "support/firmware.h"
#include "support/log.h"

void ensure_memreserve_table() {
  if (find_configuration_table(memreserve_table_guid) != nullptr) return;

  memreserve_table* table = nullptr;
  if (allocate_pool(EfiLoaderData, sizeof *table, table) != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Failed to allocate memreserve entry!\n");
    return;
  }
  *table = {};
  // Until it is installed the table has no owner but this function.
  if (install_configuration_table(memreserve_table_guid, table) != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Failed to install memreserve config table!\n");
    free_pool(table);
  }
}
