// Making code that was written as data safe to execute.
#pragma once

#include "efi/types.h"

// Makes the kernel's code region coherent for instruction fetch, then protects the image. The data
// region gets no cache maintenance.
void sync_kernel_caches(EFI_PHYSICAL_ADDRESS base, uint64_t image_size);
