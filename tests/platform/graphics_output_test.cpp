/*
 * Checks how a display is chosen, how its mode is set and how the result is written to the
 * framebuffer table. The tests add simulated displays, and configure first parses a request into
 * shared state that configure_graphics_output then acts on, so parsing has to come first. Results
 * are read from the table, from the display's mode, from the recorded firmware calls and from the
 * console. Other tests pass null for the table or for the EDID block to look at one of them alone.
 */
#include "platform/graphics_output.h"

#include "efi/graphics.h"
#include "platform/framebuffer_table.h"
#include "platform/graphics_request.h"
#include "tests/simulator/fixture.h"

namespace {

// The numbers are those of UEFI's EFI_GRAPHICS_PIXEL_FORMAT. A blt mode offers no framebuffer to
// draw into directly, so it cannot be used.
constexpr uint32_t rgb = 0;
constexpr uint32_t bgr = 1;
constexpr uint32_t masks = 2;
constexpr uint32_t blt = 3;

struct graphics : simulated {
  // Returns the table.
  bytes configure(const char* request = "") {
    parse_framebuffer_options(request);
    EXPECT_EQ(configure_graphics_output(obtain_framebuffer_info_table(), nullptr), EFI_SUCCESS);
    // Whatever else was allocated on the way must have been freed, with or without a mode change.
    EXPECT_THAT(firmware.holdings(), ElementsAre("table framebuffer 9"));
    return firmware.table("framebuffer").value();
  }

  // Starts in mode 2. Modes 3 and 7 are unusable, the latter for its unknown pixel format 4. Modes
  // 4, 5 and 6 have the same area, but mode 4 has 24 bits per pixel and the others 32.
  simulated_display& add_rich_display() {
    return firmware.add_display(
        {graphics_mode(640, 480, rgb), graphics_mode(800, 600, rgb), graphics_mode(800, 600, bgr),
         graphics_mode(4000, 3000, blt),
         graphics_mode(1920, 1080, masks, {0xff0000, 0xff00, 0xff, 0}),
         graphics_mode(1920, 1080, bgr), graphics_mode(1080, 1920, rgb), graphics_mode(1, 1, 4)},
        2);
  }
};

TEST_F(graphics, the_table_describes_the_mode_byte_for_byte) {
  firmware.add_display({graphics_mode(1920, 1080, rgb)});
  // A line takes 1920 * 4 = 0x1e00 bytes, and 1080 lines make 0x7e9000. Numbers are stored with
  // the low byte first.
  EXPECT_EQ(
      to_hex(configure()),
      to_hex(
          bytes(15, '\0') +
          from_hex(
              "70 0000 8007 3804 2000 00000090 00907e00 00000000 001e 0800 0808 0810 0818 00000000 0100 0000 01000000 00000000 0000")));

  restart();
  // A line has 1024 pixels of 2 bytes, 0x800, though 1000 are visible. The height field keeps the
  // low 16 bits, 0x10, and the size follows from that: 0x800 * 0x10 = 0x8000. The base is split
  // into 0x2000 and an upper half of 1, and the capabilities change from 1 to 3.
  simulated_display& display =
      firmware.add_display({graphics_mode(1000, 0x10010, masks, {0xf800, 0x07e0, 0x001f, 0})});
  display.modes[0].PixelsPerScanLine = 1024;
  display.mode.FrameBufferBase = 0x100002000;
  EXPECT_EQ(
      to_hex(configure()),
      to_hex(
          bytes(15, '\0') +
          from_hex(
              "70 0000 e803 1000 1000 00200000 00800000 00000000 0008 050b 0605 0500 0000 00000000 0100 0000 03000000 01000000 0000")));
}

TEST_F(graphics, a_usable_console_is_preferred_and_else_the_first_usable_output) {
  // Being the console does not help a display that has no usable mode. The widths 1, 2 and 3 tell
  // the displays apart.
  firmware.add_display({graphics_mode(1, 1, blt)}).protocols->insert({"console-out", nullptr});
  EXPECT_EQ(configure_graphics_output(nullptr, nullptr), EFI_NOT_FOUND);
  firmware.add_display({graphics_mode(2, 1, rgb)});
  simulated_display& third = firmware.add_display({graphics_mode(3, 1, rgb)});

  framebuffer_info_table table = {};
  EXPECT_EQ(configure_graphics_output(&table, nullptr), EFI_SUCCESS);
  // The unary plus hands EXPECT_EQ a plain value instead of a reference to the table's field.
  EXPECT_EQ(+table.width, 2);
  third.protocols->insert({"console-out", nullptr});
  EXPECT_EQ(configure_graphics_output(&table, nullptr), EFI_SUCCESS);
  EXPECT_EQ(+table.width, 3);
  EXPECT_THAT(firmware.holdings(), IsEmpty());
}

TEST_F(graphics, a_request_sets_at_most_one_mode) {
  // "800x600" keeps mode 2 because the mode in force matches, although mode 1 comes earlier.
  // "1920x1080" takes the first match, or the next one if that cannot be queried. "auto" takes the
  // largest area and then the greater depth: mode 5 beats mode 4, and the equal mode 6 comes too
  // late.
  const struct {
    const char* request;
    uint32_t mode;
    lines messages = {};
    const char* failing = "nothing";
  } cases[] = {
      {"", 2},
      {"mode=5", 5},
      {"mode=2", 2, {}, "QueryMode"},
      {"mode=8", 2, {"ERROR: Requested mode is invalid"}},
      {"mode=3", 2, {"ERROR: Invalid PixelFormat"}},
      {"mode=5", 2, {"ERROR: Couldn't get mode information"}, "QueryMode"},
      {"mode=5", 2, {"ERROR: Failed to set requested mode"}, "SetMode"},
      {"800x600", 2},
      {"800x600-rgb", 1},
      {"1920x1080", 4},
      {"1920x1080", 5, {}, "QueryMode 4"},
      {"1920x1080-32", 5},
      {"640x480-24", 2},
      {"4000x3000", 2},
      {"auto", 5},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.request);
    restart();
    const simulated_display& display = add_rich_display();
    firmware.fail(row.failing);
    EXPECT_EQ(read_little_endian(configure(row.request), 0x12, 2),
              display.modes[row.mode].HorizontalResolution);
    EXPECT_EQ(display.mode.Mode, row.mode);
    // A failed attempt counts as a call too, which is why that row expects one although the mode
    // stays 2.
    EXPECT_EQ(firmware.calls_starting_with({"SetMode"}).size(),
              row.mode != 2 || row.failing == "SetMode"s ? 1 : 0);
    EXPECT_EQ(firmware.console(), logged(row.messages));
  }
}

