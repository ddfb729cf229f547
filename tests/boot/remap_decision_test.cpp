#include "boot/remap_decision.h"

#include "boot_options.h"
#include "tests/simulator/fixture.h"

namespace {

using remap_decision = simulated;

TEST_F(remap_decision, is_kept_only_on_a_recognised_processor) {
  const struct {
    uint32_t id;
    const char* version;
    bool recognised;
  } cases[] = {
      {0x0a16fff1, "other", true},
      {0x0a160002, "other", true},
      {0x0a160003, "other", false},
      {0x0a170001, "", false},
      {0, "eMAG 8180", true},
      {0, "EMAG", false},
      {0, "Ampere(TM) Altra(TM) Processor Q80", true},
      {0, "Ampere(TM) Altra(TM)", false},
  };
  for (const auto& row : cases) {
    restart();
    firmware.add_processor(row.id, row.version);
    EXPECT_EQ(decide_runtime_remap(), EFI_SUCCESS);
    EXPECT_EQ(boot_options::skip_virtual_map, !row.recognised) << row.id << row.version;
    EXPECT_EQ(
        firmware.console(),
        row.recognised ? logged({"WARNING: Working around broken SetVirtualAddressMap()"}) : "");
  }
}

TEST_F(remap_decision, is_skipped_when_the_firmware_disowns_it_and_is_never_switched_back_on) {
  honour_runtime_properties();
  firmware.add_table("rt-properties", from_hex("0100 0800 80000000"));
  honour_runtime_properties();
  EXPECT_FALSE(boot_options::skip_virtual_map);
  firmware.add_table("rt-properties", from_hex("0100 0800 7fffffff"));
  honour_runtime_properties();
  EXPECT_TRUE(boot_options::skip_virtual_map);

  firmware.add_processor(0, "eMAG");
  firmware.add_table("rt-properties", from_hex("0100 0800 80000000"));
  EXPECT_EQ(decide_runtime_remap(), EFI_SUCCESS);
  honour_runtime_properties();
  EXPECT_TRUE(boot_options::skip_virtual_map);
}

}  // namespace
