#include "support/smbios.h"

#include "support/firmware.h"
#include "support/text.h"

const EFI_SMBIOS_TABLE_HEADER* find_smbios_record(uint8_t type) {
  EFI_SMBIOS_PROTOCOL* smbios = nullptr;
  if (locate_protocol(smbios) != EFI_SUCCESS) return nullptr;

  uint16_t handle = SMBIOS_HANDLE_PI_RESERVED;
  const EFI_SMBIOS_TABLE_HEADER* record = nullptr;
  if (smbios->GetNext(smbios, &handle, &type, &record, nullptr) != EFI_SUCCESS) return nullptr;
  return record;
}

const char* find_smbios_string(const EFI_SMBIOS_TABLE_HEADER* record, const uint8_t* number_field) {
  if (record == nullptr) return nullptr;
  const char* string = reinterpret_cast<const char*>(record) + record->Length;
  for (unsigned number = 1; number < *number_field; ++number) {
    if (*string == '\0') return nullptr;
    string += string_length(string) + 1;
  }
  return string;
}
