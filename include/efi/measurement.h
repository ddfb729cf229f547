// Measured boot: the TCG2 and confidential-computing protocols, and the records of their logs as
// the TCG PC Client firmware profile defines them. Log records sit on no particular alignment.
#pragma once

#include "efi/types.h"

inline constexpr uint32_t EV_NO_ACTION = 3;
inline constexpr uint32_t EV_EVENT_TAG = 6;

inline constexpr uint16_t EFI_TCG2_EVENT_HEADER_VERSION = 1;

enum EFI_TCG2_EVENT_LOG_FORMAT : uint32_t {
  EFI_TCG2_EVENT_LOG_FORMAT_TCG_1_2 = 1,
  EFI_TCG2_EVENT_LOG_FORMAT_TCG_2 = 2,
};

struct [[gnu::packed]] EFI_TCG2_EVENT_HEADER {
  uint32_t HeaderSize;
  uint16_t HeaderVersion;
  uint32_t PCRIndex;  // MrIndex in an EFI_CC_EVENT.
  uint32_t EventType;
};
static_assert(sizeof(EFI_TCG2_EVENT_HEADER) == 14);

// The event data follows directly.
struct [[gnu::packed]] EFI_TCG2_EVENT {
  uint32_t Size;
  EFI_TCG2_EVENT_HEADER Header;
};
static_assert(sizeof(EFI_TCG2_EVENT) == 18);

using EFI_CC_EVENT = EFI_TCG2_EVENT;

// The tagged data follows directly.
struct [[gnu::packed]] TCG_PCClientTaggedEvent {
  uint32_t taggedEventID;
  uint32_t taggedEventDataSize;
};
static_assert(sizeof(TCG_PCClientTaggedEvent) == 8);

// An event of a TCG 1.2 log, and the first event of a crypto-agile one. The data follows directly.
struct [[gnu::packed]] TCG_PCR_EVENT {
  uint32_t PCRIndex;
  uint32_t EventType;
  uint8_t Digest[20];
  uint32_t EventSize;
};
static_assert(sizeof(TCG_PCR_EVENT) == 32);

// A crypto-agile event. There follow DigestCount pairs of a 16-bit algorithm and its digest, then
// a 32-bit EventSize and the data.
struct [[gnu::packed]] TCG_PCR_EVENT2 {
  uint32_t PCRIndex;
  uint32_t EventType;
  uint32_t DigestCount;
};
static_assert(sizeof(TCG_PCR_EVENT2) == 12);

// The data of a crypto-agile log's first event. The algorithm list follows directly.
struct [[gnu::packed]] TCG_EfiSpecIDEventStruct {
  char signature[16];
  uint32_t platformClass;
  uint8_t specVersionMinor;
  uint8_t specVersionMajor;
  uint8_t specErrata;
  uint8_t uintnSize;
  uint32_t numberOfAlgorithms;
};
static_assert(sizeof(TCG_EfiSpecIDEventStruct) == 28);

struct [[gnu::packed]] TCG_EfiSpecIdEventAlgorithmSize {
  uint16_t algorithmId;
  uint16_t digestSize;
};
static_assert(sizeof(TCG_EfiSpecIdEventAlgorithmSize) == 4);

inline constexpr EFI_GUID EFI_TCG2_FINAL_EVENTS_TABLE_GUID = {
    0x1e2ed096, 0x30e2, 0x4254, {0xbd, 0x89, 0x86, 0x3b, 0xbe, 0xf8, 0x23, 0x25}};
inline constexpr EFI_GUID EFI_CC_FINAL_EVENTS_TABLE_GUID = {
    0xdd4a4648, 0x2de7, 0x4665, {0x96, 0x4d, 0x21, 0xd9, 0xef, 0x5f, 0xb4, 0x46}};

// The layout under both GUIDs. Crypto-agile events follow directly.
struct EFI_TCG2_FINAL_EVENTS_TABLE {
  uint64_t Version;
  uint64_t NumberOfEvents;
};
static_assert(sizeof(EFI_TCG2_FINAL_EVENTS_TABLE) == 16);

struct EFI_TCG2_PROTOCOL {
  static constexpr EFI_GUID guid = {
      0x607f766c, 0x7455, 0x42be, {0x93, 0x0b, 0xe4, 0xd7, 0x6d, 0xb2, 0x72, 0x0f}};

  unused_service GetCapability;
  EFI_STATUS (*GetEventLog)(EFI_TCG2_PROTOCOL* This, EFI_TCG2_EVENT_LOG_FORMAT EventLogFormat,
                            EFI_PHYSICAL_ADDRESS* EventLogLocation,
                            EFI_PHYSICAL_ADDRESS* EventLogLastEntry, BOOLEAN* EventLogTruncated);
  EFI_STATUS (*HashLogExtendEvent)(EFI_TCG2_PROTOCOL* This, uint64_t Flags,
                                   EFI_PHYSICAL_ADDRESS DataToHash, uint64_t DataToHashLen,
                                   EFI_TCG2_EVENT* EfiTcgEvent);
};
static_assert(offsetof(EFI_TCG2_PROTOCOL, HashLogExtendEvent) == 16);

struct EFI_CC_MEASUREMENT_PROTOCOL {
  static constexpr EFI_GUID guid = {
      0x96751a3d, 0x72f4, 0x41a6, {0xa7, 0x94, 0xed, 0x5d, 0x0e, 0x67, 0xae, 0x6b}};

  unused_service GetCapability;
  EFI_STATUS (*GetEventLog)(EFI_CC_MEASUREMENT_PROTOCOL* This,
                            EFI_TCG2_EVENT_LOG_FORMAT EventLogFormat,
                            EFI_PHYSICAL_ADDRESS* EventLogLocation,
                            EFI_PHYSICAL_ADDRESS* EventLogLastEntry, BOOLEAN* EventLogTruncated);
  EFI_STATUS (*HashLogExtendEvent)(EFI_CC_MEASUREMENT_PROTOCOL* This, uint64_t Flags,
                                   EFI_PHYSICAL_ADDRESS DataToHash, uint64_t DataToHashLen,
                                   EFI_CC_EVENT* EfiCcEvent);
  EFI_STATUS (*MapPcrToMrIndex)(EFI_CC_MEASUREMENT_PROTOCOL* This, uint32_t PcrIndex,
                                uint32_t* MrIndex);
};
static_assert(offsetof(EFI_CC_MEASUREMENT_PROTOCOL, MapPcrToMrIndex) == 24);
