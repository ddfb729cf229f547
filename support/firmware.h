// The way to the firmware: the system table, and typed forms of the services that everything uses.
#pragma once

#include "efi/system_table.h"
#include "support/address.h"

// Stored by the entry point before anything else runs, and never cleared.
extern EFI_SYSTEM_TABLE* firmware_system_table;

inline EFI_BOOT_SERVICES& boot_services() { return *firmware_system_table->BootServices; }
inline EFI_RUNTIME_SERVICES& runtime_services() { return *firmware_system_table->RuntimeServices; }

template <typename T>
EFI_STATUS allocate_pool(EFI_MEMORY_TYPE type, uint64_t size, T*& buffer) {
  void* memory = nullptr;
  const EFI_STATUS status = boot_services().AllocatePool(type, size, &memory);
  if (status == EFI_SUCCESS) buffer = static_cast<T*>(memory);
  return status;
}

// A null buffer is no buffer: the firmware is not called.
inline void free_pool(void* buffer) {
  if (buffer != nullptr) (void)boot_services().FreePool(buffer);
}

// The first instance of a protocol on any handle. After a failure `interface` holds whatever the
// firmware left there, null if it wrote nothing.
template <typename Protocol>
EFI_STATUS locate_protocol(Protocol*& interface) {
  void* found = nullptr;
  const EFI_STATUS status = boot_services().LocateProtocol(&Protocol::guid, nullptr, &found);
  interface = static_cast<Protocol*>(found);
  return status;
}

template <typename Protocol>
EFI_STATUS handle_protocol(EFI_HANDLE handle, Protocol*& interface) {
  void* found = nullptr;
  const EFI_STATUS status = boot_services().HandleProtocol(handle, &Protocol::guid, &found);
  interface = static_cast<Protocol*>(found);
  return status;
}

// The protocol of the device that matches the longest prefix of `path`, which moves behind it.
template <typename Protocol>
EFI_STATUS locate_protocol_on_path(const EFI_DEVICE_PATH_PROTOCOL*& path, Protocol*& interface) {
  EFI_HANDLE device = nullptr;
  const EFI_STATUS status = boot_services().LocateDevicePath(&Protocol::guid, &path, &device);
  if (status != EFI_SUCCESS) return status;
  return handle_protocol(device, interface);
}

// Every handle that carries a protocol. The caller frees `handles.first` with free_pool.
template <typename Protocol>
EFI_STATUS locate_handles(span<EFI_HANDLE>& handles) {
  return boot_services().LocateHandleBuffer(ByProtocol, &Protocol::guid, nullptr, &handles.count,
                                            &handles.first);
}
