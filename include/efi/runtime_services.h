// The services that outlive ExitBootServices, and the table that says which of them work then.
#pragma once

#include "efi/memory.h"
#include "efi/types.h"

inline constexpr EFI_GUID EFI_GLOBAL_VARIABLE = {
    0x8be4df61, 0x93ca, 0x11d2, {0xaa, 0x0d, 0x00, 0xe0, 0x98, 0x03, 0x2b, 0x8c}};

inline constexpr uint32_t EFI_VARIABLE_NON_VOLATILE = 0x1;

struct EFI_RUNTIME_SERVICES {
  EFI_TABLE_HEADER Hdr;

  unused_service GetTime;
  unused_service SetTime;
  unused_service GetWakeupTime;
  unused_service SetWakeupTime;

  EFI_STATUS (*SetVirtualAddressMap)(UINTN MemoryMapSize, UINTN DescriptorSize,
                                     uint32_t DescriptorVersion, EFI_MEMORY_DESCRIPTOR* VirtualMap);
  unused_service ConvertPointer;

  EFI_STATUS (*GetVariable)(const CHAR16* VariableName, const EFI_GUID* VendorGuid,
                            uint32_t* Attributes, UINTN* DataSize, void* Data);
  unused_service GetNextVariableName;
  EFI_STATUS (*SetVariable)(const CHAR16* VariableName, const EFI_GUID* VendorGuid,
                            uint32_t Attributes, UINTN DataSize, const void* Data);
};
static_assert(offsetof(EFI_RUNTIME_SERVICES, SetVirtualAddressMap) == 0x38);
static_assert(offsetof(EFI_RUNTIME_SERVICES, SetVariable) == 0x58);

inline constexpr EFI_GUID EFI_RT_PROPERTIES_TABLE_GUID = {
    0xeb66918a, 0x7eef, 0x402a, {0x84, 0x2e, 0x93, 0x1d, 0x21, 0xc3, 0x8a, 0xe9}};

inline constexpr uint32_t EFI_RT_SUPPORTED_SET_VIRTUAL_ADDRESS_MAP = 0x0080;

struct EFI_RT_PROPERTIES_TABLE {
  uint16_t Version;
  uint16_t Length;
  uint32_t RuntimeServicesSupported;
};
static_assert(sizeof(EFI_RT_PROPERTIES_TABLE) == 8);
