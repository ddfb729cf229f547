// What the packing tool put into the image, as the running loader sees it. The places come from the
// image's own layout, never from the container header. The host tests implement these differently.
#pragma once

#include <stdint.h>

#include "support/address.h"

// The kernel, as one zstd frame.
span<const uint8_t> payload_frame();

// The bytes to allocate for the unpacked kernel.
uint32_t decompressed_size_word();

// The bytes of code at the start of the kernel: a multiple of 64 KiB, not 0, within the size above.
uint32_t kernel_code_size();
