// Files: volumes with a directory tree, and providers that hand over one file whole.
#pragma once

#include "efi/device_path.h"
#include "efi/types.h"

inline constexpr uint64_t EFI_FILE_MODE_READ = 0x1;

inline constexpr EFI_GUID EFI_FILE_INFO_ID = {
    0x09576e92, 0x6d3f, 0x11d2, {0x8e, 0x39, 0x00, 0xa0, 0xc9, 0x69, 0x72, 0x3b}};

struct EFI_TIME {
  uint8_t unused[16];
};

// The file's name follows directly.
struct EFI_FILE_INFO {
  uint64_t Size;
  uint64_t FileSize;
  uint64_t PhysicalSize;
  EFI_TIME CreateTime;
  EFI_TIME LastAccessTime;
  EFI_TIME ModificationTime;
  uint64_t Attribute;
};
static_assert(sizeof(EFI_FILE_INFO) == 80);

struct EFI_FILE_PROTOCOL {
  uint64_t Revision;
  EFI_STATUS (*Open)(EFI_FILE_PROTOCOL* This, EFI_FILE_PROTOCOL** NewHandle, const CHAR16* FileName,
                     uint64_t OpenMode, uint64_t Attributes);
  EFI_STATUS (*Close)(EFI_FILE_PROTOCOL* This);
  unused_service Delete;
  EFI_STATUS (*Read)(EFI_FILE_PROTOCOL* This, UINTN* BufferSize, void* Buffer);
  unused_service Write;
  unused_service GetPosition;
  unused_service SetPosition;
  EFI_STATUS (*GetInfo)(EFI_FILE_PROTOCOL* This, const EFI_GUID* InformationType, UINTN* BufferSize,
                        void* Buffer);
};
static_assert(offsetof(EFI_FILE_PROTOCOL, GetInfo) == 0x40);

struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
  static constexpr EFI_GUID guid = {
      0x964e5b22, 0x6459, 0x11d2, {0x8e, 0x39, 0x00, 0xa0, 0xc9, 0x69, 0x72, 0x3b}};

  uint64_t Revision;
  EFI_STATUS (*OpenVolume)(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* This, EFI_FILE_PROTOCOL** Root);
};
static_assert(sizeof(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL) == 16);

struct EFI_LOAD_FILE2_PROTOCOL {
  static constexpr EFI_GUID guid = {
      0x4006c0c1, 0xfcb3, 0x403e, {0x99, 0x6d, 0x4a, 0x6c, 0x87, 0x24, 0xe0, 0x6d}};

  EFI_STATUS (*LoadFile)(EFI_LOAD_FILE2_PROTOCOL* This, const EFI_DEVICE_PATH_PROTOCOL* FilePath,
                         BOOLEAN BootPolicy, UINTN* BufferSize, void* Buffer);
};
