// Everything between the unpacked kernel and the hand-off.
#pragma once

#include "efi/loaded_image.h"

// Publishes the kernel's tables, none of which the boot depends on, and hands off. Returns only
// when the hand-off fails; the framebuffer-information table is then removed and the others stay.
EFI_STATUS boot_unpacked_kernel(EFI_HANDLE image_handle, const EFI_LOADED_IMAGE_PROTOCOL& image,
                                EFI_PHYSICAL_ADDRESS kernel_base, const char* command_line);
