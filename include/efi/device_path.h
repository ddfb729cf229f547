// Device paths: packed lists of nodes, on no particular alignment, that lead to a device or file.
#pragma once

#include "efi/types.h"

inline constexpr uint8_t MEDIA_DEVICE_PATH = 0x04;
inline constexpr uint8_t MEDIA_VENDOR_DP = 0x03;
inline constexpr uint8_t MEDIA_FILEPATH_DP = 0x04;
inline constexpr uint8_t END_DEVICE_PATH_TYPE = 0x7f;
inline constexpr uint8_t END_ENTIRE_DEVICE_PATH_SUBTYPE = 0xff;

// The head of every node. Length counts the head too.
struct [[gnu::packed]] EFI_DEVICE_PATH_PROTOCOL {
  uint8_t Type;
  uint8_t SubType;
  uint16_t Length;
};
static_assert(sizeof(EFI_DEVICE_PATH_PROTOCOL) == 4);

struct VENDOR_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Guid;
};
static_assert(sizeof(VENDOR_DEVICE_PATH) == 20);

struct EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL {
  static constexpr EFI_GUID guid = {
      0x05c99a21, 0xc70f, 0x4ad2, {0x8a, 0x5f, 0x35, 0xdf, 0x33, 0x43, 0xf5, 0x1e}};

  unused_service ConvertTextToDeviceNode;
  // The result is pool memory that the caller frees.
  EFI_DEVICE_PATH_PROTOCOL* (*ConvertTextToDevicePath)(const CHAR16* TextDevicePath);
};
static_assert(offsetof(EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL, ConvertTextToDevicePath) == 8);
