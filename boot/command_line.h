// From the parent's load options to the kernel's command line.
#pragma once

#include "efi/loaded_image.h"

// Measures the load options, converts them to UTF-8 up to the first NUL or LF, and applies the boot
// options in them. The caller frees `command_line` with free_pool. Failures are printed.
EFI_STATUS acquire_command_line(const EFI_LOADED_IMAGE_PROTOCOL& image, char*& command_line);
