#include "support/text.h"

#include "support/character_class.h"
#include "tests/simulator/fixture.h"

namespace {

TEST(text, comparisons_are_unsigned_and_give_only_the_sign) {
  EXPECT_EQ(compare_strings("a", "z"), -1);
  EXPECT_EQ(compare_strings("\xe9", "a"), 1);
  EXPECT_EQ(compare_strings("ab", "a"), 1);
  EXPECT_EQ(compare_strings_bounded("abc", "abd", 2), 0);
  EXPECT_EQ(compare_strings_bounded("a\0b", "a\0c", 3), 0);
  EXPECT_EQ(compare_bytes("a\0b", "a\0c", 3), -1);
}

TEST(text, searches_find_the_first_occurrence) {
  const char* text = "ddtb dtb=dtb=";
  EXPECT_EQ(find_substring(text, "dtb="), text + 5);
  EXPECT_EQ(find_substring(text, "dtb=x"), nullptr);
  EXPECT_EQ(find_substring(text, ""), text);
  EXPECT_EQ(find_character(text, 't'), text + 2);
  EXPECT_EQ(find_character(text, '\0'), text + 13);
  EXPECT_EQ(find_character(text, 'x'), nullptr);
}

TEST(character_class, is_latin1) {
  const bytes expected = bytes(9, 0x08) + bytes(5, 0x28) + bytes(18, 0x08) + '\xa0' +
                         bytes(15, 0x10) + bytes(10, 0x04) + bytes(7, 0x10) + bytes(6, 0x41) +
                         bytes(20, 0x01) + bytes(6, 0x10) + bytes(6, 0x42) + bytes(20, 0x02) +
                         bytes(4, 0x10) + '\x08' + bytes(32, 0x00) + '\xa0' + bytes(31, 0x10) +
                         bytes(23, 0x01) + '\x10' + bytes(7, 0x01) + bytes(24, 0x02) + '\x10' +
                         bytes(8, 0x02);
  EXPECT_EQ(to_hex(bytes_at(&latin1_class_table, 256)), to_hex(expected));
}

}  // namespace
