#include "boot/unpacking.h"

#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include "boot/caches.h"
#include "image/payload.h"
#include "support/address.h"
#include "support/log.h"
#include "support/pages.h"

namespace {

EFI_PHYSICAL_ADDRESS unpack_workspace;
uint64_t unpack_workspace_size;

}  // namespace

EFI_STATUS prepare_unpack_workspace(uint64_t& kernel_size) {
  unpack_workspace_size = ZSTD_estimateDCtxSize();
  const EFI_STATUS status =
      allocate_pages_below(unpack_workspace_size, unpack_workspace, no_address_limit);
  if (status == EFI_SUCCESS) kernel_size = decompressed_size_word();
  return status;
}

void release_unpack_workspace() { release_pages(unpack_workspace_size, unpack_workspace); }

EFI_STATUS unpack_payload(EFI_PHYSICAL_ADDRESS destination, uint64_t capacity) {
  // The workspace is aligned and has the size that the library named, so there is always a context.
  // With no parameter set on it, the frame's checksum is verified.
  ZSTD_DCtx* context = ZSTD_initStaticDCtx(pointer_at(unpack_workspace), unpack_workspace_size);
  const span<const uint8_t> frame = payload_frame();
  const size_t result =
      ZSTD_decompressDCtx(context, pointer_at(destination), capacity, frame.first, frame.count);
  release_unpack_workspace();

  if (ZSTD_isError(result) != 0) {
    log_message(LEVEL_ERROR "ERROR: ZSTD-decompression failed with status %d\n",
                static_cast<int>(ZSTD_getErrorCode(result)));
    return EFI_LOAD_ERROR;
  }
  sync_kernel_caches(destination, capacity);
  return EFI_SUCCESS;
}
