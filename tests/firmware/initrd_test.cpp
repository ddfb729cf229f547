/*
 * Boots the probe kernel with initial ramdisks from files, from a provider in the firmware and
 * from a second disk, and compares what arrives in memory. Successful cases end in expect_initrd,
 * which follows the configuration table to the data; the others expect no table at all.
 */
#include "tests/firmware/booted_machine.h"

namespace {

// The table is two words, the address and then the size. The assertions come first because the
// reads below depend on both.
void expect_initrd(const booted_machine& machine, const bytes& expected) {
  const uint64_t table = machine.table("initrd");
  ASSERT_NE(table, 0);
  ASSERT_EQ(machine.read_word(table + 8), expected.size());
  EXPECT_TRUE(machine.read(machine.read_word(table), expected.size()) == expected);
  EXPECT_EQ(machine.memory_type(machine.read_word(table), expected.size()), loader_data);
}

ON_EVERY_FIRMWARE(initrd);
ON_EDK2(edk2_initrd);

TEST_P(initrd, two_files_arrive_back_to_back_across_a_64_kib_boundary) {
  // The second file starts at the odd offset 40001, and the offset 65536 falls 25535 bytes into
  // it.
  const bytes first = noise(40001, 1);
  const bytes second = noise(50003, 2);
  const booted_machine machine({.firmware = GetParam(),
                                .load_options = "initrd=\\first initrd=EFI/second",
                                .files = {{"first", first}, {"EFI/second", second}}});
  expect_initrd(machine, first + second);
}

TEST_P(initrd, a_missing_file_is_reported_and_the_kernel_still_starts) {
  const booted_machine machine({.firmware = GetParam(),
                                .load_options = "initrd=first initrd=missing",
                                .files = {{"first", "x"}}});
  EXPECT_THAT(
      machine.console(),
      HasSubstr(
          "EFI stub: ERROR: Failed to open file: missing\nEFI stub: ERROR: Failed to load initrd: 0x800000000000000e\n"));
  // The first file was found, yet no partial initrd may be handed over.
  EXPECT_EQ(machine.table("initrd"), 0);
}

TEST_P(edk2_initrd, a_provider_is_used) {
  const booted_machine machine(
      {.firmware = GetParam(), .load_options = "efi=debug", .provided_initrd = noise(200001)});
  EXPECT_THAT(machine.console(),
              HasSubstr("Loaded initrd from KELVO_EFI_INITRD_MEDIA_GUID device path\n"));
  expect_initrd(machine, noise(200001));
}

TEST_P(edk2_initrd, noinitrd_turns_a_provider_down) {
  const booted_machine machine(
      {.firmware = GetParam(), .load_options = "noinitrd", .provided_initrd = "x"});
  EXPECT_EQ(machine.table("initrd"), 0);
}

TEST_P(edk2_initrd, a_device_path_text_names_a_second_volume) {
  // Both volumes have a file of this path with different contents, so the bytes show which volume
  // was read.
  const booted_machine machine(
      {.firmware = GetParam(),
       .load_options = "initrd=" + std::string(second_volume) + "/\\EFI\\initrd",
       .files = {{"EFI/initrd", "from the boot volume"}},
       .second_disk = {{"EFI/initrd", noise(70001)}}});
  expect_initrd(machine, noise(70001));
}

}  // namespace
