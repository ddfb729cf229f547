/*
 * Drives the console helpers against the simulated firmware and checks the text it received, the
 * calls it recorded and what is still held afterwards. Text tests cover conversion and batching,
 * wait tests the timer event's life.
 */
#include "support/console.h"

#include "tests/simulator/fixture.h"

namespace {

using console = simulated;

TEST_F(console, utf8_becomes_utf16_and_invalid_bytes_stand_for_themselves) {
  // A line feed gains a carriage return even after an existing one. Overlong forms, encoded
  // surrogates, values above 0x10ffff and cut-off sequences come out byte by byte, and decoding
  // resumes right after them.
  const std::pair<const char*, std::u16string> cases[] = {
      {"0d 0a", {0x0d, 0x0d, 0x0a}},
      {"c3a9 e282ac", {0xe9, 0x20ac}},
      {"f09f9880 f09da080 f48fbfbf", {0xd83d, 0xde00, 0xd836, 0xdc00, 0xdbff, 0xdfff}},
      {"c080 e09fbf", {0xc0, 0x80, 0xe0, 0x9f, 0xbf}},
      {"eda080", {0xed, 0xa0, 0x80}},
      {"f4908080", {0xf4, 0x90, 0x80, 0x80}},
      {"ff f8 e2 c3a9 c3", {0xff, 0xf8, 0xe2, 0xe9, 0xc3}},
  };
  for (const auto& [input, units] : cases) {
    restart();
    console_write_utf8(from_hex(input).c_str());
    EXPECT_THAT(firmware.console_writes, ElementsAre(units)) << input;
  }
}

TEST_F(console, text_goes_out_in_batches) {
  using testing::SizeIs;
  console_write_utf8("");
  console_write_utf8(std::string(300, 'a').c_str());
  console_write_utf8((std::string(125, 'a') + "\nb").c_str());
  // Empty text writes nothing, and 300 letters split into 126 + 126 + 48. In the last text 125
  // letters and the two units of the line break make 127, so a pair begun at the limit stays
  // together.
  EXPECT_THAT(firmware.console_writes,
              ElementsAre(SizeIs(126), SizeIs(126), SizeIs(48), SizeIs(127), SizeIs(1)));

  firmware.fail("OutputString");
  EXPECT_EQ(console_write_utf16(u"a"), EFI_DEVICE_ERROR);
}

TEST_F(console, the_wait_ends_at_a_key_or_at_the_timer) {
  EFI_INPUT_KEY key = {7, 7};
  // The timer counts in units of 100 ns, so 10,000,000 microseconds become 100,000,000. The key
  // keeps its old value on a timeout.
  EXPECT_EQ(await_key_or_timeout(10'000'000, key), EFI_TIMEOUT);
  EXPECT_EQ(key.UnicodeChar, 7);
  EXPECT_THAT(firmware.calls, ElementsAre("CreateEvent 0x80000000 0", "SetTimer 2 100000000",
                                          "WaitForEvent", "CloseEvent"));

  firmware.pending_key = u'k';
  EXPECT_EQ(await_key_or_timeout(1, key), EFI_SUCCESS);
  EXPECT_EQ(key.UnicodeChar, u'k');
}

TEST_F(console, a_failed_wait_leaves_no_event_behind) {
  EFI_INPUT_KEY key;
  // Without an input device the wait must give up before it creates an event.
  firmware.system_table.ConIn = nullptr;
  EXPECT_EQ(await_key_or_timeout(1, key), EFI_UNSUPPORTED);
  EXPECT_THAT(firmware.calls, IsEmpty());

  // Fails each step in turn; the event must be closed whichever step it was.
  for (const char* call : {"CreateEvent", "SetTimer", "WaitForEvent", "ReadKeyStroke"}) {
    restart();
    firmware.pending_key = u'k';
    firmware.fail(call);
    EXPECT_EQ(await_key_or_timeout(1, key), EFI_DEVICE_ERROR) << call;
    EXPECT_THAT(firmware.holdings(), IsEmpty()) << call;
  }
}

}  // namespace
