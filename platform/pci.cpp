#include "platform/pci.h"

#include "efi/pci.h"
#include "support/firmware.h"
#include "support/log.h"

namespace {

constexpr uint32_t command_register = 0x04;
constexpr uint32_t class_register = 0x0a;

constexpr uint16_t bus_master_enable = 1U << 2;

constexpr uint16_t class_vga_display = 0x0300;
constexpr uint16_t class_pci_bridge = 0x0604;

bool read_register(EFI_PCI_IO_PROTOCOL& pci, uint32_t offset, uint16_t& value) {
  return pci.Pci.Read(&pci, EfiPciIoWidthUint16, offset, 1, &value) == EFI_SUCCESS;
}

bool is_behind_a_bridge(EFI_PCI_IO_PROTOCOL& pci) {
  UINTN segment = 0;
  UINTN bus = 0;
  UINTN device = 0;
  UINTN function = 0;
  return pci.GetLocation(&pci, &segment, &bus, &device, &function) == EFI_SUCCESS && bus != 0;
}

// A VGA controller keeps its driver, which may be providing the framebuffer.
void disconnect_drivers(EFI_HANDLE handle) {
  EFI_PCI_IO_PROTOCOL* pci = nullptr;
  if (handle_protocol(handle, pci) != EFI_SUCCESS || !is_behind_a_bridge(*pci)) return;
  uint16_t device_class = 0;
  if (!read_register(*pci, class_register, device_class) || device_class == class_vga_display) {
    return;
  }
  (void)boot_services().DisconnectController(handle, nullptr, nullptr);
}

void stop_bridge_mastering(EFI_HANDLE handle) {
  EFI_PCI_IO_PROTOCOL* pci = nullptr;
  if (handle_protocol(handle, pci) != EFI_SUCCESS || pci == nullptr) return;
  uint16_t device_class = 0;
  if (!read_register(*pci, class_register, device_class) || device_class != class_pci_bridge) {
    return;
  }
  uint16_t command = 0;
  if (!read_register(*pci, command_register, command) || (command & bus_master_enable) == 0) return;

  command &= ~bus_master_enable;
  if (pci->Pci.Write(pci, EfiPciIoWidthUint16, command_register, 1, &command) != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Failed to disable PCI busmastering\n");
  }
}

}  // namespace

void quiesce_pci_dma() {
  span<EFI_HANDLE> handles;
  if (locate_handles<EFI_PCI_IO_PROTOCOL>(handles) == EFI_SUCCESS) {
    // Every driver stops its device first: it may need DMA through the bridges to do so.
    for (EFI_HANDLE handle : handles) disconnect_drivers(handle);
    for (EFI_HANDLE handle : handles) stop_bridge_mastering(handle);
  } else {
    log_message(LEVEL_ERROR "ERROR: Failed to locate PCI I/O handles\n");
  }
  free_pool(handles.first);
}
