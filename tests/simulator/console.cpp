// The console, timer events and Stall. No time passes.
#include "tests/simulator/firmware.h"

namespace {

// Installs the console, event and stall callbacks, which act on the one current
// simulated_firmware. Each records its call before doing its work. An event is an address: that of
// a bool in timers for a created event, or that of key_event, whose value is never read, for the
// keyboard. create_event adds an unarmed timer, set_timer arms it, wait_for_event looks for one
// that is armed, and close_event takes it off the ledger.
char key_event;

EFI_STATUS output_string(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* /*self*/, const CHAR16* text) {
  if (const auto failure = the_firmware().boot_call("OutputString")) return failure;
  the_firmware().console_writes.emplace_back(text);
  return EFI_SUCCESS;
}

EFI_STATUS read_key_stroke(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* /*self*/, EFI_INPUT_KEY* key) {
  simulated_firmware& firmware = the_firmware();
  if (const auto failure = firmware.boot_call("ReadKeyStroke")) return failure;
  if (!firmware.pending_key) return EFI_NOT_READY;
  *key = {.ScanCode = 0, .UnicodeChar = *firmware.pending_key};
  firmware.pending_key.reset();
  return EFI_SUCCESS;
}

EFI_STATUS create_event(uint32_t type, EFI_TPL level, EFI_EVENT_NOTIFY /*function*/,
                        void* /*context*/, EFI_EVENT* event) {
  if (const auto failure = the_firmware().boot_call(printed("CreateEvent %#x %lu", type, level))) {
    return failure;
  }
  *event = &the_firmware().timers.emplace_back(false);
  return EFI_SUCCESS;
}

EFI_STATUS set_timer(EFI_EVENT event, EFI_TIMER_DELAY type, uint64_t time) {
  if (const auto failure = the_firmware().boot_call(printed("SetTimer %u %lu", type, time))) {
    return failure;
  }
  *static_cast<bool*>(event) = true;
  return EFI_SUCCESS;
}

EFI_STATUS wait_for_event(UINTN count, EFI_EVENT* events, UINTN* index) {
  simulated_firmware& firmware = the_firmware();
  if (const auto failure = firmware.boot_call("WaitForEvent")) return failure;
  // The lowest ready index wins. With {key, armed timer} and no pending key, *index ends at 1. A
  // timer counts as elapsed once it is armed, whatever its time, and stays armed afterwards.
  for (*index = 0; *index < count; ++*index) {
    EFI_EVENT event = events[*index];
    // The address is compared first because key_event is a char and must not be read through a
    // bool pointer.
    if (event == &key_event ? firmware.pending_key.has_value() : *static_cast<bool*>(event)) {
      return EFI_SUCCESS;
    }
  }
  // With nothing ready, real firmware would block for ever, so this is noted as a breach and the
  // call returns.
  firmware.require(false, "a wait can end");
  return EFI_UNSUPPORTED;
}

EFI_STATUS close_event(EFI_EVENT event) {
  simulated_firmware& firmware = the_firmware();
  const EFI_STATUS status = firmware.boot_call("CloseEvent");
  // Timers are matched by address, which a std::list keeps stable. The timer goes even if the call
  // was told to fail.
  const auto closed = firmware.timers.remove_if([&](const bool& timer) { return &timer == event; });
  firmware.require(closed == 1, "only an open event is closed");
  return status;
}

EFI_STATUS stall(UINTN microseconds) {
  return the_firmware().boot_call(printed("Stall %lu", microseconds));
}

}  // namespace

void simulated_firmware::set_up_console() {
  static EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL output = {nullptr, output_string};
  static EFI_SIMPLE_TEXT_INPUT_PROTOCOL input = {nullptr, read_key_stroke, &key_event};
  system_table.ConOut = &output;
  system_table.ConIn = &input;
  boot_services.CreateEvent = create_event;
  boot_services.SetTimer = set_timer;
  boot_services.WaitForEvent = wait_for_event;
  boot_services.CloseEvent = close_event;
  boot_services.Stall = stall;
}

std::string simulated_firmware::console() const {
  std::string text;
  for (const std::u16string& write : console_writes) text += narrow(write.c_str());
  // Erasing the CR leaves `at` on the LF, so the search resumes one past it: "a\r\nb" is hit at 1,
  // becomes "a\nb", and is searched again from 2.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1)) {
    text.erase(at, 1);
  }
  return text;
}
