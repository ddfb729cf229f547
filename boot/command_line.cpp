#include "boot/command_line.h"

#include "boot/option_parser.h"
#include "platform/measurement.h"
#include "support/character_class.h"
#include "support/firmware.h"
#include "support/format.h"
#include "support/load_options.h"
#include "support/log.h"
#include "support/unicode.h"

namespace {

// Stands in for empty load options. It is parsed, but never handed to the kernel.
constexpr char builtin_command_line[] = "";

bool is_ascii_white_space(char32_t character) {
  return character < 0x80 && is_white_space(static_cast<char>(character));
}

// A high surrogate that is the very last unit is dropped.
bool at_end_of_line(const load_options_cursor& cursor) {
  if (cursor.remaining() == 0) return true;
  const CHAR16 unit = cursor.peek();
  return unit == u'\0' || unit == u'\n' || (cursor.remaining() == 1 && is_high_surrogate(unit));
}

// The bytes of UTF-8 that the command line needs. One that is too long is cut at its last white
// space outside quotes, so that the kernel never sees half an option.
int command_line_length(load_options_cursor cursor) {
  unsigned length = 0;
  int cut_point = 0;
  bool in_quotes = false;
  while (!at_end_of_line(cursor)) {
    const char32_t character = decode_utf16(cursor.text, cursor.position);
    if (character == U'"') in_quotes = !in_quotes;
    if (!in_quotes && is_ascii_white_space(character)) cut_point = static_cast<int>(length);
    length += utf8_length(character);
    if (length > max_command_line_length) {
      log_message(LEVEL_ERROR "ERROR: Command line is too long: truncated to %d bytes\n",
                  cut_point);
      return cut_point;
    }
  }
  return static_cast<int>(length);
}

// A pool buffer, or null.
char* load_options_to_utf8(const EFI_LOADED_IMAGE_PROTOCOL& image) {
  // All the raw bytes are measured, since file names are also taken from behind a NUL or LF.
  if (image.LoadOptions != nullptr && image.LoadOptionsSize != 0) {
    (void)measure_into_pcr(address_of(image.LoadOptions), image.LoadOptionsSize,
                           measurement_event_load_options);
  }
  const int length = command_line_length(load_options_of(image));
  char* text = nullptr;
  if (allocate_pool(EfiLoaderData, length + 1, text) != EFI_SUCCESS) return nullptr;
  format_to_buffer(text, length + 1, "%.*ls", length, image.LoadOptions);
  return text;
}

EFI_STATUS apply_command_line(const char* text) {
  EFI_STATUS status = apply_boot_options(text);
  if (status != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Failed to parse EFI load options\n");
    return status;
  }
  if (*text != '\0') return EFI_SUCCESS;
  status = apply_boot_options(builtin_command_line);
  if (status != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Failed to parse built-in command line\n");
  }
  return status;
}

}  // namespace

EFI_STATUS acquire_command_line(const EFI_LOADED_IMAGE_PROTOCOL& image, char*& command_line) {
  char* text = load_options_to_utf8(image);
  if (text == nullptr) {
    log_message(LEVEL_ERROR "ERROR: getting command line via LOADED_IMAGE_PROTOCOL\n");
    return EFI_OUT_OF_RESOURCES;
  }
  const EFI_STATUS status = apply_command_line(text);
  if (status != EFI_SUCCESS) {
    free_pool(text);
    return status;
  }
  command_line = text;
  return EFI_SUCCESS;
}
