#include "support/memory.h"

#include <cstring>

#include "tests/simulator/fixture.h"

namespace {

using memory = simulated;

void expect_memmove_and_memset() {
  for (const size_t length : {0, 1, 8}) {
    for (size_t to = 0; to <= 18; ++to) {
      bytes actual = noise(32);
      bytes expected = actual;
      std::memmove(&expected[to], &expected[9], length);
      std::memset(&expected[to + 5], 0xff, length);
      EXPECT_EQ(copy_memory(&actual[to], &actual[9], length), &actual[to]);
      EXPECT_EQ(fill_memory(&actual[to + 5], 0x1ff, length), &actual[to + 5]);
      EXPECT_EQ(actual, expected);
    }
  }
}

TEST_F(memory, is_moved_by_the_firmware_until_the_exit_and_by_hand_afterwards) {
  expect_memmove_and_memset();
  EXPECT_EQ(firmware.copies_and_fills, 3 * 19 * 2);
  firmware.system_table.BootServices = nullptr;
  expect_memmove_and_memset();
  EXPECT_EQ(firmware.copies_and_fills, 3 * 19 * 2);
}

}  // namespace
