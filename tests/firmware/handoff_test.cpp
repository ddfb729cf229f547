/*
 * Boots a probe kernel in a virtual machine and checks what it was handed. Each test describes a
 * setup and builds a booted_machine from it. The boot is over once that object exists, so the
 * expectations only read what is left: numbers that the probe printed, the saved device tree,
 * console text and raw memory. The handoff suite runs on every firmware, edk2_handoff on the two
 * EDK2 kinds, and the strict_nx test on the setup's default.
 */
#include <set>

#include "tests/firmware/booted_machine.h"

namespace {

bytes probe_kernel() { return read_whole_file(BUILD_FOLDER "/tests/guest/probe_kernel.bin"); }

// The model tells a test which tree reached the kernel. The memreserve entry is there to be
// dropped on the way.
bytes file_tree() {
  return compiled_tree(R"(/memreserve/ 0x1000 0x1000; / { model = "from a file"; };)");
}

ON_EVERY_FIRMWARE(handoff);
ON_EDK2(edk2_handoff);

TEST_P(handoff, the_kernel_arrives_intact_with_its_registers_tree_and_memory_map) {
  const bytes appended = noise(0x123457);
  const bytes kernel = probe_kernel() + appended;
  const booted_machine machine(
      {.firmware = GetParam(), .image = packed(kernel), .load_options = "efi=debug root=\"a b\""});
  EXPECT_THAT(
      machine.console(),
      HasSubstr(
          "EFI stub: Using DTB from configuration table\nEFI stub: Exiting boot services...\n"));

  // The probe kernel has written only to its own data, which lies between these two ranges.
  const uint64_t base = machine.probe("base");
  EXPECT_TRUE(machine.read(base, 0x10000) == kernel.substr(0, 0x10000));
  // The noise starts where the probe's own file ends, so a match here shows that the image was
  // unpacked to its last byte.
  EXPECT_TRUE(machine.read(base + probe_kernel().size(), appended.size()) == appended);
  // The arm64 boot protocol reserves x1 to x3 as zero. Their OR is zero only if all three are.
  EXPECT_EQ(machine.probe("x1") | machine.probe("x2") | machine.probe("x3"), 0);
  // Bits 0, 2 and 12 of SCTLR_EL1 switch on the MMU, the data cache and the instruction cache: 1 +
  // 4 + 0x1000 = 0x1005.
  EXPECT_EQ(machine.probe("sctlr") & 0x1005, 0x1005) << "the MMU and both caches are on";

  EXPECT_THAT(run({"dtc", "-q", "-I", "dtb", "-O", "dts", machine.folder / "tree"}),
              HasSubstr("pl011@9000000"));
  // A string property in a device tree includes its terminator, so the expected bytes need one
  // too.
  EXPECT_EQ(machine.property("/chosen", "bootargs"), bytes("efi=debug root=\"a b\"") + '\0');
  EXPECT_EQ(machine.read(machine.system_table, 8), "IBI SYST");
  EXPECT_EQ(machine.read_word(machine.system_table + 0x60), 0) << "boot services are gone";

  // The table is a header of 40 bytes with the descriptors behind it. The header has the map's
  // size at 0, the descriptor size at 8, the version at 16 and the length of the room for
  // descriptors at 32. The tree must repeat these values.
  const uint64_t map = machine.table("memory-map");
  EXPECT_EQ(machine.chosen_number("kelvo,uefi-mmap-start", 8), map + 40);
  EXPECT_EQ(machine.chosen_number("kelvo,uefi-mmap-size", 4), machine.read_word(map));
  EXPECT_EQ(machine.chosen_number("kelvo,uefi-mmap-desc-size", 4), machine.read_word(map + 8));
  // The version is four bytes wide but read_word fetches eight, so the mask drops the upper half.
  EXPECT_EQ(machine.chosen_number("kelvo,uefi-mmap-desc-ver", 4),
            machine.read_word(map + 16) & UINT32_MAX);
  EXPECT_EQ(machine.memory_type(map, 40 + machine.read_word(map + 32)), acpi_reclaim);
  EXPECT_EQ(machine.memory_type(base, kernel.size()), loader_code);
  // The full 2 MiB from the tree's address must lie in one region of loader data, not just the
  // bytes that the tree fills.
  EXPECT_EQ(machine.memory_type(machine.tree, 0x200000), loader_data);
  for (const map_region& region : machine.memory_map()) {
    // Runtime regions are mapped one to one here. The eMAG test below expects the contrary.
    if (region.runtime) EXPECT_EQ(region.virtual_start, region.start);
  }

  EXPECT_EQ(machine.read(machine.table("memreserve"), 16), bytes(16, '\0'));
  // This setup asks for no display, initrd, TPM or random source, so none of their tables may
  // appear.
  for (const char* absent : {"framebuffer", "initrd", "event-log", "seed"}) {
    EXPECT_EQ(machine.table(absent), 0) << absent;
  }
}

// There are some thousands of slots, so three boots agree by chance less than once in a million.
TEST_P(handoff, the_place_and_the_seed_vary_with_an_rng) {
  std::set<uint64_t> places;
  std::set<uint64_t> seeds;
  for (int boot = 0; boot < 3; ++boot) {
    const booted_machine machine({.firmware = GetParam(), .rng = true});
    // Wherever the kernel lands, its base stays a multiple of 64 KiB.
    EXPECT_EQ(machine.probe("base") % 0x10000, 0);
    places.insert(machine.probe("base"));
    seeds.insert(machine.chosen_number("kaslr-seed", 8));
  }
  // Two of the three boots may share a slot by chance, so two distinct places are enough. A repeat
  // among 64-bit seeds is too unlikely to allow for, so all three must differ.
  EXPECT_GT(places.size(), 1);
  EXPECT_EQ(seeds.size(), 3);
}

TEST_P(handoff, nokaslr_gives_a_2_mib_boundary_and_no_seed) {
  // The machine does have an rng, so it is the option alone that keeps the seed out and the base
  // on the boundary.
  const booted_machine machine({.firmware = GetParam(), .load_options = "nokaslr", .rng = true});
  EXPECT_EQ(machine.probe("base") % 0x200000, 0);
  EXPECT_EQ(machine.property("/chosen", "kaslr-seed"), std::nullopt);
}

TEST_P(handoff, a_tree_file_replaces_the_firmwares_tree) {
  const booted_machine machine({.firmware = GetParam(),
                                .load_options = "dtb=/EFI/board.dtb",
                                .files = {{"EFI/board.dtb", file_tree()}}});
  EXPECT_EQ(machine.property("/", "model"), bytes("from a file") + '\0');
  // dtc would print a surviving reservation as a /memreserve/ line.
  EXPECT_THAT(run({"dtc", "-q", "-I", "dtb", "-O", "dts", machine.folder / "tree"}),
              testing::Not(HasSubstr("memreserve")));
}

TEST_P(handoff, after_two_failed_boots_the_same_machine_boots_a_good_image) {
  bytes damaged = packed(probe_kernel());
  // The image header holds the payload's offset at byte 8 and its size at byte 12, so this flips a
  // bit in the payload's last byte. With offset 0x1000 and size 0x500 that is byte 0x14ff. It
  // belongs to the checksum that ends the zstd frame, hence status 22, zstd's code for a wrong
  // checksum, which comes only after everything has been decoded.
  damaged[read_little_endian(damaged, 8, 4) + read_little_endian(damaged, 12, 4) - 1] ^= 1;
  const booted_machine machine(
      {.firmware = GetParam(),
       .load_options = "nokaslr",
       .script = "start damaged.efi nokaslr\nstart kelvo.efi nokaslr dtb=missing\n",
       .files = {{"damaged.efi", damaged}}});
  // Each message must be followed directly by the parent's status line, which shows that the
  // loader returned to its caller with EFI_LOAD_ERROR. The constructor then still needs a third,
  // good boot to succeed.
  for (const char* message : {"EFI stub: ERROR: ZSTD-decompression failed with status 22\n",
                              "EFI stub: ERROR: Failed to open file: missing\n"
                              "EFI stub: ERROR: Failed to load device tree!\n"
                              "EFI stub: ERROR: Failed to update FDT and exit boot services\n"}) {
    EXPECT_THAT(machine.console(),
                HasSubstr(message + std::string("parent: status 0x8000000000000001\n")));
  }
}

TEST_P(edk2_handoff, without_any_tree_an_empty_one_is_generated) {
  // With ACPI the firmware describes the hardware in that way and offers no tree, so the loader
  // has to make one.
  const booted_machine machine({.firmware = GetParam(), .acpi = true});
  EXPECT_EQ(run({"fdtget", "-l", machine.folder / "tree", "/"}), "chosen\n");
  EXPECT_EQ(machine.property("/", "#address-cells"), from_hex("00000002"));
  EXPECT_EQ(machine.property("/", "#size-cells"), from_hex("00000002"));
  EXPECT_EQ(machine.property("/chosen", "bootargs"), std::nullopt);
}

TEST_P(edk2_handoff, on_emag_the_runtime_services_move_to_their_virtual_addresses) {
  const booted_machine machine(
      {.firmware = GetParam(), .devices = {"-smbios", "type=4,version=eMAG"}});
  EXPECT_THAT(machine.console(),
              HasSubstr("EFI stub: WARNING: Working around broken SetVirtualAddressMap()\n"));

  // Only a call that succeeded makes the firmware convert this pointer.
  const uint64_t services = machine.read_word(machine.system_table + 0x58);
  int found = 0;
  for (const map_region& region : machine.memory_map()) {
    // The subtraction is unsigned, so a pointer below the region wraps to a huge number and one
    // comparison covers both ends.
    if (!region.runtime || services - region.virtual_start >= region.size) continue;
    EXPECT_NE(region.virtual_start, region.start);
    // The pointer is now virtual, while the machine's memory is read by physical address. With
    // virtual_start 0x4000, start 0x9000 and a pointer of 0x4018, the table is read at 0x9018.
    EXPECT_EQ(machine.read(services - region.virtual_start + region.start, 8), "RUNTSERV");
    ++found;
  }
  // Without this count the test would pass even if no region held the pointer and the checks above
  // never ran.
  EXPECT_EQ(found, 1);
}

TEST_P(edk2_handoff, a_signed_image_boots_under_secure_boot_and_ignores_a_tree_file) {
  const booted_machine machine(
      {.firmware = GetParam(),
       .load_options = "efi=debug dtb=board.dtb",
       .script = "start unsigned.efi\n",
       .files = {{"board.dtb", file_tree()}, {"unsigned.efi", packed(probe_kernel())}},
       .secure_boot = true});
  EXPECT_THAT(machine.console(), HasSubstr("parent: status 0x800000000000000f\n"))
      << "access is denied to the unsigned image";
  EXPECT_THAT(
      machine.console(),
      HasSubstr(
          "EFI stub: UEFI Secure Boot is enabled.\nEFI stub: ERROR: Ignoring DTB from command line.\n"));
  // A missing model passes as well; only the one from the file would show that the option was
  // obeyed.
  EXPECT_NE(machine.property("/", "model"), bytes("from a file") + '\0');
}

// "r", then "w" and "x" where EL1 may write and execute, by a walk of the live 4 KiB page tables.
std::string permissions(const booted_machine& machine, uint64_t address) {
  // Bits 12 to 47 of an entry hold the address of the next table or page.
  constexpr uint64_t address_mask = 0xfffffffff000;
  // The low six bits of TCR are T0SZ, the number of top address bits that are not translated.
  const uint64_t address_bits = 64 - (machine.probe("tcr") & 0x3f);
  uint64_t table = machine.probe("ttbr0") & address_mask;
  // Each level resolves nine bits above the 12-bit page offset. With 48 address bits the walk
  // starts at shift 12 + 35 / 9 * 9 = 39 and has four levels; with 39 bits it starts at 30 and has
  // three.
  for (uint64_t shift = 12 + (address_bits - 13) / 9 * 9;; shift -= 9) {
    const uint64_t entry = machine.read_word(table + 8 * (address >> shift & 0x1ff));
    if ((entry & 1) == 0) return "unmapped";
    // At shift 12 the entry is a page. Higher up, a clear bit 1 marks a block that maps the whole
    // range, so the walk ends early.
    if (shift == 12 || (entry & 2) == 0) {
      // Bit 7 makes the mapping read-only, and bit 53 forbids execution at EL1.
      return std::string("r") + ((entry >> 7 & 1) != 0 ? "" : "w") +
             ((entry >> 53 & 1) != 0 ? "" : "x");
    }
    // Bits 59 to 62 of a table entry restrict everything beneath it. The walk does not combine
    // them with the leaf's bits, so it returns a text that no expectation matches.
    if ((entry >> 59 & 0xf) != 0) return "restricted by a table";
    table = entry & address_mask;
  }
}

TEST(strict_nx, code_is_read_only_and_executable_and_data_is_not_executable) {
  const bytes kernel = probe_kernel() + noise(0x12345);
  // The image must end inside a page, so that the loop below also checks a last page that is only
  // partly filled.
  ASSERT_NE(kernel.size() % 0x1000, 0);
  const booted_machine machine({.image = packed(kernel), .rng = true});
  EXPECT_THAT(machine.console(), testing::Not(HasSubstr("WARNING")));
  for (uint64_t offset = 0; offset < kernel.size(); offset += 0x1000) {
    // The probe's first 64 KiB are its code, so offset 0xf000 must be "rx" and offset 0x10000
    // already "rw".
    EXPECT_EQ(permissions(machine, machine.probe("base") + offset), offset < 0x10000 ? "rx" : "rw")
        << offset;
  }
}

}  // namespace
