#include "boot/caches.h"

#include "boot/image_protection.h"
#include "boot/processor.h"
#include "image/payload.h"

namespace {

constexpr uint64_t ctr_idc = 1U << 28;
constexpr unsigned ctr_dminline_shift = 16;
constexpr uint64_t ctr_dminline_mask = 0xf;

constexpr uint64_t clidr_louis = 7U << 21;
constexpr uint64_t clidr_loc = 7U << 24;
constexpr uint64_t clidr_louu = 7U << 27;

bool data_cache_needs_cleaning(uint64_t ctr) {
  if ((ctr & ctr_idc) != 0) return false;
  const uint64_t clidr = read_clidr_el1();
  return (clidr & clidr_loc) != 0 && (clidr & (clidr_louu | clidr_louis)) != 0;
}

void clean_data_cache(EFI_PHYSICAL_ADDRESS base, uint64_t size) {
  const uint64_t ctr = read_ctr_el0();
  if (!data_cache_needs_cleaning(ctr)) return;
  const uint64_t line_size = uint64_t{4} << (ctr >> ctr_dminline_shift & ctr_dminline_mask);
  for (uint64_t line = base; line < base + size; line += line_size) dc_civac(line);
}

}  // namespace

void sync_kernel_caches(EFI_PHYSICAL_ADDRESS base, uint64_t image_size) {
  const uint32_t code_size = kernel_code_size();
  clean_data_cache(base, code_size);
  dsb_ish();  // The stores and cleans must be complete before the invalidation may refetch.
  ic_ialluis();
  dsb_ish();
  isb();
  protect_kernel_image(base, static_cast<uint32_t>(image_size), code_size);
}
