#include "boot/sequence.h"

#include "boot/handoff.h"
#include "boot/initrd.h"
#include "boot/memreserve.h"
#include "boot/remap_decision.h"
#include "platform/event_log.h"
#include "platform/framebuffer_table.h"
#include "platform/graphics_output.h"
#include "platform/random.h"
#include "support/pages.h"

namespace {

// The table, or null when there is no display to describe.
framebuffer_info_table* set_up_graphics() {
  framebuffer_info_table* table = obtain_framebuffer_info_table();
  if (table == nullptr || configure_graphics_output(table, nullptr) == EFI_SUCCESS) return table;
  remove_framebuffer_info_table(table);
  return nullptr;
}

// The initrd must end within 2^47 bytes of the start of the gigabyte that holds the kernel.
EFI_PHYSICAL_ADDRESS initrd_limit(EFI_PHYSICAL_ADDRESS kernel_base) {
  return align_down(kernel_base, uint64_t{1} << 30) + (uint64_t{1} << 47);
}

}  // namespace

EFI_STATUS boot_unpacked_kernel(EFI_HANDLE image_handle, const EFI_LOADED_IMAGE_PROTOCOL& image,
                                EFI_PHYSICAL_ADDRESS kernel_base, const char* command_line) {
  (void)decide_runtime_remap();
  framebuffer_info_table* framebuffer = set_up_graphics();
  publish_tpm_event_log();
  (void)prepare_initrd(&image, no_address_limit, initrd_limit(kernel_base), nullptr);
  (void)publish_random_seed();
  honour_runtime_properties();
  ensure_memreserve_table();

  const EFI_STATUS status =
      build_device_tree_and_boot(image_handle, image, kernel_base, command_line);
  remove_framebuffer_info_table(framebuffer);
  return status;
}
