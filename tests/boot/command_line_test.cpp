#include "boot/command_line.h"

#include "tests/simulator/fixture.h"

namespace {

struct command_line : simulated {
  std::string acquire() {
    char* text = nullptr;
    EXPECT_EQ(acquire_command_line(firmware.image, text), EFI_SUCCESS);
    EXPECT_THAT(firmware.holdings(), ElementsAre(testing::StartsWith("pool 2 ")));
    return text;
  }

  std::string acquire(const bytes& options) {
    restart();
    firmware.add_tcg2();
    firmware.set_load_options(options, /*misaligned=*/true);
    return acquire();
  }
};

TEST_F(command_line, is_the_first_line_in_utf8_while_every_raw_byte_is_measured) {
  const std::pair<bytes, std::string> cases[] = {
      {"x", ""},
      {utf16("ab") + "c", "ab"},
      {utf16("a\r\nb"), "a\r"},
      {utf16("a\0b"s), "a"},
      {utf16(u"\u00e9\u20ac\U0001F600"), "\u00e9\u20ac\U0001F600"},
      {from_hex("00dc 00d8 4100"), "\ufffd\ufffdA"},
      {from_hex("4100 00d8"), "A"},
      {from_hex("4100 00d8 0a00"), "A"},
  };
  for (const auto& [options, expected] : cases) {
    EXPECT_EQ(acquire(options), expected);
    EXPECT_EQ(firmware.measurements.at(0).data, options);
  }
}

TEST_F(command_line, absent_load_options_are_not_measured) {
  for (const uint32_t size : {0, 10}) {
    restart();
    firmware.add_tcg2();
    firmware.image.LoadOptionsSize = size;
    EXPECT_EQ(acquire(), "");
    EXPECT_THAT(firmware.measurements, IsEmpty());
  }
}

TEST_F(command_line, one_of_2048_bytes_is_cut_at_its_last_white_space_outside_quotes) {
  const auto filler = [](size_t count) { return std::u16string(count, u'x'); };
  EXPECT_EQ(acquire(utf16(filler(2047))).size(), 2047);
  EXPECT_EQ(firmware.console(), "");

  const std::pair<std::u16string, size_t> cases[] = {
      {filler(2048), 0},
      {filler(2047) + u" ", 2047},
      {u"\u20ac\t" + filler(2042) + u"\u00e9", 3},
      {u"a \"b c\"\u00a0" + filler(2048), 1},
      {u"\"a\" b\" " + filler(2048), 3},
  };
  for (const auto& [options, length] : cases) {
    EXPECT_EQ(acquire(utf16(options)).size(), length);
    EXPECT_EQ(firmware.console(),
              logged({printed("ERROR: Command line is too long: truncated to %zu bytes", length)}));
  }
}

TEST_F(command_line, each_failed_allocation_has_its_message) {
  const std::pair<EFI_STATUS, const char*> by_allocation[] = {
      {EFI_OUT_OF_RESOURCES, "ERROR: getting command line via LOADED_IMAGE_PROTOCOL"},
      {EFI_DEVICE_ERROR, "ERROR: Failed to parse EFI load options"},
      {EFI_DEVICE_ERROR, "ERROR: Failed to parse built-in command line"},
  };
  int nth = 0;
  for (const auto& [status, message] : by_allocation) {
    restart();
    firmware.fail("AllocatePool", EFI_DEVICE_ERROR, ++nth);
    char* text = nullptr;
    EXPECT_EQ(acquire_command_line(firmware.image, text), status);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(firmware.console(), logged({message}));
    EXPECT_THAT(firmware.holdings(), IsEmpty());
  }
}

}  // namespace
