#include "boot/image_protection.h"

#include "efi/memory_attribute.h"
#include "support/arithmetic.h"
#include "support/firmware.h"
#include "support/log.h"

namespace {

struct region {
  EFI_PHYSICAL_ADDRESS base;
  uint64_t size;
};

// What has been changed so far. An empty region stands for no change.
struct {
  EFI_MEMORY_ATTRIBUTE_PROTOCOL* protocol;
  region made_read_only;
  region made_executable;
  region made_non_executable;
} changes;

// Firmware refuses a length of 0, so neither of these calls it for an empty region.

EFI_STATUS set_attribute(region pages, uint64_t attribute) {
  if (pages.size == 0) return EFI_SUCCESS;
  return changes.protocol->SetMemoryAttributes(changes.protocol, pages.base, pages.size, attribute);
}

EFI_STATUS clear_attribute(region pages, uint64_t attribute) {
  if (pages.size == 0) return EFI_SUCCESS;
  return changes.protocol->ClearMemoryAttributes(changes.protocol, pages.base, pages.size,
                                                 attribute);
}

bool make_read_only(region code) {
  if (set_attribute(code, EFI_MEMORY_RO) != EFI_SUCCESS) {
    log_message(LEVEL_WARNING "WARNING: Failed to remap code region read-only\n");
    return false;
  }
  changes.made_read_only = code;
  return true;
}

void make_executable(region code) {
  if (clear_attribute(code, EFI_MEMORY_XP) != EFI_SUCCESS) {
    log_message(LEVEL_WARNING "WARNING: Failed to remap code region executable\n");
    return;
  }
  changes.made_executable = code;
}

void make_non_executable(region data) {
  if (set_attribute(data, EFI_MEMORY_XP) != EFI_SUCCESS) {
    log_message(LEVEL_WARNING "WARNING: Failed to remap data region non-executable\n");
    return;
  }
  changes.made_non_executable = data;
}

}  // namespace

void protect_kernel_image(EFI_PHYSICAL_ADDRESS base, uint32_t image_size, uint64_t code_size) {
  changes = {};
  if (locate_protocol(changes.protocol) != EFI_SUCCESS) return;

  const uint64_t size = align_up(image_size, EFI_PAGE_SIZE);  // Firmware takes only whole pages.
  uint64_t attributes = 0;
  const EFI_STATUS status =
      changes.protocol->GetMemoryAttributes(changes.protocol, base, size, &attributes);
  if (status != EFI_SUCCESS) {
    log_message(LEVEL_WARNING
                "WARNING: Failed to retrieve memory attributes for image region: 0x%lx\n",
                status);
    return;
  }

  // Read-only comes first, so that no page is made writable and executable at once.
  const region code = {base, code_size};
  if (!make_read_only(code)) return;
  if ((attributes & EFI_MEMORY_XP) != 0) {
    make_executable(code);
  } else {
    make_non_executable({base + code_size, size - code_size});
  }
}

void unprotect_kernel_image() {
  (void)clear_attribute(changes.made_non_executable, EFI_MEMORY_XP);
  (void)set_attribute(changes.made_executable, EFI_MEMORY_XP);
  (void)clear_attribute(changes.made_read_only, EFI_MEMORY_RO);
}
