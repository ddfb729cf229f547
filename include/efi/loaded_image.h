// What the firmware knows about a running image: where it came from and what its parent passed.
#pragma once

#include "efi/device_path.h"
#include "efi/system_table.h"
#include "efi/types.h"

inline constexpr EFI_GUID EFI_LOADED_IMAGE_PROTOCOL_GUID = {
    0x5b1b31a1, 0x9562, 0x11d2, {0x8e, 0x3f, 0x00, 0xa0, 0xc9, 0x69, 0x72, 0x3b}};

struct EFI_LOADED_IMAGE_PROTOCOL {
  static constexpr EFI_GUID guid = EFI_LOADED_IMAGE_PROTOCOL_GUID;

  uint32_t Revision;
  EFI_HANDLE ParentHandle;
  EFI_SYSTEM_TABLE* SystemTable;
  EFI_HANDLE DeviceHandle;
  EFI_DEVICE_PATH_PROTOCOL* FilePath;
  void* Reserved;
  uint32_t LoadOptionsSize;
  const void* LoadOptions;  // Any bytes, on any alignment.
  void* ImageBase;
  uint64_t ImageSize;
};
static_assert(offsetof(EFI_LOADED_IMAGE_PROTOCOL, DeviceHandle) == 0x18);
static_assert(offsetof(EFI_LOADED_IMAGE_PROTOCOL, LoadOptions) == 0x38);
