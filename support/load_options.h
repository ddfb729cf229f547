// The raw load options, and the file names in them. They come from outside: any bytes, on any
// alignment, with or without a terminator.
#pragma once

#include "efi/loaded_image.h"
#include "support/unicode.h"

inline constexpr uint64_t max_file_name_length = 255;

// Terminated.
using file_name = CHAR16[max_file_name_length + 1];

struct load_options_cursor {
  const void* text;
  uint64_t length;  // In units.
  uint64_t position;

  uint64_t remaining() const { return length - position; }
  CHAR16 peek() const { return utf16_unit_at(text, position); }
};

// An odd last byte is not part of the text. Null load options are empty, whatever their size.
load_options_cursor load_options_of(const EFI_LOADED_IMAGE_PROTOCOL& image);

// Finds the next occurrence of `option`, also inside a longer word and behind a NUL, and takes the
// name behind it: no leading separators, and up to a space, LF or NUL or the longest name.
bool take_next_file_name(load_options_cursor& cursor, const CHAR16* option, uint64_t option_size,
                         file_name& name);
