// UEFI's description of memory: types, attributes and the entries of the memory map.
#pragma once

#include "efi/types.h"

inline constexpr uint64_t EFI_PAGE_SIZE = 0x1000;

enum EFI_ALLOCATE_TYPE : uint32_t {
  AllocateMaxAddress = 1,
  AllocateAddress = 2,
};

enum EFI_MEMORY_TYPE : uint32_t {
  EfiLoaderCode = 1,
  EfiLoaderData = 2,
  EfiBootServicesData = 4,
  EfiConventionalMemory = 7,
  EfiACPIReclaimMemory = 9,
};

inline constexpr uint64_t EFI_MEMORY_XP = 0x4000;
inline constexpr uint64_t EFI_MEMORY_MORE_RELIABLE = 0x10000;
inline constexpr uint64_t EFI_MEMORY_RO = 0x20000;
inline constexpr uint64_t EFI_MEMORY_SP = 0x40000;
inline constexpr uint64_t EFI_MEMORY_HOT_PLUGGABLE = 0x100000;
inline constexpr uint64_t EFI_MEMORY_RUNTIME = 0x8000000000000000;

// A memory map is stepped by the descriptor size that the firmware reports, never by this size.
struct EFI_MEMORY_DESCRIPTOR {
  EFI_MEMORY_TYPE Type;
  EFI_PHYSICAL_ADDRESS PhysicalStart;
  EFI_VIRTUAL_ADDRESS VirtualStart;
  uint64_t NumberOfPages;
  uint64_t Attribute;
};
static_assert(offsetof(EFI_MEMORY_DESCRIPTOR, PhysicalStart) == 8);
static_assert(sizeof(EFI_MEMORY_DESCRIPTOR) == 40);
