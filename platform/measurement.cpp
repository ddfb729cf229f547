#include "platform/measurement.h"

#include "efi/measurement.h"
#include "support/firmware.h"
#include "support/log.h"
#include "support/memory.h"

namespace {

struct measurement_event_row {
  uint32_t pcr;
  uint32_t tagged_event_id;
  uint32_t description_length;  // Counts the terminator.
  char description[52];
};

constexpr measurement_event_row measurement_event_table[] = {
    {9, 0x8f3b22ec, 13, "Kelvo initrd"},
    {9, 0x8f3b22ed, 26, "LOADED_IMAGE::LoadOptions"},
};

struct [[gnu::packed]] tagged_event_record {
  EFI_TCG2_EVENT event;
  TCG_PCClientTaggedEvent tag;
  char description[];
};
static_assert(sizeof(tagged_event_record) == 26);

template <typename Protocol>
EFI_STATUS extend_and_log(Protocol& protocol, uint32_t register_index, EFI_PHYSICAL_ADDRESS data,
                          uint64_t size, const measurement_event_row& row) {
  const uint32_t record_size = sizeof(tagged_event_record) + row.description_length;
  tagged_event_record* record = nullptr;
  EFI_STATUS status = allocate_pool(EfiLoaderData, record_size, record);
  if (status != EFI_SUCCESS) return status;

  record->event.Size = record_size;
  record->event.Header = {.HeaderSize = sizeof(EFI_TCG2_EVENT_HEADER),
                          .HeaderVersion = EFI_TCG2_EVENT_HEADER_VERSION,
                          .PCRIndex = register_index,
                          .EventType = EV_EVENT_TAG};
  record->tag = {.taggedEventID = row.tagged_event_id,
                 .taggedEventDataSize = row.description_length};
  copy_memory(record->description, row.description, row.description_length);

  status = protocol.HashLogExtendEvent(&protocol, /*Flags=*/0, data, size, &record->event);
  free_pool(record);
  return status;
}

EFI_STATUS extend_mapped_register(EFI_CC_MEASUREMENT_PROTOCOL& protocol, EFI_PHYSICAL_ADDRESS data,
                                  uint64_t size, const measurement_event_row& row) {
  uint32_t register_index = 0;
  const EFI_STATUS status = protocol.MapPcrToMrIndex(&protocol, row.pcr, &register_index);
  if (status != EFI_SUCCESS) return status;
  return extend_and_log(protocol, register_index, data, size, row);
}

EFI_STATUS warn_on_failure(EFI_STATUS status, measurement_event event) {
  if (status != EFI_SUCCESS) {
    log_message(LEVEL_WARNING "WARNING: Failed to measure data for event %d: 0x%lx\n", event,
                status);
  }
  return status;
}

}  // namespace

EFI_STATUS measure_into_pcr(EFI_PHYSICAL_ADDRESS data, uint64_t size, measurement_event event) {
  const measurement_event_row& row = measurement_event_table[event];

  EFI_TCG2_PROTOCOL* tcg2 = nullptr;
  (void)locate_protocol(tcg2);
  if (tcg2 != nullptr) {
    return warn_on_failure(extend_and_log(*tcg2, row.pcr, data, size, row), event);
  }

  EFI_CC_MEASUREMENT_PROTOCOL* cc = nullptr;
  (void)locate_protocol(cc);
  if (cc != nullptr) return warn_on_failure(extend_mapped_register(*cc, data, size, row), event);

  return EFI_UNSUPPORTED;
}
