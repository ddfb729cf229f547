#include "boot/device_tree_source.h"

#include <libfdt.h>

#include "platform/secure_boot.h"
#include "support/address.h"
#include "support/configuration_table.h"
#include "support/log.h"
#include "support/pages.h"
#include "support/text.h"

namespace {

uint32_t read_be32(const void* bytes) { return __builtin_bswap32(read_unaligned<uint32_t>(bytes)); }

}  // namespace

EFI_STATUS load_device_tree_files(const EFI_LOADED_IMAGE_PROTOCOL& image, const char* command_line,
                                  file_load_result& files) {
  if (query_secure_boot_mode() != secure_boot_disabled) {
    if (command_line != nullptr && find_substring(command_line, "dtb=") != nullptr) {
      log_message(LEVEL_ERROR "ERROR: Ignoring DTB from command line.\n");
    }
    return EFI_SUCCESS;
  }
  static constexpr CHAR16 option[] = u"dtb=";
  const EFI_STATUS status =
      load_files_from_option(image, option, sizeof option - sizeof(CHAR16), no_address_limit,
                             no_address_limit, &files.address, &files.size);
  if (status == EFI_SUCCESS || status == EFI_NOT_READY) return EFI_SUCCESS;
  log_message(LEVEL_ERROR "ERROR: Failed to load device tree!\n");
  return EFI_LOAD_ERROR;
}

device_tree_source choose_device_tree_source(const file_load_result& files) {
  if (files.size != 0) {
    log_message(LEVEL_INFO "Using DTB from command line\n");
    return {.tree = pointer_at(files.address), .size = files.size};
  }
  device_tree_source source = {};
  source.tree = find_firmware_device_tree(source.size);
  if (source.tree != nullptr) {
    log_message(LEVEL_INFO "Using DTB from configuration table\n");
  } else {
    log_message(LEVEL_INFO "Generating empty DTB\n");
  }
  return source;
}

const void* find_firmware_device_tree(uint64_t& size) {
  const void* tree = find_configuration_table(EFI_DTB_TABLE_GUID);
  if (tree == nullptr) return nullptr;
  if (fdt_check_header(tree) != 0) {
    log_message(LEVEL_ERROR "ERROR: Invalid header detected on UEFI supplied FDT, ignoring ...\n");
    return nullptr;
  }
  size = total_size_of(tree);
  return tree;
}

uint32_t total_size_of(const void* tree) {
  return read_be32(static_cast<const uint8_t*>(tree) + offsetof(fdt_header, totalsize));
}