TEST_F(graphics, auto_keeps_the_mode_in_force_when_it_learns_of_none) {
  firmware.add_display({graphics_mode(9, 9, rgb), graphics_mode(1, 1, rgb)}, 1);
  // Had this query worked, the larger 9x9 mode would have been chosen.
  firmware.fail("QueryMode 0");
  firmware.fail("QueryMode 1");
  configure("auto");
  EXPECT_THAT(firmware.calls_starting_with({"SetMode"}), IsEmpty());
}

TEST_F(graphics, list_prints_every_mode_and_waits) {
  add_rich_display();
  // Mode 6 is left out of the list, which carries on with mode 7.
  firmware.fail("QueryMode 6");
  configure("list");
  EXPECT_EQ(firmware.console(), R"(Available graphics modes are 0-7
  * = current mode
  - = unusable mode
Mode   0   : Resolution 640x480-rgb
Mode   1   : Resolution 800x600-rgb
Mode   2 * : Resolution 800x600-bgr
Mode   3  -: Resolution 4000x3000-blt
Mode   4   : Resolution 1920x1080-24
Mode   5   : Resolution 1920x1080-bgr
Mode   7  -: Resolution 1x1-xxx

Press any key to continue (or wait 10 seconds)
)");
  // Timers count in units of 100 ns, so 100000000 is 10 seconds. The prefix "Set" would also match
  // SetMode, which shows that listing changes no mode.
  EXPECT_THAT(firmware.calls_starting_with({"Set", "Stall"}), ElementsAre("SetTimer 2 100000000"));
}

TEST_F(graphics, list_stalls_when_no_key_can_be_read) {
  add_rich_display();
  firmware.system_table.ConIn = nullptr;
  configure("list");
  EXPECT_THAT(firmware.console(),
              testing::EndsWith(logged({"ERROR: Unable to read key, continuing in 10 seconds"})));
  // Stall counts in microseconds, so this is the same 10 seconds.
  EXPECT_THAT(firmware.calls, testing::Contains("Stall 10000000"));
}

TEST_F(graphics, the_edid_is_the_active_one_if_there_is_one_and_whole_or_zero) {
  auto& protocols = *add_rich_display().protocols;
  const auto edid = [] {
    // The block starts out nonzero, so a zero result shows that it was cleared and not just left
    // alone.
    edid_block block = {{1, 2, 3}};
    EXPECT_EQ(configure_graphics_output(nullptr, &block), EFI_SUCCESS);
    return bytes_at(&block, sizeof block);
  };
  const bytes data = noise(256);
  const auto* start = reinterpret_cast<const uint8_t*>(data.data());
  // The two protocols point at different halves of the noise, which shows whose data was copied.
  // The active one offers 256 bytes, of which the first 128 are taken.
  EFI_EDID_DISCOVERED_PROTOCOL discovered = {128, start + 128};
  EFI_EDID_ACTIVE_PROTOCOL active = {256, start};

  EXPECT_EQ(edid(), bytes(128, '\0'));
  protocols["edid-discovered"] = &discovered;
  EXPECT_EQ(edid(), data.substr(128));
  protocols["edid-active"] = &active;
  EXPECT_EQ(edid(), data.substr(0, 128));
  // One byte too few gives zeros. The discovered EDID is still on offer but does not step in for a
  // bad active one.
  active = {127, start};
  EXPECT_EQ(edid(), bytes(128, '\0'));
  active = {128, nullptr};
  EXPECT_EQ(edid(), bytes(128, '\0'));
}

}  // namespace
