// Writing out and taking apart raw bytes, without any of the loader's own records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using bytes = std::string;

[[gnu::format(printf, 1, 2)]] std::string printed(const char* format, ...);

// "4d 5a" gives the two bytes. White space is skipped.
bytes from_hex(std::string_view digits);
std::string to_hex(std::string_view data);

bytes little_endian(uint64_t value, size_t width);
bytes big_endian(uint64_t value, size_t width);
uint64_t read_little_endian(std::string_view data, size_t offset, size_t width);
uint64_t read_big_endian(std::string_view data);

// Little-endian units, without a terminator.
bytes utf16(std::u16string_view text);
bytes utf16(std::string_view ascii);

// Incompressible, and the same for the same seed.
bytes noise(size_t size, unsigned seed = 1);

// A short name for a GUID that the tests know, such as "rng"; the usual spelling for any other.
std::string guid_name(std::string_view guid);
bytes guid_named(std::string_view name);
