/*
 * Measures four bytes into a PCR through the simulated firmware and checks the calls, the event
 * record and the warnings. TCG2 is tried first and the confidential computing protocol is the
 * fallback. The fixture's measure also checks that nothing stays allocated, whether the call
 * succeeds or fails.
 */
#include "platform/measurement.h"

#include "tests/simulator/fixture.h"

namespace {

struct measuring : simulated {
  EFI_STATUS measure(measurement_event event) {
    const EFI_STATUS status = measure_into_pcr(address_of("data"), 4, event);
    EXPECT_THAT(firmware.holdings(), IsEmpty());
    return status;
  }
};

TEST_F(measuring, tcg2_comes_first_and_gets_a_tagged_event_for_pcr_9) {
  firmware.add_cc();
  firmware.add_tcg2();
  ASSERT_EQ(measure(measurement_event_initrd), EFI_SUCCESS);
  EXPECT_THAT(firmware.calls, ElementsAre("LocateProtocol tcg2", "AllocatePool 2 39",
                                          "HashLogExtendEvent tcg2 0", "FreePool"));
  EXPECT_EQ(firmware.measurements.at(0).data, "data");
  // The total is 0x27: 18 bytes of size and header, 8 for the event's tag and length, and 13 for
  // the text with its closing zero. This is the 39 requested from AllocatePool.
  EXPECT_EQ(firmware.measurements.at(0).record,
            from_hex("27000000 0e000000 0100 09000000 06000000 ec223b8f 0d000000") +
                "Kelvo initrd" + '\0');
}

TEST_F(measuring, the_confidential_computing_route_maps_the_register) {
  firmware.add_cc();
  ASSERT_EQ(measure(measurement_event_load_options), EFI_SUCCESS);
  EXPECT_THAT(firmware.calls, testing::Contains("MapPcrToMrIndex 9"));
  // Register 3, the answer to MapPcrToMrIndex, stands where the other route writes PCR 9. The size
  // is 18 + 8 + 26 = 0x34.
  EXPECT_EQ(firmware.measurements.at(0).record,
            from_hex("34000000 0e000000 0100 03000000 06000000 ed223b8f 1a000000") +
                "LOADED_IMAGE::LoadOptions" + '\0');
}

TEST_F(measuring, only_the_lack_of_a_protocol_is_silent) {
  EXPECT_EQ(measure(measurement_event_initrd), EFI_UNSUPPORTED);
  EXPECT_EQ(firmware.console(), "");
  for (const char* call : {"MapPcrToMrIndex", "AllocatePool", "HashLogExtendEvent"}) {
    restart();
    firmware.add_cc();
    // The status is the same one that a lack of both protocols gives, so the warning cannot depend
    // on the status alone.
    firmware.fail(call, EFI_UNSUPPORTED);
    EXPECT_EQ(measure(measurement_event_load_options), EFI_UNSUPPORTED);
    EXPECT_EQ(firmware.console(),
              logged({"WARNING: Failed to measure data for event 1: 0x8000000000000003"}));
  }
}

}  // namespace
