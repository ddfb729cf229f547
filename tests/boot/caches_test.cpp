#include "boot/caches.h"

#include "tests/simulator/fixture.h"

namespace {

using caches = simulated;

TEST_F(caches, the_code_is_cleaned_line_by_line_unless_the_processor_says_it_need_not_be) {
  constexpr uint64_t louis = 1 << 21;
  constexpr uint64_t loc = 1 << 24;
  constexpr uint64_t louu = 4 << 27;
  const struct {
    uint64_t ctr;
    uint64_t clidr;
    uint64_t line_size;  // 0 for no cleaning.
  } cases[] = {
      {0x8444c004, loc | louis, 64},     {0x8445c004, 4 * loc | louu, 128},
      {0x9444c004, loc | louis, 0},      {0x8444c004, louis | louu, 0},
      {0x8444c004, loc | 0xc01fffff, 0},
  };
  for (const auto& row : cases) {
    restart();
    firmware.ctr_el0 = row.ctr;
    firmware.clidr_el1 = row.clidr;
    firmware.kernel_code_size = 0x10000;
    sync_kernel_caches(0x50000, 0x30000);

    lines expected;
    if ((row.ctr >> 28 & 1) == 0) expected.emplace_back("mrs clidr_el1");
    for (uint64_t line = 0x50000; row.line_size != 0 && line < 0x60000; line += row.line_size) {
      expected.push_back(printed("dc civac %#lx", line));
    }
    expected.insert(expected.end(), {"dsb ish", "ic ialluis", "dsb ish", "isb"});
    EXPECT_EQ(firmware.instructions, expected);
  }
}

}  // namespace
