/*
 * Parses the command line as pairs of option and value, and reports the first problem as text.
 * Each pair is checked for a known name and a value, stored, and noted in a set; once the words
 * run out, the set shows which required options never came. The limits that the usage text puts on
 * the code size, such as the multiple of 64 KiB, are not checked here.
 */
#include "image/arguments.h"

#include <charconv>
#include <cstdio>
#include <set>

const char usage[] =
    R"(usage: kelvo-mkimage --kernel FILE --code-size BYTES [--memory-size BYTES] --output FILE

Packs a flat AArch64 kernel into a self-unpacking UEFI boot image.

  --kernel FILE        the kernel, which is entered at its first byte
  --code-size BYTES    how much of its start is code, to be mapped read-only and
                       executable: a multiple of 64 KiB, within the memory size
  --memory-size BYTES  the room that the kernel needs (default: the file's size)
  --output FILE        the image to write
  --help               show this text

Numbers are decimal or 0x-hexadecimal, and fit in 32 bits.
)";

namespace {

// "0x10" gives 16 and "010" gives 10. A sign, a bare "0x" or trailing characters as in "64k" are
// refused. `size` is written only on success.
std::string parse_size(const std::string& option, const std::string& text, uint32_t& size) {
  const bool hexadecimal = text.starts_with("0x") || text.starts_with("0X");
  const char* last = text.data() + text.size();
  uint32_t value = 0;
  const auto [end, error] =
      std::from_chars(text.data() + (hexadecimal ? 2 : 0), last, value, hexadecimal ? 16 : 10);
  // A number that is too large still has all its digits consumed, so 4294967296 passes this test
  // and gets the range message below.
  if (error == std::errc::invalid_argument || end != last) {
    return option + " " + in_quotes(text) + " is not a decimal or 0x-hexadecimal number";
  }
  if (error != std::errc()) return option + " " + text + " does not fit in 32 bits";
  size = value;
  return {};
}

bool takes_value(const std::string& option) {
  return option == "--kernel" || option == "--output" || option == "--code-size" ||
         option == "--memory-size";
}

// Expects a name that takes_value accepted: whatever is not one of the other three is stored as
// the output.
std::string parse_option(const std::string& option, const std::string& value, arguments& parsed) {
  if (option == "--code-size") return parse_size(option, value, parsed.code_size);
  // emplace makes the option present, as zero, before its text is parsed; on a bad number it stays
  // so, and the caller gets the problem.
  if (option == "--memory-size") return parse_size(option, value, parsed.memory_size.emplace());
  (option == "--kernel" ? parsed.kernel : parsed.output) = value;
  return {};
}

std::string find_missing(const std::set<std::string>& seen) {
  for (const std::string option : {"--kernel", "--code-size", "--output"}) {
    if (!seen.contains(option)) return option + " is missing; see --help";
  }
  return {};
}

}  // namespace

// The first word is already taken as an option, so the program's name must be left out. A repeated
// option is no error: the last value wins.
std::string parse_arguments(std::span<char* const> words, arguments& parsed) {
  std::set<std::string> seen;
  for (; !words.empty(); words = words.subspan(2)) {
    const std::string option = words[0];
    parsed.help = option == "--help";
    // Words after --help are not looked at, nor are missing options reported; a problem before it
    // is still returned first.
    if (parsed.help) return {};
    if (!takes_value(option)) return "unknown option " + in_quotes(option) + "; see --help";
    // Also guards the loop's subspan(2), which needs two words.
    if (words.size() < 2) return option + " needs a value";
    std::string problem = parse_option(option, words[1], parsed);
    if (!problem.empty()) return problem;
    seen.insert(option);
  }
  return find_missing(seen);
}

std::string in_quotes(const std::string& text) {
  std::string result = "'";
  for (const char character : text) {
    const auto byte = static_cast<uint8_t>(character);
    // Room for an escape such as \x1b, four characters, and the terminator.
    char spelling[5];
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 names readable.
    std::snprintf(spelling, sizeof spelling, byte < ' ' || byte == 0x7f ? "\\x%02x" : "%c", byte);
    result += spelling;
  }
  return result + "'";
}
