#include "tests/boot/whole_boot.h"

namespace {

using entry = whole_boot;

TEST_F(entry, the_kernel_is_placed_by_the_draw_or_else_in_the_last_slot) {
  const struct {
    const char* options;
    EFI_STATUS draw;
    uint64_t address;
    const char* message;
  } cases[] = {
      {"", EFI_SUCCESS, 0x41fd0000, nullptr},
      {"nokaslr", EFI_SUCCESS, 0x43e00000, "KASLR disabled on kernel command line"},
      {"", EFI_NOT_FOUND, 0x43fb0000, "EFI_RNG_PROTOCOL unavailable"},
      {"", EFI_DEVICE_ERROR, 0x43fb0000,
       "ERROR: efi_get_random_bytes() failed (0x8000000000000007)"},
  };
  for (const auto& row : cases) {
    restart();
    firmware.add_rng();
    firmware.random_bytes = from_hex("ffffff7f") + bytes(32, 's') + "the seed";
    firmware.fail("LocateProtocol rng", row.draw);
    const kernel_entry jump = boot_to_kernel("efi=debug "s + row.options);
    EXPECT_EQ(jump.address, row.address);

    lines messages = {"Decompressing Kelvo Kernel...", "Generating empty DTB",
                      "Exiting boot services..."};
    if (row.message != nullptr) messages.insert(messages.begin() + 1, row.message);
    EXPECT_EQ(firmware.console(), logged(messages));
    EXPECT_EQ(tree_property(pointer_at(jump.x[0]), "/chosen", "kaslr-seed").value_or("none"),
              row.message == nullptr ? "the seed" : "none");
  }
}

TEST_F(entry, the_kernel_gets_its_whole_size_as_protected_loader_code) {
  firmware.add_memory_attributes(0);
  const kernel_entry jump = boot_to_kernel();
  EXPECT_THAT(firmware.holdings(), testing::Contains("pages 1 0x30000"));
  EXPECT_EQ(firmware.attributes_at(jump.address + 0xffff), 0x20000);
  EXPECT_EQ(firmware.attributes_at(jump.address + 0x23455), 0x4000);
  EXPECT_THAT(firmware.instructions, testing::Contains("ic ialluis"));
}

TEST_F(entry, a_failure_is_printed_and_its_status_returned) {
  const struct {
    std::function<void()> arrange;
    EFI_STATUS status;
    lines messages;
  } cases[] = {
      {[&] { firmware.fail("HandleProtocol"); },
       EFI_DEVICE_ERROR,
       {"ERROR: Failed to locate parent's loaded image protocol"}},
      {[&] { firmware.fail("AllocatePages 2"); }, EFI_DEVICE_ERROR, {}},
      {[&] { firmware.fail("AllocatePages 1"); },
       EFI_DEVICE_ERROR,
       {"ERROR: Failed to allocate memory"}},
      {[&] { firmware.payload.back() ^= 1; },
       EFI_LOAD_ERROR,
       {"ERROR: ZSTD-decompression failed with status 22"}},
      {[&] { firmware.kernel_memory_size = kernel.size() - 1; },
       EFI_LOAD_ERROR,
       {"ERROR: ZSTD-decompression failed with status 70"}},
  };
  for (const auto& row : cases) {
    restart();
    row.arrange();
    EXPECT_EQ(boot().status, row.status);
    EXPECT_EQ(firmware.console(), logged(row.messages));
    EXPECT_THAT(firmware.holdings(), IsEmpty());
  }
}

}  // namespace
