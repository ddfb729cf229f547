#include "support/format.h"

#include "support/address.h"
#include "support/arithmetic.h"
#include "support/digits.h"
#include "support/text.h"
#include "support/unicode.h"

namespace {

// ---- The output

struct output {
  char* buffer;
  uint64_t size;
  uint64_t count;  // Bytes that did not fit are counted too.
};

void put_byte(output& out, char byte) {
  if (out.count < out.size) out.buffer[out.count] = byte;
  ++out.count;
}

void put_bytes(output& out, const char* bytes, int64_t length) {
  for (int64_t i = 0; i < length; ++i) put_byte(out, bytes[i]);
}

void put_repeated(output& out, char byte, int64_t times) {
  for (; times > 0 && out.count < out.size; --times) put_byte(out, byte);
  if (times > 0) out.count += times;
}

// A multi-byte character is stored whole, clear of the terminator's place, or ends the stored text.
void put_character(output& out, char32_t character) {
  char bytes[4];
  const unsigned length = encode_utf8(character, bytes);
  if (length == 1 || out.count + length < out.size) {
    put_bytes(out, bytes, length);
  } else {
    put_byte(out, '\0');
    out.count += length - 1;
  }
}

// ---- Reading a directive

enum format_flag : uint8_t {
  flag_zero_fill = 0x01,
  flag_force_sign = 0x04,
  flag_space_sign = 0x08,
  flag_left_justify = 0x10,
  flag_alternate_form = 0x40,
};

enum format_length : uint8_t { length_none, length_hh, length_h, length_l, length_ll };

struct directive {
  uint8_t flags;
  int32_t width;
  int32_t precision;
  format_length length;
  char conversion;

