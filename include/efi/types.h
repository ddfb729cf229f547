// The scalar types, status codes and identifiers on which every UEFI interface is built.
#pragma once

#include <stddef.h>
#include <stdint.h>

using BOOLEAN = uint8_t;
using CHAR16 = char16_t;
using UINTN = uint64_t;
using EFI_HANDLE = void*;
using EFI_EVENT = void*;
using EFI_PHYSICAL_ADDRESS = uint64_t;
using EFI_VIRTUAL_ADDRESS = uint64_t;

// The slot of a service that the loader never calls. It is there to keep its neighbours in place.
using unused_service = void*;

// Firmware may return values that are not listed here.
enum [[nodiscard]] EFI_STATUS : uint64_t {
  EFI_SUCCESS = 0,
  EFI_LOAD_ERROR = 0x8000000000000001,
  EFI_INVALID_PARAMETER = 0x8000000000000002,
  EFI_UNSUPPORTED = 0x8000000000000003,
  EFI_BUFFER_TOO_SMALL = 0x8000000000000005,
  EFI_NOT_READY = 0x8000000000000006,
  EFI_DEVICE_ERROR = 0x8000000000000007,
  EFI_OUT_OF_RESOURCES = 0x8000000000000009,
  EFI_NOT_FOUND = 0x800000000000000e,
  EFI_TIMEOUT = 0x8000000000000012,
};

struct EFI_GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];

  friend bool operator==(const EFI_GUID&, const EFI_GUID&) = default;
};
static_assert(sizeof(EFI_GUID) == 16);

struct EFI_TABLE_HEADER {
  uint64_t Signature;
  uint32_t Revision;
  uint32_t HeaderSize;
  uint32_t CRC32;
  uint32_t Reserved;
};
static_assert(sizeof(EFI_TABLE_HEADER) == 24);
