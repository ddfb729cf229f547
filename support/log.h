// The levelled log. A message carries its level in its first two bytes:
//
//   log_message(LEVEL_ERROR "ERROR: Failed to load initrd: 0x%lx\n", status);
//
// A levelled message is printed behind "EFI stub: " when its level is below the threshold. A text
// without a level is always printed, as it stands.
#pragma once

#include <stdint.h>

// The byte 0x01, then the level as a digit.
#define LEVEL_ERROR "\0013"
#define LEVEL_WARNING "\0014"
#define LEVEL_INFO "\0016"

using log_level = int32_t;

inline constexpr log_level quiet_log_threshold = 3;  // Hides errors too.
inline constexpr log_level default_log_threshold = 5;
inline constexpr log_level debug_log_threshold = 10;

extern log_level log_level_threshold;

// Formats as support/format.h describes. Returns the formatted length, 0 for a dropped message, or
// -1 for one that was cut at 255 bytes.
[[gnu::format(printf, 1, 2)]] int log_message(const char* text, ...);
