/*
 * Checks how the loader deals with the platform around it: TPM measurements, the random seed, PCI
 * bridges and the display. The TPM test recomputes a PCR from the event log and compares it with
 * the value that the probe printed. The display tests boot the demo kernel instead of the probe
 * and compare a screen dump with a picture computed here.
 */
#include <regex>
#include <set>

#include "tests/firmware/booted_machine.h"

namespace {

ON_EVERY_FIRMWARE(platform);
ON_EDK2(edk2_platform);

bytes sha256(const bytes& data) {
  const scratch_folder folder;
  write_whole_file(folder / "data", data);
  // sha256sum prints 64 hexadecimal digits before the file's name.
  return from_hex(run({"sha256sum", "data"}, folder.location).substr(0, 64));
}

// The table has the log's size in its first four bytes, the format version at byte 8 and the log
// itself from byte 9. An outside tool decodes the log, and the digests are returned in its order,
// which a replay of the PCR depends on.
std::vector<bytes> logged_digests_of_pcr_9(const booted_machine& machine) {
  const uint64_t table = machine.table("event-log");
  const bytes head = machine.read(table, 9);
  EXPECT_EQ(head[8], 2);
  EXPECT_EQ(machine.memory_type(table, 12 + read_little_endian(head, 0, 4)), acpi_reclaim);
  write_whole_file(machine.folder / "log", machine.read(table + 9, read_little_endian(head, 0, 4)));
  const std::string events = run({"tpm2_eventlog", machine.folder / "log"});

  std::vector<bytes> digests;
  // The lazy group skips as few lines as it can, so each event of PCR 9 yields the first SHA-256
  // digest after its index.
  const std::regex digest(R"(PCRIndex: 9\n(?:.*\n)*?.*AlgorithmId: sha256\n *Digest: "(\w+))");
  for (std::sregex_iterator match(events.begin(), events.end(), digest), end; match != end;
       ++match) {
    digests.push_back(from_hex((*match)[1].str()));
  }
  return digests;
}

TEST_P(platform, pcr_9_holds_the_load_options_and_the_initrd) {
  const std::string options = "probe-pcr initrd=initrd";
  const bytes initrd = noise(70001);
  const booted_machine machine({.firmware = GetParam(),
                                .load_options = options,
                                .files = {{"initrd", initrd}},
                                .tpm = true});

  // The log was copied between the two measurements, and whatever precedes ours is the firmware's.
  std::vector<bytes> digests = logged_digests_of_pcr_9(machine);
  ASSERT_FALSE(digests.empty());
  // The options are measured as the firmware passes them, in UTF-16 and with the terminator.
  EXPECT_EQ(to_hex(digests.back()), to_hex(sha256(utf16(options + '\0'))));
  // The copied log lacks the initrd's event, so its digest is added by hand.
  digests.push_back(sha256(initrd));
  // A PCR starts as 32 zero bytes, and each measurement replaces it with the hash of the old value
  // followed by the digest. The order of the digests therefore matters.
  bytes pcr(32, '\0');
  for (const bytes& digest : digests) pcr = sha256(pcr + digest);
  EXPECT_EQ(machine.word_after("probe pcr9"), to_hex(pcr));
}

TEST_P(platform, the_seed_table_holds_fresh_bytes_and_the_variable_which_is_then_gone) {
  const booted_machine machine({.firmware = GetParam(),
                                .load_options = "probe-variable",
                                .script = "seed a stored seed\n",
                                .rng = true});
  // The table is a length of 4 bytes, then 32 fresh bytes, then the 13 of "a stored seed".
  const bytes table = machine.read(machine.table("seed"), 4 + 32 + 13);
  EXPECT_EQ(read_little_endian(table, 0, 4), 32 + 13);
  // Among 32 random bytes about 30 values are distinct. More than 16 leaves room for chance but
  // rules out zeros or a short pattern.
  EXPECT_GT(std::set(table.begin() + 4, table.begin() + 36).size(), 16);
  EXPECT_EQ(table.substr(36), "a stored seed");
  EXPECT_EQ(machine.memory_type(machine.table("seed"), table.size()), acpi_reclaim);
  // The status is EFI_NOT_FOUND: a stored seed must not serve twice.
  EXPECT_EQ(machine.probe("variable"), 0x800000000000000e);
}

TEST_P(edk2_platform, a_bridge_stops_mastering_only_when_asked) {
  for (const bool asked : {false, true}) {
    const booted_machine machine(
        {.firmware = GetParam(),
         .load_options = asked ? "probe-bridge efi=disable_early_pci_dma" : "probe-bridge",
         .script = "bus-master\n",
         .devices = {"-device", "pci-bridge,id=bridge,chassis_nr=1,addr=8", "-device",
                     "pci-testdev,bus=bridge,addr=1"}});
    // Bit 2 of the PCI command register is Bus Master Enable. The run without the option shows
    // that the bit would otherwise stay set.
    EXPECT_EQ(machine.probe("bridge") & 4, asked ? 0 : 4);
  }
}

machine_setup demo_with_display(firmware_kind firmware, const std::string& request) {
  return {.firmware = firmware,
          .image = read_whole_file(BUILD_FOLDER "/demo/demo.efi"),
          .load_options = "video=efifb:" + request,
          .devices = {"-device", "ramfb"}};
}

void expect_colour_bars(booted_machine& machine, int width, int height) {
  // Width and height are neighbouring 16-bit fields, so one read of four bytes covers both.
  EXPECT_EQ(machine.read(machine.table("framebuffer") + 0x12, 4),
            little_endian(width, 2) + little_endian(height, 2));
  bytes expected = printed("P6\n%d %d\n255\n", width, height);
  const bytes colours = from_hex("000000 ff0000 00ff00 ffff00 0000ff ff00ff 00ffff ffffff");
  for (int pixel = 0; pixel < width * height; ++pixel) {
    // Each bar is an eighth of the width. At 640 pixels a bar has 80 columns, so column 100 is in
    // bar 1 and takes the three bytes at offset 3, red. The widths used are multiples of 8, which
    // keeps the bar number below 8.
    expected += colours.substr(pixel % width / (width / 8) * 3UL, 3);
  }
  EXPECT_TRUE(machine.screen_dump() == expected) << "the screen shows eight bars";
}

TEST_P(edk2_platform,
       a_resolution_a_mode_number_and_auto_each_give_a_table_that_matches_the_display) {
  const std::tuple<const char*, int, int> cases[] = {
      {"640x480", 640, 480}, {"mode=2", 1024, 768}, {"auto", 1024, 768}};
  for (const auto& [request, width, height] : cases) {
    SCOPED_TRACE(request);
    booted_machine machine(demo_with_display(GetParam(), request));
    expect_colour_bars(machine, width, height);
  }
}

TEST_P(edk2_platform, list_prints_the_modes_and_goes_on_at_a_key) {
  const auto press_a_key = [](virtual_machine& machine) {
    machine.await("Press any key to continue (or wait 10 seconds)");
    // The clock starts before the key is sent. Less than eight seconds to the kernel's banner
    // cannot be the ten-second time-out.
    const auto pressed = std::chrono::steady_clock::now();
    machine.type("k");
    machine.await("Kelvo demo kernel");
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(8))
        << "not at the time-out";
  };
  booted_machine machine(demo_with_display(GetParam(), "list"), press_a_key);
  EXPECT_THAT(
      machine.console(),
      HasSubstr(
          "Mode   0   : Resolution 640x480-bgr\nMode   1 * : Resolution 800x600-bgr\nMode   2   : Resolution 1024x768-bgr\n"));
  // Listing changes nothing: the display keeps the mode that was starred.
  expect_colour_bars(machine, 800, 600);
}

}  // namespace
