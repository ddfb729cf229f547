#include "boot/entry.h"

#include "boot/command_line.h"
#include "boot/image_protection.h"
#include "boot/sequence.h"
#include "boot/unpacking.h"
#include "boot_options.h"
#include "platform/random.h"
#include "support/firmware.h"
#include "support/log.h"
#include "support/pages.h"
#include "support/random_placement.h"

namespace {

constexpr uint64_t fixed_kernel_alignment = 0x200000;

uint32_t draw_placement_value() {
  uint32_t value = last_slot;
  if (boot_options::kaslr_disabled) {
    log_message(LEVEL_INFO "KASLR disabled on kernel command line\n");
    return value;
  }
  const EFI_STATUS status = efi_get_random_bytes(sizeof value, &value);
  if (status == EFI_NOT_FOUND) {
    log_message(LEVEL_INFO "EFI_RNG_PROTOCOL unavailable\n");
  } else if (status != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: efi_get_random_bytes() failed (0x%lx)\n", status);
  }
  boot_options::kaslr_disabled = status != EFI_SUCCESS;
  return value;
}

EFI_STATUS place_kernel(uint64_t size, EFI_PHYSICAL_ADDRESS& base) {
  // Fixed before the draw: a draw that fails switches randomisation off but keeps the alignment.
  const uint64_t alignment =
      boot_options::kaslr_disabled ? fixed_kernel_alignment : allocation_granule;
  const uint32_t random_value = draw_placement_value();
  return place_at_random_slot(size, alignment, base, random_value, EfiLoaderCode, 0,
                              address_ceiling);
}

EFI_STATUS unpack_and_boot(EFI_HANDLE image_handle, const EFI_LOADED_IMAGE_PROTOCOL& image,
                           const char* command_line) {
  log_message(LEVEL_INFO "Decompressing Kelvo Kernel...\n");
  uint64_t size = 0;
  EFI_STATUS status = prepare_unpack_workspace(size);
  if (status != EFI_SUCCESS) return status;

  EFI_PHYSICAL_ADDRESS base = UINT64_MAX;
  status = place_kernel(size, base);
  if (status != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Failed to allocate memory\n");
    release_unpack_workspace();
    return status;
  }

  status = unpack_payload(base, size);
  if (status == EFI_SUCCESS) {
    status = boot_unpacked_kernel(image_handle, image, base, command_line);
    unprotect_kernel_image();
  }
  release_pages(size, base);
  return status;
}

}  // namespace

EFI_STATUS loader_entry(EFI_HANDLE image_handle, EFI_SYSTEM_TABLE* system_table) {
  firmware_system_table = system_table;

  EFI_LOADED_IMAGE_PROTOCOL* image = nullptr;
  EFI_STATUS status = handle_protocol(image_handle, image);
  if (status != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Failed to locate parent's loaded image protocol\n");
    return status;
  }

  char* command_line = nullptr;
  status = acquire_command_line(*image, command_line);
  if (status != EFI_SUCCESS) return status;
  status = unpack_and_boot(image_handle, *image, command_line);
  free_pool(command_line);
  return status;
}
