#include "boot/runtime_map.h"

#include "boot_options.h"
#include "support/memory_map.h"
#include "tests/simulator/fixture.h"

namespace {

constexpr uint64_t runtime = 1UL << 63;

struct runtime_map : simulated {
  runtime_map() {
    firmware.descriptor_size = 56;
    firmware.regions = {
        {0x50003000, 0x1000, runtime, 5},   {0x51000000, 0x1000},
        {0x52000000, 0x1ff000, runtime, 6}, {0x53010000, 0x200000, runtime, 6},
        {0x54000000, 0x200000, runtime, 6}, {0x5500f000, 0x2000, runtime, 11},
    };
    EXPECT_EQ(fetch_memory_map(map, false), EFI_SUCCESS);
  }

  std::vector<uint64_t> virtual_starts() const {
    std::vector<uint64_t> starts;
    for (size_t i = 0; i < 6; ++i) {
      starts.push_back(read_little_endian(descriptors(), 56 * i + 16, 8));
    }
    return starts;
  }

  bytes descriptors() const { return bytes_at(map->descriptors, map->memory_map_size); }

  memory_map_snapshot* map = nullptr;
  int32_t count = 99;
};

TEST_F(runtime_map, regions_are_packed_from_512_mib_and_keep_their_alignment) {
  std::vector<uint64_t> buffer(runtime_map_size(*map) / 8);
  auto* copies = reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(buffer.data());
  assign_runtime_virtual_addresses(*map, copies, count);
  EXPECT_THAT(virtual_starts(),
              ElementsAre(0x20003000, 0, 0x20010000, 0x20210000, 0x20600000, 0x2080f000));
  EXPECT_EQ(count, 5);
  EXPECT_EQ(bytes_at(copies, 8 * buffer.size()), descriptors().erase(56, 56));
}

TEST_F(runtime_map, without_a_remap_virtual_equals_physical) {
  boot_options::skip_virtual_map = true;
  assign_runtime_virtual_addresses(*map, nullptr, count);
  EXPECT_THAT(virtual_starts(),
              ElementsAre(0x50003000, 0, 0x52000000, 0x53010000, 0x54000000, 0x5500f000));
  EXPECT_EQ(count, 0);
}

TEST_F(runtime_map, a_refused_remap_is_marked_in_every_runtime_region) {
  firmware.fail("SetVirtualAddressMap 0 56 1");
  remap_runtime_services(*map, nullptr, 0);
  EXPECT_THAT(virtual_starts(), ElementsAre(~0UL, 0, ~0UL, ~0UL, ~0UL, ~0UL));
}

}  // namespace
