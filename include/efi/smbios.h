// SMBIOS records, which sit on no particular alignment, and the protocol that hands them out.
#pragma once

#include "efi/types.h"

inline constexpr uint8_t EFI_SMBIOS_TYPE_PROCESSOR_INFORMATION = 4;

// Starts a search at the first record.
inline constexpr uint16_t SMBIOS_HANDLE_PI_RESERVED = 0xfffe;

// Length covers the formatted area. The record's strings follow it, ended by an empty one.
struct [[gnu::packed]] EFI_SMBIOS_TABLE_HEADER {
  uint8_t Type;
  uint8_t Length;
  uint16_t Handle;
};
static_assert(sizeof(EFI_SMBIOS_TABLE_HEADER) == 4);

struct [[gnu::packed]] SMBIOS_TABLE_TYPE4 {
  EFI_SMBIOS_TABLE_HEADER Hdr;
  uint8_t Socket;
  uint8_t ProcessorType;
  uint8_t ProcessorFamily;
  uint8_t ProcessorManufacturer;
  uint32_t ProcessorId[2];
  uint8_t ProcessorVersion;
};
static_assert(offsetof(SMBIOS_TABLE_TYPE4, ProcessorId) == 0x08);
static_assert(offsetof(SMBIOS_TABLE_TYPE4, ProcessorVersion) == 0x10);

struct EFI_SMBIOS_PROTOCOL {
  static constexpr EFI_GUID guid = {
      0x03583ff6, 0xcb36, 0x4940, {0x94, 0x7e, 0xb9, 0xb3, 0x9f, 0x4a, 0xfa, 0xf7}};

  unused_service Add;
  unused_service UpdateString;
  unused_service Remove;
  EFI_STATUS (*GetNext)(EFI_SMBIOS_PROTOCOL* This, uint16_t* SmbiosHandle, const uint8_t* Type,
                        const EFI_SMBIOS_TABLE_HEADER** Record, EFI_HANDLE* ProducerHandle);
};
static_assert(offsetof(EFI_SMBIOS_PROTOCOL, GetNext) == 24);
