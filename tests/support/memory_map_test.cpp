#include "support/memory_map.h"

#include "tests/simulator/fixture.h"

namespace {

using memory_map = simulated;

TEST_F(memory_map, is_installed_before_it_is_read_and_has_32_spare_descriptors) {
  firmware.regions = {{0x10000, 0x3000, 0xf}};
  memory_map_snapshot* snapshot = nullptr;
  ASSERT_EQ(fetch_memory_map(snapshot, true), EFI_SUCCESS);
  EXPECT_THAT(firmware.calls, ElementsAre("GetMemoryMap 0", "AllocatePool 9 1624",
                                          "InstallTable memory-map", "GetMemoryMap 1584"));
  EXPECT_EQ(bytes_at(snapshot, 56),
            from_hex("3000000000000000 3000000000000000 01000000 afafafaf") +
                little_endian(firmware.map_key, 8) +
                from_hex("3006000000000000 0700000000000000 0000010000000000"));
}

TEST_F(memory_map, a_private_one_is_loader_data_and_without_a_probed_stride_has_no_slack) {
  firmware.probe_tells_descriptor_size = false;
  memory_map_snapshot* snapshot = nullptr;
  ASSERT_EQ(fetch_memory_map(snapshot, false), EFI_SUCCESS);
  EXPECT_THAT(firmware.holdings(), ElementsAre("pool 2 136"));
}

TEST_F(memory_map, a_failure_leaves_nothing_behind) {
  const std::pair<std::function<void()>, EFI_STATUS> cases[] = {
      {[&] { firmware.fail("GetMemoryMap"); }, EFI_LOAD_ERROR},
      {[&] { firmware.fail("AllocatePool"); }, EFI_DEVICE_ERROR},
      {[&] { firmware.fail("InstallTable"); }, EFI_DEVICE_ERROR},
      {[&] { firmware.before("InstallTable", [&] { firmware.regions.resize(35, {0, 0x1000}); }); },
       EFI_BUFFER_TOO_SMALL},
  };
  for (const auto& [arrange, status] : cases) {
    restart();
    arrange();
    memory_map_snapshot* snapshot = nullptr;
    EXPECT_EQ(fetch_memory_map(snapshot, true), status);
    EXPECT_EQ(snapshot, nullptr);
    EXPECT_THAT(firmware.holdings(), IsEmpty());
  }
}

}  // namespace
