// Unpacking the payload with zstd, in one call, straight into the kernel's final pages.
#pragma once

#include "efi/types.h"

// Allocates the decompressor's workspace, and tells how much room the kernel needs.
EFI_STATUS prepare_unpack_workspace(uint64_t& kernel_size);

// For a caller that does not get as far as unpack_payload.
void release_unpack_workspace();

// Always releases the workspace. After success the kernel's code is coherent and protected. A
// payload shorter than `capacity` is accepted, and the rest of the pages is not cleared.
EFI_STATUS unpack_payload(EFI_PHYSICAL_ADDRESS destination, uint64_t capacity);
