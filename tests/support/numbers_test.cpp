#include "support/numbers.h"

#include "tests/simulator/fixture.h"

namespace {

TEST(numbers, an_item_tells_what_follows_it) {
  constexpr int32_t unwritten = 77;
  const struct {
    const char* text;
    int result;
    int32_t value;
    const char* rest;
  } cases[] = {
      {"12,3", 2, 12, "3"},
      {"-0x10", 1, -16, ""},
      {"5-7", 3, 5, "-7"},
      {"0xg", 1, 0, "xg"},
      {"018", 1, 1, "8"},
      {"4294967297", 1, 1, ""},
      {"x", 0, 0, "x"},
      {"-x", 0, 0, "x"},
      {" 1", 0, 0, " 1"},
      {"", 0, unwritten, ""},
      {nullptr, 0, unwritten, nullptr},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    const char* cursor = row.text;
    int32_t value = unwritten;
    EXPECT_EQ(parse_int_item(cursor, &value), row.result);
    EXPECT_EQ(value, row.value);
    EXPECT_STREQ(cursor, row.rest);
  }
}

TEST(numbers, a_list_spreads_its_ranges_and_stays_within_its_capacity) {
  const struct {
    const char* text;
    int32_t capacity;
    std::vector<int32_t> slots;
    const char* rest;
  } cases[] = {
      {"1,3-5,9", 8, {5, 1, 3, 4, 5, 9}, ""},
      {"-2--1 x", 8, {2, -2, -1}, " x"},
      {"1,2,3", 3, {2, 1, 2}, "3"},
      {"1-3", 3, {2, 1, 2}, "3"},
      {"-2147483648-2147483647", 2, {1, INT32_MIN}, "2147483647"},
      {"7,5-3", 8, {1, 7}, "3"},
      {"1-3,7", 0, {4}, ""},
      {"7,0-2147483647", 0, {1}, "2147483647"},
      {"1", 1, {0}, "1"},
      {"1", -1, {0}, "1"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    std::vector<int32_t> slots(std::max(row.capacity, 1));
    EXPECT_STREQ(parse_int_list(row.text, row.capacity, slots.data()), row.rest);
    slots.resize(row.slots.size());
    EXPECT_EQ(slots, row.slots);
  }
}

TEST(numbers, a_size_takes_one_suffix_and_saturates) {
  const struct {
    const char* text;
    uint64_t size;
    const char* rest;
  } cases[] = {
      {"16KB", 16384, "B"},    {"0X10m", 16 << 20, ""}, {"010g", 8UL << 30, ""},
      {"1T", 1UL << 40, ""},   {"1p", 1UL << 50, ""},   {"15e", 15UL << 60, ""},
      {"16E", UINT64_MAX, ""}, {"0x1e", 30, ""},        {"K", 0, "K"},
      {"12b", 12, "b"},
  };
  for (const auto& row : cases) {
    const char* rest = nullptr;
    EXPECT_EQ(parse_size_with_suffix(row.text, &rest), row.size) << row.text;
    EXPECT_STREQ(rest, row.rest);
  }
}

}  // namespace
