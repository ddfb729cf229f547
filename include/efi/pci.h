// Access to one PCI function.
#pragma once

#include "efi/types.h"

enum EFI_PCI_IO_PROTOCOL_WIDTH : uint32_t { EfiPciIoWidthUint16 = 1 };

struct EFI_PCI_IO_PROTOCOL;

using EFI_PCI_IO_PROTOCOL_CONFIG = EFI_STATUS (*)(EFI_PCI_IO_PROTOCOL* This,
                                                  EFI_PCI_IO_PROTOCOL_WIDTH Width, uint32_t Offset,
                                                  UINTN Count, void* Buffer);

struct EFI_PCI_IO_PROTOCOL_CONFIG_ACCESS {
  EFI_PCI_IO_PROTOCOL_CONFIG Read;
  EFI_PCI_IO_PROTOCOL_CONFIG Write;
};

struct EFI_PCI_IO_PROTOCOL {
  static constexpr EFI_GUID guid = {
      0x4cf5b200, 0x68b8, 0x4ca5, {0x9e, 0xec, 0xb2, 0x3e, 0x3f, 0x50, 0x02, 0x9a}};

  unused_service PollMem;
  unused_service PollIo;
  unused_service Mem[2];
  unused_service Io[2];
  EFI_PCI_IO_PROTOCOL_CONFIG_ACCESS Pci;
  unused_service CopyMem;
  unused_service Map;
  unused_service Unmap;
  unused_service AllocateBuffer;
  unused_service FreeBuffer;
  unused_service Flush;
  EFI_STATUS (*GetLocation)(EFI_PCI_IO_PROTOCOL* This, UINTN* SegmentNumber, UINTN* BusNumber,
                            UINTN* DeviceNumber, UINTN* FunctionNumber);
};
static_assert(offsetof(EFI_PCI_IO_PROTOCOL, Pci) == 0x30);
static_assert(offsetof(EFI_PCI_IO_PROTOCOL, GetLocation) == 0x70);
