/*
 * Runs query_secure_boot_mode against combinations of three firmware variables and checks the
 * returned mode and the console. Mode 1 is unknown, 2 is off and 3 is on.
 */
#include "platform/secure_boot.h"

#include "support/log.h"
#include "tests/simulator/fixture.h"

namespace {

using secure_boot = simulated;

TEST_F(secure_boot, is_off_only_on_good_evidence) {
  using variable = std::optional<simulated_variable>;
  // Attributes 6 grant boot and runtime access. Adding 1 makes the variable non-volatile, and a
  // shim state of 1 stored that way does not count as off.
  const auto byte = [](char value, uint32_t attributes = 6) {
    return variable({{value}, attributes});
  };
  const variable absent;
  const variable two_bytes({"\1\1"});
  const struct {
    variable secure_boot, setup_mode, shim_state;
    int mode;
  } cases[] = {
      {absent, absent, absent, 2},    {two_bytes, absent, absent, 1},
      {byte(0), absent, absent, 2},   {byte(1), byte(1), absent, 2},
      {byte(2), byte(2), absent, 3},  {byte(1), two_bytes, absent, 3},
      {byte(1), byte(0), byte(1), 2}, {byte(1), byte(0), byte(1, 7), 3},
      {byte(1), byte(0), byte(2), 3}, {byte(1), byte(0), two_bytes, 3},
  };
  const std::string messages[] = {"",
                                  logged({"ERROR: Could not determine UEFI Secure Boot status."}),
                                  "", logged({"UEFI Secure Boot is enabled."})};
  for (const auto& row : cases) {
    // row refers into the array, so the difference is the index of the case.
    SCOPED_TRACE(&row - cases);
    restart();
    // Raised after the restart so that the message for mode 3, which is not an error, reaches the
    // console.
    log_level_threshold = 10;
    if (row.secure_boot) firmware.variables["global:SecureBoot"] = *row.secure_boot;
    if (row.setup_mode) firmware.variables["global:SetupMode"] = *row.setup_mode;
    if (row.shim_state) firmware.variables["shim:MokSBStateRT"] = *row.shim_state;
    EXPECT_EQ(query_secure_boot_mode(), row.mode);
    EXPECT_EQ(firmware.console(), messages[row.mode]);
  }
}

}  // namespace
