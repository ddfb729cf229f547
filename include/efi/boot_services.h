// The services that exist until ExitBootServices succeeds.
#pragma once

#include "efi/device_path.h"
#include "efi/memory.h"
#include "efi/types.h"

inline constexpr uint32_t EVT_TIMER = 0x80000000;

enum EFI_TIMER_DELAY : uint32_t { TimerRelative = 2 };
enum EFI_LOCATE_SEARCH_TYPE : uint32_t { ByProtocol = 2 };

using EFI_TPL = UINTN;
using EFI_EVENT_NOTIFY = void (*)(EFI_EVENT Event, void* Context);

struct EFI_BOOT_SERVICES {
  EFI_TABLE_HEADER Hdr;

  unused_service RaiseTPL;
  unused_service RestoreTPL;

  EFI_STATUS (*AllocatePages)(EFI_ALLOCATE_TYPE Type, EFI_MEMORY_TYPE MemoryType, UINTN Pages,
                              EFI_PHYSICAL_ADDRESS* Memory);
  EFI_STATUS (*FreePages)(EFI_PHYSICAL_ADDRESS Memory, UINTN Pages);
  EFI_STATUS (*GetMemoryMap)(UINTN* MemoryMapSize, EFI_MEMORY_DESCRIPTOR* MemoryMap, UINTN* MapKey,
                             UINTN* DescriptorSize, uint32_t* DescriptorVersion);
  EFI_STATUS (*AllocatePool)(EFI_MEMORY_TYPE PoolType, UINTN Size, void** Buffer);
  EFI_STATUS (*FreePool)(void* Buffer);

  EFI_STATUS (*CreateEvent)(uint32_t Type, EFI_TPL NotifyTpl, EFI_EVENT_NOTIFY NotifyFunction,
                            void* NotifyContext, EFI_EVENT* Event);
  EFI_STATUS (*SetTimer)(EFI_EVENT Event, EFI_TIMER_DELAY Type, uint64_t TriggerTime);
  EFI_STATUS (*WaitForEvent)(UINTN NumberOfEvents, EFI_EVENT* Event, UINTN* Index);
  unused_service SignalEvent;
  EFI_STATUS (*CloseEvent)(EFI_EVENT Event);
  unused_service CheckEvent;

  unused_service InstallProtocolInterface;
  unused_service ReinstallProtocolInterface;
  unused_service UninstallProtocolInterface;
  EFI_STATUS (*HandleProtocol)(EFI_HANDLE Handle, const EFI_GUID* Protocol, void** Interface);
  unused_service Reserved;
  unused_service RegisterProtocolNotify;
  unused_service LocateHandle;
  EFI_STATUS (*LocateDevicePath)(const EFI_GUID* Protocol,
                                 const EFI_DEVICE_PATH_PROTOCOL** DevicePath, EFI_HANDLE* Device);
  EFI_STATUS (*InstallConfigurationTable)(const EFI_GUID* Guid, void* Table);

  unused_service LoadImage;
  unused_service StartImage;
  unused_service Exit;
  unused_service UnloadImage;
  EFI_STATUS (*ExitBootServices)(EFI_HANDLE ImageHandle, UINTN MapKey);

  unused_service GetNextMonotonicCount;
  EFI_STATUS (*Stall)(UINTN Microseconds);
  unused_service SetWatchdogTimer;

  unused_service ConnectController;
  EFI_STATUS (*DisconnectController)(EFI_HANDLE ControllerHandle, EFI_HANDLE DriverImageHandle,
                                     EFI_HANDLE ChildHandle);

  unused_service OpenProtocol;
  unused_service CloseProtocol;
  unused_service OpenProtocolInformation;

  unused_service ProtocolsPerHandle;
  EFI_STATUS (*LocateHandleBuffer)(EFI_LOCATE_SEARCH_TYPE SearchType, const EFI_GUID* Protocol,
                                   void* SearchKey, UINTN* NoHandles, EFI_HANDLE** Buffer);
  EFI_STATUS (*LocateProtocol)(const EFI_GUID* Protocol, void* Registration, void** Interface);
  unused_service InstallMultipleProtocolInterfaces;
  unused_service UninstallMultipleProtocolInterfaces;

  unused_service CalculateCrc32;

  void (*CopyMem)(void* Destination, const void* Source, UINTN Length);
  void (*SetMem)(void* Buffer, UINTN Size, uint8_t Value);
  unused_service CreateEventEx;
};
static_assert(offsetof(EFI_BOOT_SERVICES, AllocatePages) == 0x28);
static_assert(offsetof(EFI_BOOT_SERVICES, HandleProtocol) == 0x98);
static_assert(offsetof(EFI_BOOT_SERVICES, ExitBootServices) == 0xe8);
static_assert(offsetof(EFI_BOOT_SERVICES, LocateProtocol) == 0x140);
static_assert(sizeof(EFI_BOOT_SERVICES) == 0x178);
