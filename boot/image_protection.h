// Page permissions for the unpacked kernel, where the firmware offers to set them. A failure prints
// a warning and does not stop the boot.
#pragma once

#include "efi/types.h"

// Makes the first `code_size` bytes read-only and executable, and the rest non-executable.
void protect_kernel_image(EFI_PHYSICAL_ADDRESS base, uint32_t image_size, uint64_t code_size);

// Takes back what protect_kernel_image changed. FreePages need not do that, and the next owner of
// the pages would fault.
void unprotect_kernel_image();
