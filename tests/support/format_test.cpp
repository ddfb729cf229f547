#include "support/format.h"

#include <climits>
#include <random>

#include "tests/simulator/fixture.h"

namespace {

template <typename... Arguments>
std::string formatted(const char* format, Arguments... arguments) {
  char buffer[128];
  const int length = format_to_buffer(buffer, sizeof buffer, format, arguments...);
  EXPECT_EQ(buffer[length], '\0');
  return {buffer, static_cast<size_t>(length)};
}

template <typename Value>
void expect_as_c_library(const std::string& format, Value value) {
  char expected[128];
  std::snprintf(expected, sizeof expected, format.c_str(), value);
  ASSERT_EQ(formatted(format.c_str(), value), expected) << format << " of " << value;
}

TEST(format, numbers_agree_with_the_c_library) {
  std::mt19937_64 random(1);
  const auto one_of = [&](const lines& choices) { return choices[random() % choices.size()]; };
  const lines flags = {"", "-", "+", " ", "#", "0"};
  for (int i = 0; i < 20000 && !HasFailure(); ++i) {
    const std::string length = one_of({"", "hh", "h", "l", "ll"});
    const std::string format = "%" + one_of(flags) + one_of(flags) + one_of({"", "1", "7", "30"}) +
                               one_of({"", ".", ".0", ".3", ".25"}) + length +
                               one_of({"d", "i", "u", "o", "x", "X"});
    const uint64_t value = (random() >> random() % 64) * (random() % 2 == 0 ? 1 : -1);
    if ((value & 0xff) == 0 && format.find('#') != std::string::npos) continue;  // See below.
    length.starts_with("l") ? expect_as_c_library(format, value)
                            : expect_as_c_library(format, static_cast<int>(value));
  }
  expect_as_c_library("%ld", INT64_MIN);
  expect_as_c_library("%lu", UINT64_MAX);
  expect_as_c_library("%lo", UINT64_MAX);
}

TEST(format, zero_has_a_prefix_whenever_it_has_a_digit) {
  EXPECT_EQ(formatted("%#x|%#.0x|%#08x|%#o|%#5.0o", 0, 0, 0, 0, 0), "0x0||0x000000|0|    0");
}

TEST(format, pointers_have_sixteen_digits_by_default) {
  const void* pointer = pointer_at(0x12ab);
  EXPECT_EQ(formatted("%p %#p %.4p", pointer, pointer, pointer),
            "00000000000012ab 0x00000000000012ab 12ab");
}

TEST(format, width_and_precision_can_be_arguments) {
  EXPECT_EQ(formatted("%*d|%.*d|%0*.*d|%0*.*d|", -5, 1, -3, 0, -6, -2, 5, 3, -1, 7),
            "1    |0|5     |007|");
  EXPECT_EQ(formatted("%*d|", INT_MIN, 1), "1|");
  EXPECT_EQ(format_to_buffer(nullptr, 0, "%*d", INT_MAX, 1), INT_MAX);
}

TEST(format, a_directive_that_is_not_accepted_ends_the_output) {
  for (const char* format :
       {"abc%q def", "abc%", "abc%-5", "abc%5%", "abc%n", "abc%zu", "abc%llld"}) {
    EXPECT_EQ(formatted(format, 1), "abc") << format;
  }
  EXPECT_EQ(formatted("1%%2%%"), "1%2%");
}

TEST(format, narrow_text) {
  const char* null = nullptr;
  const char unterminated[2] = {'a', 'b'};
  EXPECT_EQ(formatted("%s|%.5s|%.6s|%3.5s|%ls", null, null, null, null, null),
            "(null)||(null)|   |(null)");
  EXPECT_EQ(formatted("%.2s|%-4s|%04s|%lls|%hs", +unterminated, "ab", "ab", "ab", "ab"),
            "ab|ab  |  ab|ab|ab");
  EXPECT_EQ(formatted("%03c|%.0c|%c|%llc", 'a', 'b', 0, 0x163), "  a|b|\0|c"s);
}

TEST(format, wide_text_becomes_whole_utf8_characters) {
  const struct {
    const char* format;
    std::u16string text;
    const char* expected;
  } cases[] = {
      {"%ls", u"a\u00e9\u20ac\U0001F600", "61 c3a9 e282ac f09f9880"},
      {"%ls", {0xdc00, 0xd800, 0xd800, 0xdc00}, "efbfbd efbfbd f0908080"},
      {"%.3ls", {0xd800, 0x41}, ""},
      {"%.4ls", {0xd800, 0x41}, "efbfbd 41"},
      {"%.3ls", u"\U0001F600", ""},
      {"%.4ls", u"\U0001F600a", "f09f9880"},
      {"%.1ls", u"\u00e9A", ""},
      {"%.2ls", u"\u00e9A", "c3a9"},
      {"%5ls", u"\u00e9", "202020 c3a9"},
      {"%-3ls", u"\u00e9", "c3a9 20"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(formatted(row.format, row.text.c_str()), from_hex(row.expected)) << row.expected;
  }
  EXPECT_EQ(formatted("%2lc|%.0lc|%lc", 0, 0x100e9, 0xd800), "  |\xc3\xa9|\xef\xbf\xbd");
}

TEST(format, a_short_buffer_is_terminated_and_never_holds_half_a_character) {
  const char* const stored_by_size[] = {"",         "00",         "6100",         "616200",
                                        "61620000", "6162002e00", "6162e282ac00", "6162e282ac4100"};
  for (const char* stored : stored_by_size) {
    const bytes expected = from_hex(stored);
    std::vector<char> buffer(expected.size(), '.');
    EXPECT_EQ(format_to_buffer(buffer.data(), buffer.size(), "ab%ls", u"\u20acA"), 6);
    EXPECT_EQ(bytes(buffer.begin(), buffer.end()), expected);
  }
  char buffer[3];
  EXPECT_EQ(format_to_buffer(buffer, sizeof buffer, "%5d", 1), 5);
  EXPECT_STREQ(buffer, "  ");
}

}  // namespace
