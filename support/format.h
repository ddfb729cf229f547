// The only formatter: a bounded subset of printf that keeps no state and allocates nothing.
//
//   flags        - + space # 0
//   width        digits or *
//   precision    . then digits or *
//   length       hh h l ll
//   conversion   d i u o x X p c s, and %% for a '%'
//
// "%ls" and "%lc" take UTF-16 on any alignment and give UTF-8; their width and precision count
// bytes. Any other directive ends the output where it stands.
#pragma once

#include <stdarg.h>
#include <stdint.h>

// Returns the length of the complete output, even when the buffer holds less. What is stored is
// terminated unless `size` is 0, and never ends inside a character that came from UTF-16.
int format_to_buffer_va(char* buffer, uint64_t size, const char* format, va_list& arguments);
int format_to_buffer(char* buffer, uint64_t size, const char* format, ...);
