// The packing tool's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct arguments {
  bool help = false;
  std::string kernel;
  std::string output;
  uint32_t code_size = 0;
  std::optional<uint32_t> memory_size;
};

extern const char usage[];

// Returns what is wrong with the words, or the empty string.
std::string parse_arguments(std::span<char* const> words, arguments& parsed);

// Text from the user in quotes, with control characters spelt out so that a message stays one line.
std::string in_quotes(const std::string& text);
