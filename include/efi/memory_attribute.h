// The protocol through which an application changes the page permissions of its memory.
#pragma once

#include "efi/types.h"

struct EFI_MEMORY_ATTRIBUTE_PROTOCOL {
  static constexpr EFI_GUID guid = {
      0xf4560cf6, 0x40ec, 0x4b4a, {0xa1, 0x92, 0xbf, 0x1d, 0x57, 0xd0, 0xb1, 0x89}};

  EFI_STATUS (*GetMemoryAttributes)(EFI_MEMORY_ATTRIBUTE_PROTOCOL* This,
                                    EFI_PHYSICAL_ADDRESS BaseAddress, uint64_t Length,
                                    uint64_t* Attributes);
  EFI_STATUS (*SetMemoryAttributes)(EFI_MEMORY_ATTRIBUTE_PROTOCOL* This,
                                    EFI_PHYSICAL_ADDRESS BaseAddress, uint64_t Length,
                                    uint64_t Attributes);
  EFI_STATUS (*ClearMemoryAttributes)(EFI_MEMORY_ATTRIBUTE_PROTOCOL* This,
                                      EFI_PHYSICAL_ADDRESS BaseAddress, uint64_t Length,
                                      uint64_t Attributes);
};
static_assert(sizeof(EFI_MEMORY_ATTRIBUTE_PROTOCOL) == 24);