  bool has(format_flag flag) const { return (flags & flag) != 0; }
  bool has_precision() const { return precision >= 0; }
  bool is_signed() const { return conversion == 'd' || conversion == 'i'; }
};

uint8_t read_flags(const char*& cursor) {
  for (uint8_t flags = 0;; ++cursor) {
    switch (*cursor) {
      case '-': flags |= flag_left_justify; break;
      case '+': flags |= flag_force_sign; break;
      case ' ': flags |= flag_space_sign; break;
      case '#': flags |= flag_alternate_form; break;
      case '0': flags |= flag_zero_fill; break;
      default: return flags;
    }
  }
}

int read_format_number(const char*& cursor, va_list& arguments) {
  if (skip_prefix(cursor, "*")) return va_arg(arguments, int);
  uint32_t value = 0;
  for (; *cursor >= '0' && *cursor <= '9'; ++cursor) value = value * 10 + (*cursor - '0');
  return static_cast<int>(value);
}

format_length read_length(const char*& cursor) {
  if (skip_prefix(cursor, "h")) return skip_prefix(cursor, "h") ? length_hh : length_h;
  if (skip_prefix(cursor, "l")) return skip_prefix(cursor, "l") ? length_ll : length_l;
  return length_none;
}

// Starts behind the '%', and leaves the cursor on the conversion.
directive read_directive(const char*& cursor, va_list& arguments) {
  directive d = {};
  d.flags = read_flags(cursor);
  d.width = read_format_number(cursor, arguments);
  d.precision = skip_prefix(cursor, ".") ? read_format_number(cursor, arguments) : -1;
  d.length = read_length(cursor);
  d.conversion = *cursor;
  if (d.width < 0) {
    d.flags |= flag_left_justify;
    d.width = d.width == INT32_MIN ? 0 : -d.width;
  }
  if (d.has(flag_left_justify) || d.has_precision()) d.flags &= ~flag_zero_fill;
  return d;
}

// Surrounds the `length` bytes that `put_field` produces with the spaces that the width asks for.
template <typename Field>
void put_justified(output& out, const directive& d, int64_t length, Field put_field) {
  if (!d.has(flag_left_justify)) put_repeated(out, ' ', d.width - length);
  put_field();
  if (d.has(flag_left_justify)) put_repeated(out, ' ', d.width - length);
}

// ---- Numbers

// A signed value comes back sign-extended.
uint64_t read_number(const directive& d, va_list& arguments) {
  if (d.conversion == 'p') return address_of(va_arg(arguments, void*));
  if (d.length == length_l || d.length == length_ll) return va_arg(arguments, uint64_t);
  const int value = va_arg(arguments, int);
  int bits = 32;
  if (d.length == length_h) bits = 16;
  if (d.length == length_hh) bits = 8;
  const uint64_t at_top = static_cast<uint64_t>(value) << (64 - bits);
  return d.is_signed() ? static_cast<int64_t>(at_top) >> (64 - bits) : at_top >> (64 - bits);
}

digit_area digits_for(const directive& d, uint64_t magnitude) {
  switch (d.conversion) {
    case 'o': return octal_digits(magnitude);
    case 'p':
    case 'x': return hexadecimal_digits(magnitude, true);
    case 'X': return hexadecimal_digits(magnitude, false);
    default: return decimal_digits(magnitude);
  }
}

// The digits with the zeros that the precision, and the alternate form of octal, put before them.
int64_t digit_field_length(const directive& d, int64_t digit_count) {
  const int64_t default_precision = d.conversion == 'p' ? 16 : 1;
  const int64_t precision = d.has_precision() ? d.precision : default_precision;
  const bool octal_zero = d.conversion == 'o' && d.has(flag_alternate_form);
  return max(precision, octal_zero ? digit_count + 1 : digit_count);
}

const char* sign_for(const directive& d, bool negative) {
  if (negative) return "-";
  if (d.has(flag_force_sign)) return "+";
  return d.has(flag_space_sign) ? " " : "";
}

const char* prefix_for(const directive& d, int64_t digit_field) {
  if (!d.has(flag_alternate_form) || digit_field == 0) return "";
  if (d.conversion == 'X') return "0X";
  return d.conversion == 'x' || d.conversion == 'p' ? "0x" : "";
}

void put_number(output& out, const directive& d, uint64_t value) {
  const bool negative = d.is_signed() && static_cast<int64_t>(value) < 0;
  const digit_area digits = digits_for(d, negative ? 0 - value : value);
  int64_t field = digit_field_length(d, digits.count);
  const char* lead = d.is_signed() ? sign_for(d, negative) : prefix_for(d, field);
  const auto lead_length = static_cast<int64_t>(string_length(lead));
  if (d.has(flag_zero_fill)) field = max(field, d.width - lead_length);
  put_justified(out, d, lead_length + field, [&] {
    put_bytes(out, lead, lead_length);
    put_repeated(out, '0', field - digits.count);
    put_bytes(out, digits.first(), digits.count);
  });
}

// ---- Text

void put_narrow(output& out, const directive& d, const char* bytes, uint64_t count) {
  const auto length = static_cast<int64_t>(count);
  put_justified(out, d, length, [&] { put_bytes(out, bytes, length); });
}

// The UTF-8 length of the characters that fit in `limit` bytes. The text need not be terminated:
// no unit is read once the limit is reached, nor behind a high surrogate without room for a pair.
int64_t measure_utf16(const void* text, int64_t limit) {
  int64_t length = 0;
  for (uint64_t index = 0; length < limit;) {
    const char16_t unit = utf16_unit_at(text, index);
    const int64_t room_needed = is_high_surrogate(unit) ? 4 : utf8_length(unit);
    if (unit == 0 || length + room_needed > limit) break;
    length += utf8_length(decode_utf16(text, index));
  }
  return length;
}

void put_wide(output& out, const directive& d, const void* text, int32_t limit) {
  const int64_t length = measure_utf16(text, limit);
  put_justified(out, d, length, [&] {
    const uint64_t end = out.count + length;
    for (uint64_t index = 0; out.count < end;) put_character(out, decode_utf16(text, index));
  });
}

void put_single_character(output& out, const directive& d, int value) {
  if (d.length == length_l) {
    const char16_t units[] = {static_cast<char16_t>(value), 0};
    put_wide(out, d, units, INT32_MAX);
  } else {
    const char byte = static_cast<char>(value);
    put_narrow(out, d, &byte, 1);
  }
}

void put_string(output& out, const directive& d, const void* text) {
  static constexpr char null_text[] = "(null)";
  constexpr int32_t null_length = sizeof null_text - 1;
  const int32_t limit = d.has_precision() ? d.precision : INT32_MAX;
  if (text == nullptr) {
    put_narrow(out, d, null_text, limit < null_length ? 0 : null_length);
  } else if (d.length == length_l) {
    put_wide(out, d, text, limit);
  } else {
    const auto* bytes = static_cast<const char*>(text);
    put_narrow(out, d, bytes, bounded_string_length(bytes, limit));
  }
}

// False for a conversion that is not accepted.
bool put_directive(output& out, const directive& d, va_list& arguments) {
  switch (d.conversion) {
    case 'c': put_single_character(out, d, va_arg(arguments, int)); return true;
    case 's': put_string(out, d, va_arg(arguments, const void*)); return true;
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
    case 'p': put_number(out, d, read_number(d, arguments)); return true;
    default: return false;
  }
}

}  // namespace

int format_to_buffer_va(char* buffer, uint64_t size, const char* format, va_list& arguments) {
  output out = {.buffer = buffer, .size = size, .count = 0};
  for (; *format != '\0'; ++format) {
    const bool is_directive = skip_prefix(format, "%") && *format != '%';
    if (!is_directive) {
      put_byte(out, *format);
    } else if (!put_directive(out, read_directive(format, arguments), arguments)) {
      break;
    }
  }
  if (size > 0) buffer[min(out.count, size - 1)] = '\0';
  return static_cast<int>(out.count);
}

int format_to_buffer(char* buffer, uint64_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = format_to_buffer_va(buffer, size, format, arguments);
  va_end(arguments);
  return length;
}
