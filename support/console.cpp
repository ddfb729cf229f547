#include "support/console.h"

#include "support/firmware.h"
#include "support/memory.h"
#include "support/unicode.h"

namespace {

constexpr unsigned staging_units = 128;
// Below this count there is room for the two units of one more character, and a terminator.
constexpr unsigned staging_full = staging_units - 2;

constexpr uint64_t timer_ticks_per_microsecond = 10;

EFI_STATUS await_key_or_timer(EFI_SIMPLE_TEXT_INPUT_PROTOCOL& input, EFI_EVENT timer,
                              uint64_t microseconds, EFI_INPUT_KEY& key) {
  EFI_STATUS status =
      boot_services().SetTimer(timer, TimerRelative, microseconds * timer_ticks_per_microsecond);
  if (status != EFI_SUCCESS) return status;

  // The key stands first, so that it wins when both are signalled.
  EFI_EVENT events[] = {input.WaitForKey, timer};
  UINTN signalled = 0;
  status = boot_services().WaitForEvent(2, events, &signalled);
  if (status != EFI_SUCCESS) return status;
  return signalled == 0 ? input.ReadKeyStroke(&input, &key) : EFI_TIMEOUT;
}

}  // namespace

EFI_STATUS console_write_utf16(const CHAR16* text) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = firmware_system_table->ConOut;
  return console->OutputString(console, text);
}

void console_write_utf8(const char* text) {
  CHAR16 staged[staging_units];
  fill_memory(staged, 0, sizeof staged);
  unsigned count = 0;
  while (*text != '\0') {
    const char32_t character = decode_utf8(text);
    if (character == U'\n') staged[count++] = u'\r';
    count += encode_utf16(character, &staged[count]);
    if (count >= staging_full || *text == '\0') {
      staged[count] = 0;
      (void)console_write_utf16(staged);
      count = 0;
    }
  }
}

EFI_STATUS await_key_or_timeout(uint64_t microseconds, EFI_INPUT_KEY& key) {
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* input = firmware_system_table->ConIn;
  if (input == nullptr) return EFI_UNSUPPORTED;

  EFI_EVENT timer = nullptr;
  EFI_STATUS status = boot_services().CreateEvent(EVT_TIMER, 0, nullptr, nullptr, &timer);
  if (status != EFI_SUCCESS) return status;
  status = await_key_or_timer(*input, timer, microseconds, key);
  (void)boot_services().CloseEvent(timer);
  return status;
}
