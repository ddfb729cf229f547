#include "platform/event_size.h"

#include "efi/measurement.h"
#include "support/address.h"
#include "support/text.h"

namespace {

using algorithm = TCG_EfiSpecIdEventAlgorithmSize;

struct [[gnu::packed]] log_header {
  TCG_PCR_EVENT event;
  TCG_EfiSpecIDEventStruct spec_id;
  algorithm algorithms[];
};

bool is_valid(const log_header& header) {
  static constexpr uint8_t zero_digest[sizeof header.event.Digest] = {};
  static constexpr char signature[sizeof header.spec_id.signature] = "Spec ID Event03";
  const TCG_PCR_EVENT& event = header.event;
  return event.PCRIndex == 0 && event.EventType == EV_NO_ACTION &&
         compare_bytes(event.Digest, zero_digest, sizeof zero_digest) == 0 &&
         event.EventSize >= sizeof header.spec_id &&
         compare_bytes(header.spec_id.signature, signature, sizeof signature) == 0 &&
         header.spec_id.numberOfAlgorithms != 0 &&
         header.spec_id.numberOfAlgorithms <=
             (event.EventSize - sizeof header.spec_id) / sizeof(algorithm);
}

const algorithm* find_algorithm(const log_header& header, uint16_t id) {
  for (uint32_t i = 0; i < header.spec_id.numberOfAlgorithms; ++i) {
    if (header.algorithms[i].algorithmId == id) return &header.algorithms[i];
  }
  return nullptr;
}

}  // namespace

uint64_t tcg_1_2_event_size(EFI_PHYSICAL_ADDRESS event) {
  return sizeof(TCG_PCR_EVENT) + pointer_at<TCG_PCR_EVENT>(event)->EventSize;
}

uint64_t crypto_agile_event_size(EFI_PHYSICAL_ADDRESS event, EFI_PHYSICAL_ADDRESS log) {
  const log_header& header = *pointer_at<log_header>(log);
  const TCG_PCR_EVENT2& head = *pointer_at<TCG_PCR_EVENT2>(event);
  if (!is_valid(header) || head.DigestCount != header.spec_id.numberOfAlgorithms) return 0;

  uint64_t size = sizeof head;
  for (uint32_t i = 0; i < head.DigestCount; ++i) {
    const auto id = read_unaligned<uint16_t>(pointer_at(event + size));
    const algorithm* digest = find_algorithm(header, id);
    if (digest == nullptr) return 0;
    size += sizeof id + digest->digestSize;
  }
  const auto data_size = read_unaligned<uint32_t>(pointer_at(event + size));
  if (head.EventType == 0 && data_size == 0) return 0;
  return size + sizeof data_size + data_size;
}
