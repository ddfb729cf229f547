// The system table's list of configuration tables, read afresh at every call.
#pragma once

#include "efi/types.h"

// The first table under `guid`, or null.
void* find_configuration_table(EFI_GUID guid);

// Takes the place of a table that is already installed under `guid`.
EFI_STATUS install_configuration_table(const EFI_GUID& guid, void* table);

// The same for a table in pool memory, which is freed if it cannot be installed.
EFI_STATUS install_or_free_table(const EFI_GUID& guid, void* table);

// Takes an installed table out of the list and frees its pool.
void discard_configuration_table(const EFI_GUID& guid, void* table);
