#include "support/random_placement.h"

#include "boot_options.h"
#include "support/pages.h"
#include "tests/simulator/fixture.h"

namespace {

constexpr uint64_t mib = 0x100000;
constexpr uint64_t reliable = 0x10000;
constexpr uint64_t soft_reserved = 0x40000;
constexpr uint64_t hot_pluggable = 0x100000;

struct random_placement : simulated {
  // The place in MiB for each of eight random values that are spread over the whole range.
  std::vector<uint64_t> places(uint64_t lowest = 0, uint64_t highest = 0xffffffffffff) {
    std::vector<uint64_t> found;
    for (const uint32_t value : {0x0U, 0x3fffffffU, 0x40000000U, 0x7fffffffU, 0x80000000U,
                                 0xbfffffffU, 0xc0000000U, 0xffffffffU}) {
      uint64_t address = 0;
      EXPECT_EQ(
          place_at_random_slot(mib + 1, 2 * mib, address, value, EfiLoaderCode, lowest, highest),
          EFI_SUCCESS);
      EXPECT_THAT(firmware.holdings(), ElementsAre("pages 1 0x110000"));
      release_pages(mib + 1, address);
      found.push_back(address / mib);
    }
    return found;
  }

  EFI_STATUS place(uint64_t size) {
    uint64_t address = 1;
    const EFI_STATUS status =
        place_at_random_slot(size, 0, address, 0, EfiLoaderCode, 0, 0xffffffffffff);
    EXPECT_EQ(address == 1, status != EFI_SUCCESS);
    return status;
  }
};

TEST_F(random_placement, spreads_evenly_over_the_slots_in_map_order) {
  firmware.regions = {{20 * mib, 0x110000}, {31 * mib, 0x20f000}, {9 * mib, 7 * mib}};
  EXPECT_THAT(places(), ElementsAre(20, 20, 10, 10, 12, 12, 14, 14));
}

TEST_F(random_placement, keeps_within_its_bounds_and_away_from_address_zero) {
  firmware.regions = {{0, 10 * mib}};
  EXPECT_THAT(places(), ElementsAre(2, 2, 4, 4, 6, 6, 8, 8));
  EXPECT_THAT(places(3 * mib, 0x70ffff), ElementsAre(4, 4, 4, 4, 6, 6, 6, 6));
  EXPECT_THAT(places(3 * mib, 0x70fffe), testing::Each(4));
}

TEST_F(random_placement, prefers_reliable_memory_that_has_room) {
  firmware.regions = {{2 * mib, 2 * mib}, {8 * mib, mib, reliable}};
  EXPECT_THAT(places(), testing::Each(2));
  firmware.regions.push_back({16 * mib, 2 * mib, reliable});
  EXPECT_THAT(places(), testing::Each(16));
}

TEST_F(random_placement, avoids_used_hot_pluggable_and_soft_reserved_memory) {
  firmware.regions = {{2 * mib, 2 * mib, 0, 4},
                      {4 * mib, 2 * mib, hot_pluggable | reliable},
                      {6 * mib, 2 * mib, soft_reserved}};
  EXPECT_EQ(place(1), EFI_OUT_OF_RESOURCES);
  boot_options::soft_reserve_ignored = true;
  EXPECT_THAT(places(), testing::Each(6));
}

TEST_F(random_placement, fails_without_a_second_choice_and_leaves_nothing_behind) {
  firmware.fail("AllocatePages");
  EXPECT_EQ(place(1), EFI_DEVICE_ERROR);
  EXPECT_EQ(place(0), EFI_INVALID_PARAMETER);
  EXPECT_EQ(place(UINT64_MAX), EFI_OUT_OF_RESOURCES);
  firmware.regions = {{0xffffffffffff1000, 0x1000}};
  EXPECT_EQ(place(1), EFI_OUT_OF_RESOURCES);
  firmware.regions = {};
  EXPECT_EQ(place(1), EFI_OUT_OF_RESOURCES);
  EXPECT_THAT(firmware.calls_starting_with({"AllocatePages"}),
              ElementsAre("AllocatePages 1 16 at 0x40000000"));
  EXPECT_THAT(firmware.holdings(), IsEmpty());
}

}  // namespace
