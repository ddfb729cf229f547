// The last step of the boot: the device tree, the exit from boot services and the jump.
#pragma once

#include "efi/loaded_image.h"

// Returns only on failure, having printed why and released the tree buffer, the "dtb=" files and
// the runtime map. After success all three belong to the kernel. `command_line` may be null.
EFI_STATUS build_device_tree_and_boot(EFI_HANDLE image_handle,
                                      const EFI_LOADED_IMAGE_PROTOCOL& image,
                                      EFI_PHYSICAL_ADDRESS kernel_base, const char* command_line);
