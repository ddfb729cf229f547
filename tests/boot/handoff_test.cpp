// The device tree, the exit from boot services and the remap, as seen from the kernel's side.
#include <libfdt.h>

#include "boot/device_tree.h"
#include "tests/boot/whole_boot.h"

namespace {

constexpr uint64_t runtime = 1UL << 63;

struct handoff : whole_boot {
  const void* boot_to_tree(const std::string& options = "") {
    return pointer_at(boot_to_kernel(options).x[0]);
  }

  void add_file(const std::string& name, const bytes& content) {
    firmware.boot_volume().files[name] = {content};
  }

  void expect_failure(const std::string& options, lines messages,
                      EFI_STATUS status = EFI_LOAD_ERROR) {
    EXPECT_EQ(boot(options).status, status);
    messages.emplace_back("ERROR: Failed to update FDT and exit boot services");
    EXPECT_THAT(firmware.console(), testing::EndsWith(logged(messages)));
  }
};

bytes chosen(const void* tree, const char* name) {
  return tree_property(tree, "/chosen", name).value_or("none");
}

TEST_F(handoff, a_generated_tree_is_packed_and_describes_the_final_map) {
  firmware.descriptor_size = 64;
  const void* tree = boot_to_tree("root=a b");
  ASSERT_EQ(fdt_check_full(tree, fdt_totalsize(tree)), 0);
  EXPECT_EQ(fdt_totalsize(tree), fdt_off_dt_strings(tree) + fdt_size_dt_strings(tree));
  EXPECT_EQ(tree_property(tree, "/", "#address-cells"), from_hex("00000002"));
  EXPECT_EQ(tree_property(tree, "/", "#size-cells"), from_hex("00000002"));
  EXPECT_EQ(chosen(tree, "bootargs"), "root=a b\0"s);
  EXPECT_EQ(chosen(tree, "kelvo,uefi-system-table"),
            big_endian(address_of(&firmware.system_table), 8));
  EXPECT_EQ(chosen(tree, "kelvo,uefi-mmap-start"),
            big_endian(address_of(firmware.tables.back().VendorTable) + 40, 8));
  EXPECT_EQ(chosen(tree, "kelvo,uefi-mmap-desc-size"), from_hex("00000040"));
  EXPECT_EQ(chosen(tree, "kelvo,uefi-mmap-desc-ver"), from_hex("00000001"));
}

TEST_F(handoff, a_source_tree_loses_its_reservations_and_keeps_what_is_not_written) {
  firmware.add_table("device-tree", sample_tree("firmware"));
  firmware.add_rng();
  firmware.fail("GetRNG default 8");
  const void* tree = boot_to_tree();
  EXPECT_EQ(fdt_num_mem_rsv(tree), 0);
  EXPECT_EQ(chosen(tree, "bootargs"), "old");
  EXPECT_EQ(chosen(tree, "kaslr-seed"), "old seed");
  EXPECT_EQ(chosen(tree, "stdout-path"), "serial");
  EXPECT_EQ(tree_property(tree, "/", "#size-cells"), std::nullopt);
  EXPECT_EQ(firmware.table("device-tree"), sample_tree("firmware"));
}

TEST_F(handoff, the_tree_is_a_file_only_while_secure_boot_is_known_to_be_off) {
  constexpr char ignoring[] = "ERROR: Ignoring DTB from command line.";
  constexpr char from_table[] = "Using DTB from configuration table";
  const struct {
    bytes secure_boot;
    const char* options;
    const char* model;
    lines messages;
  } cases[] = {
      {{0}, "dtb=a dtb=b", "a", {"Using DTB from command line"}},
      {{0}, "dtb=empty", "firmware", {from_table}},
      {{1}, "x=ydtb=a", "firmware", {ignoring, from_table}},
      {{1}, "\ndtb=a", "firmware", {"UEFI Secure Boot is enabled.", from_table}},
      {{0, 0}, "dtb=a", "firmware", {ignoring, from_table}},
  };
  for (const auto& row : cases) {
    restart();
    firmware.variables["global:SecureBoot"] = {row.secure_boot};
    firmware.add_table("device-tree", sample_tree("firmware"));
    add_file("a", sample_tree("a"));
    add_file("b", sample_tree("b"));
    add_file("empty", "");
    EXPECT_EQ(tree_property(boot_to_tree("efi=debug "s + row.options), "/", "model"), row.model);
    EXPECT_THAT(firmware.console(), HasSubstr(logged(row.messages)));
  }
}

TEST_F(handoff, a_bad_firmware_tree_gives_way_to_an_empty_one) {
  firmware.add_table("device-tree", "x" + sample_tree("firmware").substr(1));
  EXPECT_EQ(tree_property(boot_to_tree(), "/", "model"), std::nullopt);
  EXPECT_EQ(firmware.console(),
            logged({"ERROR: Invalid header detected on UEFI supplied FDT, ignoring ..."}));
}

TEST_F(handoff, a_bad_tree_file_ends_the_boot) {
  constexpr char unable[] = "ERROR: Unable to construct new device tree.";
  const bytes tree = sample_tree("a");
  const std::pair<bytes, lines> cases[] = {
      {"not a tree", {"ERROR: Device Tree header not valid!", unable}},
      {tree.substr(0, tree.size() - 1), {"ERROR: Truncated device tree! foo!", unable}},
      {bytes(tree).replace(16, 4, big_endian(tree.size() - 8, 4)),
       {unable}},  // Endless reservations.
      {sample_tree("too large to open", 0x200000), {unable}},
      {sample_tree("a", 0x200000 - tree.size() - 8), {unable}},
  };
  for (const auto& [content, messages] : cases) {
    restart();
    firmware.add_table("device-tree", sample_tree("firmware"));
    add_file("a", content);
    expect_failure("dtb=a", messages);
  }
}

TEST_F(handoff, a_tree_whose_overlapping_blocks_add_up_to_2_gib_is_refused) {
  constexpr uint32_t block_size = 1 << 30;
  const std::unique_ptr<void, void (*)(void*)> source(std::calloc(block_size + 0x1000, 1),
                                                      std::free);
  fdt_create_empty_tree(source.get(), 0x1000);
  fdt_set_totalsize(source.get(), block_size + 0x1000);
  fdt_set_size_dt_struct(source.get(), block_size);
  fdt_set_size_dt_strings(source.get(), block_size);
  bytes buffer(0x200000, '\0');
  EXPECT_EQ(build_device_tree(buffer.data(), {source.get(), 0}, nullptr), EFI_LOAD_ERROR);
}

TEST_F(handoff, each_failed_step_has_its_message) {
  const struct {
    const char* failing;
    const char* message;
    EFI_STATUS status = EFI_LOAD_ERROR;
  } cases[] = {
      {"GetMemoryMap", "ERROR: Unable to retrieve UEFI memory map."},
      {"AllocatePool", "ERROR: Unable to retrieve UEFI memory map.", EFI_DEVICE_ERROR},
      {"Open ", "ERROR: Failed to load device tree!"},
      {"AllocatePages 2 527", "ERROR: Unable to allocate memory for new device tree."},
      {"ExitBootServices", "ERROR: Exit boot services failed."},
  };
  for (const auto& row : cases) {
    restart();
    firmware.add_processor(0, "eMAG");
    add_file("a", sample_tree("a"));
    firmware.before("InstallTable memreserve", [&] { firmware.fail(row.failing); });
    expect_failure("dtb=a", {row.message}, row.status);
  }
}

TEST_F(handoff, a_stale_key_is_retried_once_with_the_whole_buffer_and_a_fresh_runtime_map) {
  firmware.add_processor(0, "eMAG");
  firmware.add_pci_function(0, 0x0604, 4);
  firmware.stale_exits = 1;
  boot_to_kernel("efi=disable_early_pci_dma");
  const std::string whole_buffer =
      printed("GetMemoryMap %zu", firmware.table("memory-map")->size() - 40);
  EXPECT_THAT(lines(firmware.calls.end() - 5, firmware.calls.end()),
              ElementsAre(whole_buffer, "ExitBootServices", whole_buffer, "ExitBootServices",
                          "SetVirtualAddressMap 96 48 1"));
  EXPECT_EQ(read_little_endian(firmware.virtual_map, 16, 8), 0x20003000);
  EXPECT_EQ(read_little_endian(firmware.virtual_map, 48 + 16, 8), 0x20010000);
  EXPECT_EQ(firmware.calls_starting_with({"LocateHandleBuffer pci"}).size(), 1);

  restart();
  firmware.stale_exits = 2;
  expect_failure("", {"ERROR: Exit boot services failed."});
  EXPECT_EQ(firmware.calls_starting_with({"ExitBootServices"}).size(), 2);
  EXPECT_TRUE(firmware.table("memory-map"));
}

TEST_F(handoff, the_remap_is_described_by_the_final_map_and_not_by_the_probe) {
  firmware.add_processor(0, "eMAG");
  firmware.probe_tells_descriptor_size = false;
  boot_to_kernel();
  EXPECT_EQ(firmware.calls.back(), "SetVirtualAddressMap 48 48 1");
}

TEST_F(handoff, runtime_regions_that_outgrow_their_buffer_end_the_boot) {
  firmware.add_processor(0, "eMAG");
  firmware.before("InstallTable memory-map",
                  [&] { firmware.regions.resize(20, {0, 0x1000, runtime, 6}); });
  expect_failure("", {"ERROR: Exit boot services failed."});
  EXPECT_THAT(firmware.calls_starting_with({"ExitBootServices"}), IsEmpty());
}

}  // namespace
