/*
 * Compresses a kernel with zstd's streaming interface into a buffer of the library's worst-case
 * size, then trims the buffer to the bytes written. The parameters are set before any input goes
 * in, and the input is fed in steps so that progress can be reported. A failure at any stage ends
 * in an empty vector.
 */
#include "image/compression.h"

#include <zstd.h>

#include <algorithm>
#include <utility>

namespace {

constexpr size_t progress_step = size_t{256} << 10;

constexpr std::pair<ZSTD_cParameter, int> parameters[] = {
    {ZSTD_c_compressionLevel, 19},
    {ZSTD_c_windowLog, 27},
    {ZSTD_c_enableLongDistanceMatching, 1},
    {ZSTD_c_checksumFlag, 1},
    {ZSTD_c_contentSizeFlag, 0},
};

bool failed(size_t result) { return ZSTD_isError(result) != 0; }

// The library must not learn the kernel's size before it has written the frame's header, or it
// shrinks the window. So all input goes in before the end is announced.
bool write_frame(ZSTD_CCtx* context, std::span<const uint8_t> kernel, ZSTD_outBuffer& frame,
                 progress_callback progress) {
  for (const auto& [parameter, value] : parameters) {
    if (failed(ZSTD_CCtx_setParameter(context, parameter, value))) return false;
  }
  ZSTD_inBuffer input = {.src = kernel.data(), .size = 0, .pos = 0};
  while (input.pos < kernel.size()) {
    // The source pointer stays put while the visible size grows: a 600 KiB kernel is offered as
    // 256, 512 and then 600 KiB, and `pos` remembers what was consumed.
    input.size = std::min(input.pos + progress_step, kernel.size());
    if (failed(ZSTD_compressStream2(context, &frame, &input, ZSTD_e_continue))) return false;
    progress(input.pos, kernel.size());
  }
  // Zero means that the frame is complete and flushed. Anything else is an error code or a count
  // of bytes that found no room, and both count as failure.
  return ZSTD_compressStream2(context, &frame, &input, ZSTD_e_end) == 0;
}

}  // namespace

std::vector<uint8_t> compress_kernel(std::span<const uint8_t> kernel, progress_callback progress) {
  std::vector<uint8_t> bytes(ZSTD_compressBound(kernel.size()));
  ZSTD_outBuffer frame = {.dst = bytes.data(), .size = bytes.size(), .pos = 0};
  ZSTD_CCtx* context = ZSTD_createCCtx();
  const bool written = context != nullptr && write_frame(context, kernel, frame, progress);
  // Accepts null, so a context that could not be created needs no separate path.
  ZSTD_freeCCtx(context);
  bytes.resize(written ? frame.pos : 0);
  return bytes;
}
