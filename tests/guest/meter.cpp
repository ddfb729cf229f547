/*
 * Measures the loader from within the parent application: the time of a bare zstd decompression,
 * the tick at which an image starts and the peak of memory it holds. watch_allocations redirects
 * four entries of the boot services table to counting functions, which pass each call on to a
 * saved copy of the table. They count only calls from the address range that note_start_of
 * records, so that must be called after an image is loaded and before it starts.
 */
#include "tests/guest/meter.h"

#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include "support/firmware.h"
#include "support/log.h"
#include "support/pages.h"
#include "tests/guest/readings.h"

namespace {

// FreePool is given no size, so the size has to be remembered from the allocation.
struct pool_block {
  void* buffer;
  uint64_t size;
};

// Some fields are written here but never read back. Volatile keeps the compiler from dropping
// those stores.
volatile meter_readings readings;

// Starts zeroed. While image_size is 0, is_watched is false for every caller and nothing is
// counted.
struct {
  EFI_BOOT_SERVICES* original;
  uint64_t image_start;
  uint64_t image_size;
  uint64_t held;
  pool_block pools[16];
} watched;

uint64_t now() {
  // The barrier keeps the processor from reading the counter ahead of earlier instructions, which
  // would blur the interval.
  __builtin_arm_isb(15);
  return __builtin_arm_rsr64("cntvct_el0");
}

// The firmware's drivers call the same services for their own ends.
bool is_watched(void* caller) {
  return address_of(caller) - watched.image_start < watched.image_size;
}

void note_held(uint64_t size) {
  watched.held += size;
  readings.peak_bytes = max<uint64_t>(readings.peak_bytes, watched.held);
}

// A null buffer finds a free slot.
pool_block* find_pool(void* buffer) {
  for (pool_block& block : watched.pools) {
    if (block.buffer == buffer) return &block;
  }
  return nullptr;
}

EFI_STATUS counted_allocate_pages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE type, UINTN pages,
                                  EFI_PHYSICAL_ADDRESS* address) {
  const EFI_STATUS status = watched.original->AllocatePages(how, type, pages, address);
  // The peak leaves out pages of type EfiLoaderCode, which are taken to be the kernel's own.
  const bool is_kernel = type == EfiLoaderCode;
  // The return address must be taken in this function itself; inside a helper it would point back
  // into this file instead of at the caller.
  if (status == EFI_SUCCESS && !is_kernel && is_watched(__builtin_return_address(0))) {
    note_held(pages * EFI_PAGE_SIZE);
  }
  return status;
}

EFI_STATUS counted_free_pages(EFI_PHYSICAL_ADDRESS address, UINTN pages) {
  if (is_watched(__builtin_return_address(0))) watched.held -= pages * EFI_PAGE_SIZE;
  return watched.original->FreePages(address, pages);
}

EFI_STATUS counted_allocate_pool(EFI_MEMORY_TYPE type, UINTN size, void** buffer) {
  const EFI_STATUS status = watched.original->AllocatePool(type, size, buffer);
  if (status != EFI_SUCCESS || !is_watched(__builtin_return_address(0))) return status;
  note_held(size);
  if (pool_block* slot = find_pool(nullptr)) *slot = {*buffer, size};
  return status;
}

EFI_STATUS counted_free_pool(void* buffer) {
  // No look at the caller is needed, since only blocks of the watched image are ever entered in
  // the table.
  if (pool_block* block = find_pool(buffer)) {
    watched.held -= block->size;
    *block = {};
  }
  return watched.original->FreePool(buffer);
}

EFI_STATUS time_into(const file_load_result& output, const file_load_result& workspace,
                     span<uint8_t> frame) {
  // The context lives entirely in the workspace, so zstd allocates nothing while the clock runs.
  ZSTD_DCtx* context = ZSTD_initStaticDCtx(pointer_at(workspace.address), workspace.size);
  const uint64_t start = now();
  const size_t produced = ZSTD_decompressDCtx(context, pointer_at(output.address), output.size,
                                              frame.first, frame.count);
  readings.bare_ticks = now() - start;
  // zstd returns errors as huge sizes, so this one comparison catches both a failure and a short
  // result.
  return produced == output.size ? EFI_SUCCESS : EFI_LOAD_ERROR;
}

}  // namespace

void announce_readings() {
  log_message("parent: readings %lx\n", address_of(const_cast<meter_readings*>(&readings)));
}

EFI_STATUS time_bare_decompression(const file_load_result& image_file) {
  const auto* header = pointer_at<uint32_t>(image_file.address);
  // Words 2 and 3 of the header, at bytes 8 and 12, are the payload's offset and size. The
  // unpacked size is stored right behind the payload, possibly unaligned.
  const span<uint8_t> frame = {pointer_at(image_file.address + header[2]), header[3]};
  file_load_result output = {.size = read_unaligned<uint32_t>(frame.end())};
  file_load_result workspace = {.size = ZSTD_estimateDCtxSize()};
  EFI_STATUS status = allocate_pages_below(output.size, output.address, no_address_limit);
  if (status == EFI_SUCCESS) {
    status = allocate_pages_below(workspace.size, workspace.address, no_address_limit);
  }
  if (status != EFI_SUCCESS) return status;
  status = time_into(output, workspace, frame);
  release_pages(workspace.size, workspace.address);
  release_pages(output.size, output.address);
  release_pages(image_file.size, image_file.address);
  return status;
}

void watch_allocations() {
  EFI_BOOT_SERVICES& services = boot_services();
  // The copy must exist before the entries are replaced, because the counting functions reach the
  // firmware through it. If there is no memory for it, the table stays untouched.
  if (allocate_pool(EfiLoaderData, sizeof services, watched.original) != EFI_SUCCESS) return;
  *watched.original = services;
  services.AllocatePages = counted_allocate_pages;
  services.FreePages = counted_free_pages;
  services.AllocatePool = counted_allocate_pool;
  services.FreePool = counted_free_pool;
}

void note_start_of(const EFI_LOADED_IMAGE_PROTOCOL& image) {
  watched.image_start = address_of(image.ImageBase);
  watched.image_size = image.ImageSize;
  // The tick is read last, so that the bookkeeping above is not part of the measured time.
  readings.start_tick = now();
}
