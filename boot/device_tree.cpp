#include "boot/device_tree.h"

#include <libfdt.h>

#include "boot_options.h"
#include "platform/random.h"
#include "support/firmware.h"
#include "support/log.h"
#include "support/text.h"

namespace {

constexpr int root_node = 0;

struct memory_map_properties {
  uint64_t start;
  uint32_t size;
  uint32_t descriptor_size;
  uint32_t descriptor_version;
};

constexpr memory_map_properties placeholders = {UINT64_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX};

// fdt_setprop or fdt_setprop_inplace.
using property_writer = int (*)(void* tree, int node, const char* name, const void* value,
                                int size);

bool write_u32(property_writer write, void* tree, int node, const char* name, uint32_t value) {
  const fdt32_t big_endian = cpu_to_fdt32(value);
  return write(tree, node, name, &big_endian, sizeof big_endian) == 0;
}

bool write_u64(property_writer write, void* tree, int node, const char* name, uint64_t value) {
  const fdt64_t big_endian = cpu_to_fdt64(value);
  return write(tree, node, name, &big_endian, sizeof big_endian) == 0;
}

bool write_memory_map(property_writer write, void* tree, int chosen,
                      const memory_map_properties& map) {
  return write_u64(write, tree, chosen, "kelvo,uefi-mmap-start", map.start) &&
         write_u32(write, tree, chosen, "kelvo,uefi-mmap-size", map.size) &&
         write_u32(write, tree, chosen, "kelvo,uefi-mmap-desc-size", map.descriptor_size) &&
         write_u32(write, tree, chosen, "kelvo,uefi-mmap-desc-ver", map.descriptor_version);
}

// fdt_open_into trusts two things that a valid header does not promise, and overruns the buffer
// without them: that the reservation list ends, and that the sizes of the tree's blocks, which may
// overlap, add up within an int.
bool is_safe_to_open(const void* source) {
  return total_size_of(source) <= INT32_MAX / 4 && fdt_num_mem_rsv(source) >= 0;
}

bool open_source(void* tree, const device_tree_source& source) {
  if (fdt_check_header(source.tree) != 0) {
    log_message(LEVEL_ERROR "ERROR: Device Tree header not valid!\n");
    return false;
  }
  if (source.size != 0 && source.size < total_size_of(source.tree)) {
    log_message(LEVEL_ERROR "ERROR: Truncated device tree! foo!\n");
    return false;
  }
  return is_safe_to_open(source.tree) &&
         fdt_open_into(source.tree, tree, device_tree_buffer_size) == 0;
}

bool create_empty(void* tree) {
  if (fdt_create_empty_tree(tree, device_tree_buffer_size) != 0) return false;
  const int root = fdt_path_offset(tree, "/");
  write_u32(fdt_setprop, tree, root, "#address-cells", 2);
  write_u32(fdt_setprop, tree, root, "#size-cells", 2);
  return true;
}

// The kernel learns what is reserved from the UEFI memory map alone.
void drop_memory_reservations(void* tree) {
  for (int count = fdt_num_mem_rsv(tree); count > 0; --count) fdt_del_mem_rsv(tree, count - 1);
}

int find_chosen(const void* tree) { return fdt_subnode_offset(tree, root_node, "chosen"); }

bool ensure_chosen(void* tree) {
  return find_chosen(tree) >= 0 || fdt_add_subnode(tree, root_node, "chosen") >= 0;
}

bool write_bootargs(void* tree, int chosen, const char* command_line) {
  if (command_line == nullptr || *command_line == '\0') return true;
  const auto size = static_cast<int>(string_length(command_line) + 1);
  return fdt_setprop(tree, chosen, "bootargs", command_line, size) == 0;
}

// The kernel can do without a seed, so a failed draw is no failure.
bool write_kaslr_seed(void* tree, int chosen) {
  uint8_t seed[8];
  if (boot_options::kaslr_disabled || efi_get_random_bytes(sizeof seed, seed) != EFI_SUCCESS) {
    return true;
  }
  return fdt_setprop(tree, chosen, "kaslr-seed", seed, sizeof seed) == 0;
}

// A node does not move when its own properties change, so one offset serves for all of them.
bool write_chosen(void* tree, const char* command_line) {
  const int chosen = find_chosen(tree);
  return write_bootargs(tree, chosen, command_line) &&
         write_u64(fdt_setprop, tree, chosen, "kelvo,uefi-system-table",
                   address_of(firmware_system_table)) &&
         write_memory_map(fdt_setprop, tree, chosen, placeholders) &&
         write_kaslr_seed(tree, chosen);
}

}  // namespace

EFI_STATUS build_device_tree(void* tree, const device_tree_source& source,
                             const char* command_line) {
  const bool opened = source.tree != nullptr ? open_source(tree, source) : create_empty(tree);
  if (!opened) return EFI_LOAD_ERROR;
  drop_memory_reservations(tree);
  if (!ensure_chosen(tree) || !write_chosen(tree, command_line)) return EFI_LOAD_ERROR;
  fdt_pack(tree);
  return EFI_SUCCESS;
}

EFI_STATUS write_memory_map_properties(void* tree, const memory_map_snapshot& map) {
  const int chosen = fdt_path_offset(tree, "/chosen");
  if (chosen < 0) return EFI_LOAD_ERROR;
  const memory_map_properties values = {
      .start = address_of(map.descriptors),
      .size = static_cast<uint32_t>(map.memory_map_size),
      .descriptor_size = static_cast<uint32_t>(map.descriptor_size),
      .descriptor_version = map.descriptor_version,
  };
  return write_memory_map(fdt_setprop_inplace, tree, chosen, values) ? EFI_SUCCESS : EFI_LOAD_ERROR;
}
