// Boots that use everything: their order, and the sweep in which each of their calls fails in turn.
#include "tests/boot/whole_boot.h"

namespace {

struct sequence : whole_boot {
  void add_everything() {
    firmware.add_rng();
    firmware.add_display({graphics_mode(640, 480, 0), graphics_mode(800, 600, 1)});
    firmware.add_pci_function(0, 0x0604, 7);
    firmware.add_pci_function(1, 0x0200, 7);
    firmware.logs[2] = {log_header() + log_event("firmware"), log_header().size()};
    firmware.variables = {{"seed:RandomSeed", {noise(16)}},
                          {"global:SecureBoot", {{1}}},
                          {"shim:MokSBStateRT", {{1}}}};
    firmware.add_table("device-tree", sample_tree("firmware"));
    firmware.add_table("seed", little_endian(4, 4) + "seed");
    firmware.boot_volume().files = {{"a", {noise(0xc000)}}, {"tree", {sample_tree("file")}}};
  }

  // Each variant sets the firmware up and returns the load options.

  std::string provider_and_tcg2() {
    add_everything();
    firmware.add_memory_attributes(0x4000);
    firmware.add_initrd_provider(noise(100));
    firmware.add_tcg2();
    firmware.add_table("tcg2-final-events", final_events_table(1, log_event("final")));
    firmware.pending_key = u' ';
    return "efi=debug,disable_early_pci_dma video=efifb:list initrd=a";
  }

  std::string files_and_confidential_computing() {
    add_everything();
    firmware.add_memory_attributes(0);
    firmware.add_volume().files["b"] = {noise(0xc000)};
    firmware.add_cc();
    firmware.add_processor(0, "eMAG");
    firmware.stale_exits = 1;
    return "efi=debug video=efifb:mode=1 initrd=a initrd=Volume(1)/b dtb=tree";
  }

  std::string a_thousand_descriptors() {
    firmware.add_processor(0x0a160001, "");
    firmware.descriptor_size = 72;
    firmware.stale_exits = 1;
    for (uint64_t i = 0; i < 1000; ++i) {
      firmware.regions.push_back(
          {0x100000000 + i * 0x4000, 0x1000, i % 2 << 63, i % 2 == 0 ? 7U : 6U});
    }
    return "";
  }

  void sweep(std::string (sequence::*variant)()) {
    ASSERT_TRUE(boot((this->*variant)()).kernel);
    const lines calls = firmware.calls;
    // The statuses to which some step gives a meaning of its own, and one to which none does.
    for (const EFI_STATUS status : {EFI_DEVICE_ERROR, EFI_NOT_FOUND, EFI_UNSUPPORTED, EFI_NOT_READY,
                                    EFI_OUT_OF_RESOURCES, EFI_INVALID_PARAMETER}) {
      for (int i = 0; i < std::ssize(calls) && !HasFailure(); ++i) {
        SCOPED_TRACE(printed("call %d, %s, fails with %#lx", i, calls[i].c_str(), status));
        restart();
        firmware.fail("", status, i + 1);
        boot((this->*variant)());
        ASSERT_EQ(firmware.calls.at(i), calls[i]);
      }
    }
  }
};

TEST_F(sequence, the_steps_run_in_order) {
  const std::string options = files_and_confidential_computing();
  boot_to_kernel(options + " efi=disable_early_pci_dma");
  EXPECT_THAT(firmware.calls_starting_with({"Hash", "AllocatePages 1", "GetNext", "SetMode",
                                            "InstallTable", "GetRNG", "Open ", "PciWrite", "Exit"}),
              ElementsAre("HashLogExtendEvent cc 0", "GetRNG default 4",
                          testing::StartsWith("AllocatePages 1"), "GetNext 0xfffe 4",
                          "InstallTable framebuffer", "SetMode 1", "InstallTable event-log",
                          "Open a;", "Open b;", "HashLogExtendEvent cc 0", "InstallTable initrd",
                          "GetRNG raw 32", "InstallTable seed", "InstallTable memreserve",
                          "Open tree;", "GetRNG default 8", "PciWrite 0x4",
                          "InstallTable memory-map", "ExitBootServices", "ExitBootServices"));
  EXPECT_THAT(firmware.calls, testing::Contains("AllocatePages 2 31 below 0x80003fffffff"));
}

TEST_F(sequence, a_failed_handoff_removes_the_framebuffer_table_and_leaves_the_others) {
  EXPECT_EQ(boot(provider_and_tcg2() + " dtb=missing").status, EFI_LOAD_ERROR);
  EXPECT_THAT(firmware.holdings(),
              ElementsAre("pages 2 0x10000", "table event-log 9", "table initrd 2",
                          "table memreserve 2", "table seed 9"));
}

TEST_F(sequence, without_a_display_there_is_no_table_and_without_a_table_no_mode_change) {
  boot_to_kernel();
  EXPECT_EQ(firmware.table("framebuffer"), std::nullopt);

  restart();
  add_everything();
  firmware.fail("InstallTable framebuffer");
  boot_to_kernel("video=efifb:auto");
  EXPECT_THAT(firmware.calls_starting_with({"SetMode"}), IsEmpty());
}

TEST_F(sequence, runtime_properties_can_veto_the_remap) {
  firmware.add_processor(0, "eMAG");
  firmware.add_table("rt-properties", bytes(8, '\0'));
  boot_to_kernel();
  EXPECT_EQ(firmware.calls.back(), "ExitBootServices");
}

TEST_F(sequence, any_call_may_fail_with_a_provider_and_tcg2) {
  sweep(&sequence::provider_and_tcg2);
}

TEST_F(sequence, any_call_may_fail_with_files_confidential_computing_a_remap_and_a_stale_key) {
  sweep(&sequence::files_and_confidential_computing);
}

TEST_F(sequence, any_call_may_fail_with_a_thousand_descriptors) {
  sweep(&sequence::a_thousand_descriptors);
}

}  // namespace
