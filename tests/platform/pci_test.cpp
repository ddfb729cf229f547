/*
 * Checks that quiesce_pci_dma disconnects drivers first and then clears the bus master bit on
 * bridges. Simulated functions record their connection and command register, and the call log
 * shows the order of the steps.
 */
#include "platform/pci.h"

#include "tests/simulator/fixture.h"

namespace {

using pci = simulated;

TEST_F(pci, drivers_behind_bridges_are_disconnected_before_any_bridge_stops_mastering) {
  const auto& root_bridge = firmware.add_pci_function(0, 0x0604, 0x0547);
  const auto& idle_bridge = firmware.add_pci_function(1, 0x0604, 0x0003);
  const auto& vga = firmware.add_pci_function(1, 0x0300, 0x0007);
  const auto& other_display = firmware.add_pci_function(2, 0x0380, 0x0007);
  quiesce_pci_dma();

  // The VGA function keeps its driver although it sits next to the idle bridge, which loses its
  // own.
  EXPECT_TRUE(root_bridge.connected && vga.connected);
  EXPECT_FALSE(idle_bridge.connected || other_display.connected);
  // Only bit 2 is cleared: 0x0547 becomes 0x0543. The idle bridge has that bit clear already, so a
  // single write is expected.
  EXPECT_EQ(root_bridge.command, 0x0543);
  EXPECT_THAT(firmware.calls_starting_with({"Disconnect", "PciWrite"}),
              ElementsAre("DisconnectController", "DisconnectController", "PciWrite 0x4"));
  EXPECT_THAT(firmware.holdings(), IsEmpty());
}

TEST_F(pci, a_failure_on_one_bridge_does_not_spare_the_next) {
  // With no functions present this first call logs the error about handles; the second call adds
  // the one about the write.
  quiesce_pci_dma();
  const auto& first = firmware.add_pci_function(0, 0x0604, 4);
  const auto& second = firmware.add_pci_function(0, 0x0604, 4);
  firmware.fail("PciWrite");
  quiesce_pci_dma();
  EXPECT_EQ(first.command, 4);
  EXPECT_EQ(second.command, 0);
  EXPECT_EQ(firmware.console(), logged({"ERROR: Failed to locate PCI I/O handles",
                                        "ERROR: Failed to disable PCI busmastering"}));
}

}  // namespace
