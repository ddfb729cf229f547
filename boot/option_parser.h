// Which word of the command line sets which switch.
#pragma once

#include "efi/types.h"

inline constexpr uint64_t max_command_line_length = 2047;

// Sets boot_options, log_level_threshold and requested_graphics from a private copy of `text`,
// which may be null. Words that the loader does not know are the kernel's. Fails only when the copy
// cannot be allocated.
EFI_STATUS apply_boot_options(const char* text);
