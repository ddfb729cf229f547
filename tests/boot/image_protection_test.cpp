#include "boot/image_protection.h"

#include "tests/simulator/fixture.h"

namespace {

constexpr uint64_t executable = 0;
constexpr uint64_t non_executable = 0x4000;

struct image_protection : simulated {
  lines protect(uint32_t image_size) {
    protect_kernel_image(0x100000, image_size, 0x10000);
    return firmware.calls_starting_with({"Get", "Set", "Clear"});
  }
};

TEST_F(image_protection, non_executable_pages_get_their_code_made_read_only_and_then_executable) {
  firmware.add_memory_attributes(non_executable);
  EXPECT_THAT(protect(0x12345), ElementsAre("GetMemoryAttributes 0x100000 0x13000 0",
                                            "SetMemoryAttributes 0x100000 0x10000 0x20000",
                                            "ClearMemoryAttributes 0x100000 0x10000 0x4000"));
}

TEST_F(image_protection, executable_pages_get_their_data_made_non_executable_in_whole_pages) {
  firmware.add_memory_attributes(executable);
  EXPECT_THAT(protect(0x12345), ElementsAre("GetMemoryAttributes 0x100000 0x13000 0",
                                            "SetMemoryAttributes 0x100000 0x10000 0x20000",
                                            "SetMemoryAttributes 0x110000 0x3000 0x4000"));
}

TEST_F(image_protection, an_image_without_data_needs_no_call_for_it) {
  firmware.add_memory_attributes(executable);
  EXPECT_EQ(protect(0x10000).size(), 2);
  EXPECT_EQ(firmware.console(), "");
}

TEST_F(image_protection, a_failure_warns_and_stops_and_whatever_was_changed_can_be_taken_back) {
  const struct {
    uint64_t fresh;
    const char* failing;
    size_t calls;
    lines messages;
  } cases[] = {
      {executable, "LocateProtocol", 0, {}},
      {executable,
       "Get",
       1,
       {"WARNING: Failed to retrieve memory attributes for image region: 0x8000000000000007"}},
      {executable, "Set", 2, {"WARNING: Failed to remap code region read-only"}},
      {executable,
       "SetMemoryAttributes 0x110000",
       3,
       {"WARNING: Failed to remap data region non-executable"}},
      {non_executable, "Clear", 3, {"WARNING: Failed to remap code region executable"}},
      {executable, "nothing", 3, {}},
      {non_executable, "nothing", 3, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.failing);
    restart();
    firmware.add_memory_attributes(row.fresh);
    firmware.fail(row.failing);
    EXPECT_EQ(protect(0x20000).size(), row.calls);
    unprotect_kernel_image();
    EXPECT_EQ(firmware.attributes_at(0x100000), row.fresh);
    EXPECT_EQ(firmware.attributes_at(0x110000), row.fresh);
    EXPECT_EQ(firmware.console(), logged(row.messages));
  }
}

}  // namespace
