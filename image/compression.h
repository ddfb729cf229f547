// Compressing a kernel into the one zstd frame that an image carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using progress_callback = void (*)(size_t done, size_t total);

// A frame with a checksum, a 128 MiB window and no content size. The same kernel gives the same
// bytes. Gives no bytes when the library fails, which it does only for lack of memory.
std::vector<uint8_t> compress_kernel(std::span<const uint8_t> kernel, progress_callback progress);
