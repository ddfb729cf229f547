#include "support/pages.h"

#include "boot_options.h"
#include "tests/simulator/fixture.h"

namespace {

struct pages : simulated {
  uint64_t address = 1;
};

TEST_F(pages, an_aligned_block_is_cut_out_of_a_larger_one) {
  const std::pair<uint64_t, lines> cases[] = {
      {0x100000, {"FreePages 0x120000 15"}},
      {0x101000, {"FreePages 0x101000 15"}},
      {0x103000, {"FreePages 0x103000 13", "FreePages 0x130000 2"}},
  };
  for (const auto& [start, trimming] : cases) {
    restart();
    firmware.regions = {{start, 47 * 0x1000UL}};
    ASSERT_EQ(allocate_pages_below(95960, address, UINT64_MAX), EFI_SUCCESS);
    EXPECT_EQ(firmware.calls[0], "AllocatePages 2 47 below 0xffffffffffff");
    EXPECT_EQ(firmware.calls_starting_with({"FreePages"}), trimming);
    EXPECT_THAT(firmware.holdings(), ElementsAre("pages 2 0x20000"));
    release_pages(95960, address);
    release_pages(0, address);
    EXPECT_THAT(firmware.holdings(), IsEmpty());
  }
}

TEST_F(pages, the_limit_is_rounded_down_to_the_alignment) {
  ASSERT_EQ(allocate_aligned_pages(5 << 20, address, 0x41100000, 2 << 20, EfiLoaderCode),
            EFI_SUCCESS);
  EXPECT_EQ(firmware.calls[0], "AllocatePages 1 1791 below 0x40ffffff");
  EXPECT_EQ(address, 0x40a00000);
  EXPECT_THAT(firmware.holdings(), ElementsAre("pages 1 0x500000"));
}

TEST_F(pages, impossible_requests_never_reach_the_firmware) {
  EXPECT_EQ(allocate_pages_below(0, address, UINT64_MAX), EFI_INVALID_PARAMETER);
  EXPECT_EQ(allocate_pages_above(0, 0, address, 0), EFI_INVALID_PARAMETER);
  EXPECT_EQ(allocate_pages_below(0xffffffffffff0001, address, UINT64_MAX), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(allocate_pages_above(UINT64_MAX, 0, address, 0), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(allocate_pages_below(1, address, 0xfffe), EFI_OUT_OF_RESOURCES);
  EXPECT_THAT(firmware.calls, IsEmpty());
  EXPECT_EQ(address, 1);
}

TEST_F(pages, above_takes_the_first_available_fit_in_map_order) {
  firmware.regions = {
      {0x900000, 0x10000, 0, 4},
      {0x800000, 0x10000, 0x100000},
      {0x700000, 0x10000, 0x40000},
      {0x601000, 0x1e000},
      {0x501000, 0x1f000},
      {0x400000, 0x10000},
      {0, 0x200000},
  };
  const auto next_above = [&](uint64_t lowest) {
    return allocate_pages_above(1, 0, address, lowest) == EFI_SUCCESS ? address : 1;
  };
  firmware.fail("AllocatePages");
  EXPECT_EQ(next_above(0), 0x400000);
  EXPECT_EQ(next_above(0), 0x510000);
  EXPECT_EQ(next_above(0), 0);
  EXPECT_EQ(next_above(0x123456), 0x130000);
  EXPECT_EQ(allocate_pages_above(1, 0, address, 0x1f0001), EFI_NOT_FOUND);
  boot_options::soft_reserve_ignored = true;
  EXPECT_EQ(next_above(0), 0x700000);
  EXPECT_EQ(firmware.holdings(), lines(5, "pages 2 0x10000"));
}

TEST_F(pages, above_skips_a_place_that_wraps) {
  firmware.regions = {{0, 0x100000}, {0xfffffffffffe0000, 0x1f000}};
  EXPECT_EQ(allocate_pages_above(1, 0, address, 0xffffffffffff0001), EFI_NOT_FOUND);
  EXPECT_EQ(allocate_pages_above(1, 0, address, 0xffffffffffff0000), EFI_NOT_FOUND);
  EXPECT_THAT(firmware.calls_starting_with({"AllocatePages"}), IsEmpty());
}

}  // namespace
