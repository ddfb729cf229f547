// Looking up SMBIOS records and their strings. Both belong to the firmware.
#pragma once

#include "efi/smbios.h"

// The first record of a structure type, or null.
const EFI_SMBIOS_TABLE_HEADER* find_smbios_record(uint8_t type);

// The string whose number stands in `number_field`, a byte of the record. Number 0 gives the first
// string, one past the last the empty string, and a higher number or a null record gives null.
const char* find_smbios_string(const EFI_SMBIOS_TABLE_HEADER* record, const uint8_t* number_field);
