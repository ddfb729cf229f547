// Where the kernel's device tree comes from: a "dtb=" file, the firmware, or nowhere.
#pragma once

#include "efi/loaded_image.h"
#include "support/file_loader.h"

struct device_tree_source {
  const void* tree;  // Null when an empty tree is to be generated.
  uint64_t size;
};

// Loads the "dtb=" files, if any are named and Secure Boot is known to be off: a tree is unsigned,
// and can take over a kernel. The caller releases `files`. A failure is printed.
EFI_STATUS load_device_tree_files(const EFI_LOADED_IMAGE_PROTOCOL& image, const char* command_line,
                                  file_load_result& files);

device_tree_source choose_device_tree_source(const file_load_result& files);

// The tree in the firmware's configuration table, or null when there is none with a valid header.
const void* find_firmware_device_tree(uint64_t& size);

// The total size that a tree's header claims.
uint32_t total_size_of(const void* tree);
