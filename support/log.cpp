#include "support/log.h"

#include "support/console.h"
#include "support/format.h"
#include "support/memory.h"

log_level log_level_threshold = default_log_threshold;

namespace {

constexpr char level_marker = '\001';
constexpr char continuation_level = 'c';  // Removed like a level, but filtered by nothing.
constexpr log_level no_level = -1;

// Steps over the two level bytes, if the text has them.
log_level read_level(const char*& text) {
  if (text[0] != level_marker) return no_level;
  const char level = text[1];
  const bool is_level = level >= '0' && level <= '7';
  if (is_level || level == continuation_level) text += 2;
  return is_level ? level - '0' : no_level;
}

}  // namespace

int log_message(const char* text, ...) {
  const log_level level = read_level(text);
  if (level != no_level && level >= log_level_threshold) return 0;

  char buffer[256];
  fill_memory(buffer, 0, sizeof buffer);
  if (level != no_level) console_write_utf8("EFI stub: ");

  va_list arguments;
  va_start(arguments, text);
  const int length = format_to_buffer_va(buffer, sizeof buffer, text, arguments);
  va_end(arguments);
  console_write_utf8(buffer);

  if (static_cast<unsigned>(length) < sizeof buffer) return length;
  console_write_utf8("[Message truncated]\n");
  return -1;
}
