#include "boot/handoff.h"

#include "boot/boot_services_exit.h"
#include "boot/device_tree.h"
#include "boot/device_tree_source.h"
#include "boot/processor.h"
#include "boot/runtime_map.h"
#include "boot_options.h"
#include "support/firmware.h"
#include "support/log.h"
#include "support/pages.h"

// Each boot_with_ function acquires one thing, calls the function above it, and releases the thing
// if that call comes back, which it does only on failure.

namespace {

struct handoff_request {
  EFI_HANDLE image_handle;
  const EFI_LOADED_IMAGE_PROTOCOL* image;
  EFI_PHYSICAL_ADDRESS kernel_base;
  const char* command_line;
};

struct handoff_state {
  memory_map_snapshot* final_map;
  EFI_MEMORY_DESCRIPTOR* runtime_map_buffer;  // Null while skip_virtual_map is set.
  int32_t runtime_count;
  void* tree;
  uint64_t runtime_map_capacity;
};

EFI_STATUS record_final_memory_map(memory_map_snapshot& snapshot, void* context) {
  handoff_state& state = *static_cast<handoff_state*>(context);
  state.final_map = &snapshot;
  if (runtime_map_size(snapshot) > state.runtime_map_capacity) return EFI_BUFFER_TOO_SMALL;
  assign_runtime_virtual_addresses(snapshot, state.runtime_map_buffer, state.runtime_count);
  return write_memory_map_properties(state.tree, snapshot);
}

constexpr uint64_t kernel_entry_offset() { return 0; }

// The MMU, the caches and the interrupt masks stay as the firmware left them.
[[noreturn]] void jump_to_kernel(EFI_PHYSICAL_ADDRESS kernel_base, const void* tree) {
  branch_with_link(kernel_base + kernel_entry_offset(), address_of(tree), 0, 0, 0);
  __builtin_trap();
}

void exit_and_jump(const handoff_request& request, handoff_state& state) {
  if (leave_boot_services(request.image_handle, &state, record_final_memory_map) != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Exit boot services failed.\n");
    return;
  }
  if (!boot_options::skip_virtual_map) {
    remap_runtime_services(*state.final_map, state.runtime_map_buffer, state.runtime_count);
  }
  jump_to_kernel(request.kernel_base, state.tree);
}

void boot_with_tree_buffer(const handoff_request& request, handoff_state& state,
                           const device_tree_source& source) {
  EFI_PHYSICAL_ADDRESS buffer = 0;
  if (allocate_pages_below(device_tree_buffer_size, buffer, no_address_limit) != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Unable to allocate memory for new device tree.\n");
    return;
  }
  state.tree = pointer_at(buffer);
  if (build_device_tree(state.tree, source, request.command_line) == EFI_SUCCESS) {
    exit_and_jump(request, state);
  } else {
    log_message(LEVEL_ERROR "ERROR: Unable to construct new device tree.\n");
  }
  release_pages(device_tree_buffer_size, buffer);
}

void boot_with_tree_files(const handoff_request& request, handoff_state& state) {
  file_load_result files;
  if (load_device_tree_files(*request.image, request.command_line, files) != EFI_SUCCESS) return;
  const device_tree_source source = choose_device_tree_source(files);
  log_message(LEVEL_INFO "Exiting boot services...\n");
  boot_with_tree_buffer(request, state, source);
  release_pages(files.size, files.address);
}

EFI_STATUS boot_with_runtime_map(const handoff_request& request) {
  handoff_state state = {};
  if (!boot_options::skip_virtual_map) {
    const EFI_STATUS status =
        allocate_runtime_map_buffer(state.runtime_map_buffer, state.runtime_map_capacity);
    if (status != EFI_SUCCESS) {
      log_message(LEVEL_ERROR "ERROR: Unable to retrieve UEFI memory map.\n");
      return status;
    }
  }
  boot_with_tree_files(request, state);
  free_pool(state.runtime_map_buffer);
  return EFI_LOAD_ERROR;
}

}  // namespace

EFI_STATUS build_device_tree_and_boot(EFI_HANDLE image_handle,
                                      const EFI_LOADED_IMAGE_PROTOCOL& image,
                                      EFI_PHYSICAL_ADDRESS kernel_base, const char* command_line) {
  const EFI_STATUS status =
      boot_with_runtime_map({image_handle, &image, kernel_base, command_line});
  log_message(LEVEL_ERROR "ERROR: Failed to update FDT and exit boot services\n");
  return status;
}
