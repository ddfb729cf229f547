#include "support/parameters.h"

#include "tests/simulator/fixture.h"

namespace {

TEST(parameters, a_token_is_split_at_white_space_outside_quotes) {
  const struct {
    std::string text;
    const char* parameter;
    const char* value;
    const char* rest;
  } cases[] = {
      {"nokaslr  quiet", "nokaslr", nullptr, "quiet"},
      {R"(video="efifb:mode=1" b)", "video", "efifb:mode=1", "b"},
      {R"("a b")", "a b", nullptr, ""},
      {R"("a=b c")", "a", "b c", ""},
      {R"(a"b c"d)", R"(a"b c"d)", nullptr, ""},
      {R"(a=b"c")", "a", R"(b"c")", ""},
      {R"(a="b c)", "a", "b c", ""},
      {R"(a=")", "a", "", ""},
      {R"("" abc)", "", nullptr, "abc"},
      {R"(")", "", nullptr, ""},
      {"=x", "=x", nullptr, ""},
      {"=a=b", "=a", "b", ""},
      {"a=\tb", "a", "", "b"},
      {"  a", "", nullptr, "a"},
      {"", "", nullptr, ""},
      {"x\xc3\xa0 y", "x\xc3", nullptr, "y"},
  };
  for (auto row : cases) {
    SCOPED_TRACE(row.text);
    const char* parameter = nullptr;
    const char* value = "unwritten";
    EXPECT_STREQ(split_next_param(row.text.data(), parameter, value), row.rest);
    EXPECT_STREQ(parameter, row.parameter);
    EXPECT_STREQ(value, row.value);
  }
}

TEST(parameters, a_list_has_only_its_whole_items) {
  EXPECT_TRUE(list_has_item("nochunk,novamap", "novamap"));
  EXPECT_TRUE(list_has_item("a,,b", ""));
  for (const char* list : {"novamapx", "xnovamap", "nova", "Novamap", " novamap", ""}) {
    EXPECT_FALSE(list_has_item(list, "novamap")) << list;
  }
  EXPECT_FALSE(list_has_item("a,", ""));
}

}  // namespace
