#include "support/log.h"

#include "tests/simulator/fixture.h"

namespace {

using levelled_log = simulated;

TEST_F(levelled_log, prints_what_is_below_the_threshold_or_has_no_level) {
  const struct {
    int threshold;
    const char* text;
    const char* printed;
    int result;
  } cases[] = {
      {5, "\0014n=%d", "EFI stub: n=7", 3},
      {5, "\0015n=%d", "", 0},
      {3, "\0013n=%d", "", 0},
      {3, "\0010n=%d", "EFI stub: n=7", 3},
      {10, "\0017n=%d", "EFI stub: n=7", 3},
      {-1, "n=%d", "n=7", 3},
      {-1, "\001cn=%d", "n=7", 3},
      {-1, "\0018n=%d", "\0018n=7", 5},
      {5, "\001", "\001", 1},
  };
  for (const auto& row : cases) {
    restart();
    log_level_threshold = row.threshold;
    EXPECT_EQ(log_message(row.text, 7), row.result);
    EXPECT_EQ(firmware.console(), row.printed);
  }
}

TEST_F(levelled_log, says_when_it_cuts_a_message) {
  const std::string longest(255, 'a');
  EXPECT_EQ(log_message("%s", longest.c_str()), 255);
  EXPECT_EQ(log_message("%sb", longest.c_str()), -1);
  EXPECT_EQ(firmware.console(), longest + longest + "[Message truncated]\n");
}

}  // namespace
