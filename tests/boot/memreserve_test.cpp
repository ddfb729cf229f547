#include "boot/memreserve.h"

#include "tests/simulator/fixture.h"

namespace {

using memreserve = simulated;

TEST_F(memreserve, an_empty_table_is_installed_once) {
  ensure_memreserve_table();
  ensure_memreserve_table();
  EXPECT_THAT(firmware.calls, ElementsAre("AllocatePool 2 16", "InstallTable memreserve"));
  EXPECT_EQ(firmware.table("memreserve"), bytes(16, '\0'));
}

TEST_F(memreserve, failures_are_printed) {
  firmware.fail("AllocatePool");
  ensure_memreserve_table();
  firmware.fail("InstallTable");
  ensure_memreserve_table();
  EXPECT_EQ(firmware.console(), logged({"ERROR: Failed to allocate memreserve entry!",
                                        "ERROR: Failed to install memreserve config table!"}));
}

}  // namespace
