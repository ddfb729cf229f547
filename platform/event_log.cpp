#include "platform/event_log.h"

#include "efi/measurement.h"
#include "kernel_tables.h"
#include "platform/event_size.h"
#include "support/configuration_table.h"
#include "support/firmware.h"
#include "support/log.h"
#include "support/memory.h"

namespace {

struct firmware_log {
  EFI_TCG2_EVENT_LOG_FORMAT format = {};
  EFI_PHYSICAL_ADDRESS location = 0;    // 0 when there is no log.
  EFI_PHYSICAL_ADDRESS last_entry = 0;  // 0 when the log is empty.
  const void* final_events = nullptr;
};

// A truncated log is taken as far as it goes.
template <typename Protocol>
firmware_log ask_for_log(Protocol& protocol, EFI_TCG2_EVENT_LOG_FORMAT format) {
  firmware_log log = {.format = format};
  BOOLEAN truncated = 0;
  const EFI_STATUS status =
      protocol.GetEventLog(&protocol, format, &log.location, &log.last_entry, &truncated);
  return status == EFI_SUCCESS ? log : firmware_log{};
}

firmware_log find_log() {
  EFI_TCG2_PROTOCOL* tcg2 = nullptr;
  if (locate_protocol(tcg2) == EFI_SUCCESS) {
    firmware_log log = ask_for_log(*tcg2, EFI_TCG2_EVENT_LOG_FORMAT_TCG_2);
    if (log.location == 0) return ask_for_log(*tcg2, EFI_TCG2_EVENT_LOG_FORMAT_TCG_1_2);
    log.final_events = find_configuration_table(EFI_TCG2_FINAL_EVENTS_TABLE_GUID);
    return log;
  }
  EFI_CC_MEASUREMENT_PROTOCOL* cc = nullptr;
  if (locate_protocol(cc) != EFI_SUCCESS) return {};
  firmware_log log = ask_for_log(*cc, EFI_TCG2_EVENT_LOG_FORMAT_TCG_2);
  log.final_events = find_configuration_table(EFI_CC_FINAL_EVENTS_TABLE_GUID);
  return log;
}

// Exact while it fits in 32 bits, and otherwise some larger number.
uint64_t length_of(const firmware_log& log) {
  if (log.last_entry == 0) return 0;
  const uint64_t before_last = log.last_entry - log.location;
  if (before_last > UINT32_MAX) return before_last;
  return before_last + (log.format == EFI_TCG2_EVENT_LOG_FORMAT_TCG_2
                            ? crypto_agile_event_size(log.last_entry, log.location)
                            : tcg_1_2_event_size(log.last_entry));
}

// Likewise.
uint64_t final_events_length_of(const firmware_log& log) {
  if (log.final_events == nullptr) return 0;
  const auto table = read_unaligned<EFI_TCG2_FINAL_EVENTS_TABLE>(log.final_events);
  const EFI_PHYSICAL_ADDRESS events = address_of(log.final_events) + sizeof table;
  uint64_t length = 0;
  for (auto left = static_cast<int32_t>(table.NumberOfEvents); left > 0 && length <= UINT32_MAX;
       --left) {
    const uint64_t size = crypto_agile_event_size(events + length, log.location);
    if (size == 0) break;
    length += size;
  }
  return length;
}

// A pool buffer, or null.
tpm_event_log_table* copy_log(const firmware_log& log) {
  const uint64_t length = length_of(log);
  const uint64_t final_events_length = final_events_length_of(log);
  if (length > UINT32_MAX || final_events_length > UINT32_MAX) return nullptr;

  tpm_event_log_table* table = nullptr;
  const uint64_t pool_size = sizeof *table + length;
  if (allocate_pool(EfiACPIReclaimMemory, pool_size, table) != EFI_SUCCESS) return nullptr;
  fill_memory(table, 0, pool_size);
  table->log_length = static_cast<uint32_t>(length);
  table->final_events_length = static_cast<uint32_t>(final_events_length);
  table->log_format = static_cast<uint8_t>(log.format);
  copy_memory(table->log_bytes, pointer_at(log.location), length);
  return table;
}

}  // namespace

void publish_tpm_event_log() {
  const firmware_log log = find_log();
  if (log.location == 0) return;

  tpm_event_log_table* table = copy_log(log);
  if (table == nullptr) {
    log_message(LEVEL_ERROR "ERROR: Unable to allocate memory for event log\n");
    return;
  }
  (void)install_or_free_table(tpm_event_log_table_guid, table);
}
