/*
 * Checks how the firmware's TPM event log is turned into the "event-log" configuration table. Each
 * test arranges logs and final-events tables in the simulated firmware, calls
 * publish_tpm_event_log through published, and compares the resulting table byte for byte with
 * table_of. The code under test is told where the last entry starts but not where it ends, so much
 * of the work lies in measuring entries and in stopping at malformed ones.
 */
#include "platform/event_log.h"

#include "tests/simulator/fixture.h"

namespace {

// The fields before the log take 4 + 4 + 1 = 9 bytes. The 3 zeros at the end bring the part that
// is not log to 12.
bytes table_of(const bytes& log, uint32_t final_events_length, uint8_t format) {
  return little_endian(log.size(), 4) + little_endian(final_events_length, 4) +
         little_endian(format, 1) + log + bytes(3, '\0');
}

bytes patched(bytes data, size_t offset, const bytes& patch) {
  return data.replace(offset, patch.size(), patch);
}

struct event_log : simulated {
  // The second value is the offset of the last entry, not the log's length. The text after that
  // entry must not turn up in the table.
  void offer(const bytes& before_last, const bytes& last) {
    firmware.add_tcg2();
    firmware.logs[2] = {before_last + last + "beyond the end", before_last.size()};
  }

  std::optional<bytes> published() {
    publish_tpm_event_log();
    return firmware.table("event-log");
  }

  const bytes header = log_header();
  // This entry has 110 bytes: 12 up to the digests, 34 and 50 for two digests with their algorithm
  // numbers, 4 for the event size and 10 of text. The lengths below build on this.
  const bytes event = log_event("ten bytes.");
};

TEST_F(event_log, a_crypto_agile_log_is_copied_to_the_end_of_its_last_entry) {
  firmware.add_cc();
  // The last entry lists its digests in the opposite order, so their sizes must be looked up by
  // algorithm number and not by position.
  offer(header + log_event("odd"), log_event("reordered", {{12, 48}, {11, 32}}));
  EXPECT_EQ(
      published(),
      table_of(header + log_event("odd") + log_event("reordered", {{12, 48}, {11, 32}}), 0, 2));
  EXPECT_THAT(firmware.calls_starting_with({"GetEventLog"}), ElementsAre("GetEventLog tcg2 2"));
  EXPECT_THAT(firmware.holdings(), ElementsAre("table event-log 9"));
}

TEST_F(event_log, a_last_entry_that_cannot_be_sized_is_left_out) {
  // In the EventSize case, 28 bytes lead up to the algorithm list and two algorithms take 8, so
  // 0x23 is one short of the 36 needed. The last case makes both counts 0x40000002; times 4 bytes
  // each that is 0x100000008, which 32 bits would cut to a plausible 8.
  const std::pair<bytes, bytes> cases[] = {
      {header, log_event("x", {{11, 32}})},
      {header, log_event("x", {{11, 32}, {13, 48}})},
      {header, patched(log_event(""), 4, from_hex("00"))},
      {patched(header, 0, from_hex("01")), event},   // PCRIndex
      {patched(header, 4, from_hex("04")), event},   // EventType
      {patched(header, 27, from_hex("01")), event},  // The digest
      {patched(header, 47, "x"), event},             // The signature's terminator
      {patched(header, 56, from_hex("00")), log_event("x", {})},
      {patched(header, 28, from_hex("23")), event},  // An EventSize that cuts the algorithm list
      {patched(header, 28, from_hex("00")), event},
      {patched(header, 59, from_hex("40")), patched(event, 11, from_hex("40"))},
  };
  for (const auto& [first, last] : cases) {
    restart();
    offer(first, last);
    EXPECT_EQ(published(), table_of(first, 0, 2));
  }
}

TEST_F(event_log, final_events_are_summed_up_to_their_count_or_the_first_bad_one) {
  const struct {
    uint64_t count;
    bytes second;
    uint32_t length;
  } cases[] = {
      {3, log_event(noise(21)), 341}, {2, event, 220},
      {3, log_event("x", {}), 110},   {0, event, 0},
      {0x80000001, event, 0},         {0x100000001, event, 110},
  };
  for (const auto& row : cases) {
    restart();
    firmware.add_tcg2();
    // The log has no last entry and is published empty, yet its header is still needed to size the
    // final events.
    firmware.logs[2] = {header, std::nullopt};
    firmware.add_table("tcg2-final-events",
                       final_events_table(row.count, event + row.second + event));
    EXPECT_EQ(published(), table_of("", row.length, 2)) << row.count;
  }
}

TEST_F(event_log, the_old_format_is_the_second_choice_and_has_no_final_events) {
  // The last entry starts at 4001 and has 28 bytes before its size field, 4 for that field and 16
  // of event, 48 in all.
  const bytes log = noise(4001) + bytes(28, 'e') + little_endian(16, 4) + noise(16);
  for (const bool offers_no_location : {false, true}) {
    restart();
    firmware.add_tcg2();
    if (offers_no_location) firmware.logs[2] = {};
    firmware.logs[1] = {log + "beyond the end", 4001};
    firmware.add_table("tcg2-final-events", final_events_table(1, event));
    EXPECT_EQ(published(), table_of(log, 0, 1));
  }
}

TEST_F(event_log, confidential_computing_has_its_own_final_events_and_no_old_format) {
  firmware.add_cc();
  // An old-format log is on offer here and must be ignored.
  firmware.logs[1] = {header, 0};
  EXPECT_EQ(published(), std::nullopt);

  firmware.logs[2] = {header + event, header.size()};
  firmware.add_table("tcg2-final-events", final_events_table(2, event + event));
  firmware.add_table("cc-final-events", final_events_table(1, event));
  // 110 is the one event in the table for confidential computing; the other table would have given
  // 220.
  EXPECT_EQ(published(), table_of(header + event, 110, 2));
  EXPECT_EQ(firmware.console(), "");
}

TEST_F(event_log, a_size_beyond_32_bits_is_a_failed_allocation) {
  // Offset 96 is the event size, now 0xffffffc0. With the 100 bytes before the text the entry
  // comes to 0x100000024, which 32 bits would cut to 36.
  const bytes huge = patched(event, 96, from_hex("c0ffffff"));
  const std::function<void()> cases[] = {
      [&] { firmware.fail("AllocatePool"); },
      [&] { offer(header, huge); },
      [&] { firmware.add_table("tcg2-final-events", final_events_table(2, huge)); },
      [&] {
        // This old-format entry is 32 + 0xffffffc0 = 0xffffffe0 bytes and still fits in 32 bits;
        // adding the header in front of it passes the limit.
        firmware.logs = {{1, {header + patched(header, 28, from_hex("c0ffffff")), header.size()}}};
      },
  };
  for (const auto& arrange : cases) {
    restart();
    offer(header, event);
    arrange();
    EXPECT_EQ(published(), std::nullopt);
    EXPECT_EQ(firmware.console(), logged({"ERROR: Unable to allocate memory for event log"}));
    EXPECT_THAT(firmware.holdings(), IsEmpty());
  }
}

}  // namespace
