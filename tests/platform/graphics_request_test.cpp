/*
 * Feeds option texts to parse_framebuffer_options and compares the shared requested_graphics,
 * printed as five numbers, with what is expected.
 */
#include "platform/graphics_request.h"

#include "tests/simulator/fixture.h"

namespace {

using graphics_options = simulated;

std::string request() {
  const graphics_request& r = requested_graphics;
  return printed("%u %u %u %d %u", r.kind, r.mode_or_width, r.height, r.pixel_format, r.depth);
}

TEST_F(graphics_options, the_last_valid_item_decides_and_sets_only_its_own_fields) {
  // "017" is octal after "mode=", but leading zeros mean nothing in a resolution. An empty number
  // counts as 0, a depth of 288 keeps its low 8 bits, 32, and "auto" leaves the earlier width and
  // height in place. A pixel format of -1 means that none was named.
  const std::pair<const char*, const char*> cases[] = {
      {"mode=0X1f", "1 31 0 0 0"},          {"mode=017", "1 15 0 0 0"},
      {"mode=3,mode=", "1 0 0 0 0"},        {"01024x0768", "2 1024 768 -1 0"},
      {"8x6-24,0x10-rgb", "2 0 10 0 0"},    {"1024x768-bgr", "2 1024 768 1 0"},
      {"1024x768-288", "2 1024 768 -1 32"}, {"800x600,auto", "3 800 600 -1 0"},
      {",,bogus,list,", "4 0 0 0 0"},
  };
  for (const auto& [text, expected] : cases) {
    restart();
    parse_framebuffer_options(text);
    EXPECT_EQ(request(), expected) << text;
  }
}

TEST_F(graphics_options, an_invalid_item_changes_nothing) {
  // Set once and not restarted, so a change by one bad text would show in the checks that follow.
  // "mode=08" fails because 8 is no octal digit.
  parse_framebuffer_options("8x6-24");
  for (const char* text : {"", "autox", "Auto", "list2", "mode=08", "mode=12a", "mode=-1", "1X2",
                           "1x", "x2", "1x2-", "1x2-rgb32", "1x2-RGB", "1x2 ", "1x2auto"}) {
    parse_framebuffer_options(text);
    EXPECT_EQ(request(), "2 8 6 -1 24") << text;
  }
}

}  // namespace
