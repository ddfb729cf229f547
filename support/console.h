// The firmware's console, usable until ExitBootServices. Messages go through support/log.h.
#pragma once

#include "efi/console.h"

EFI_STATUS console_write_utf16(const CHAR16* text);

// Writes each LF as CR LF. Failures of the console are ignored: there is nobody left to tell.
void console_write_utf8(const char* text);

// EFI_SUCCESS with the key, EFI_TIMEOUT, EFI_UNSUPPORTED without console input, or the status of
// the firmware call that failed.
EFI_STATUS await_key_or_timeout(uint64_t microseconds, EFI_INPUT_KEY& key);
