/*
 * Turns numbers, hexadecimal text, UTF-16 and GUIDs into raw byte strings and back. Byte order is
 * handled by reversal: big_endian reverses what little_endian made, and read_little_endian
 * reverses its field for read_big_endian. guid_name and guid_named share one table and
 * swap_guid_fields, which undoes itself when applied twice. Nothing is kept between calls.
 */
#include "tests/harness/bytes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace {

struct named_guid {
  std::string_view name;
  std::string_view text;
};

// The spellings must be lower case with dashes, because guid_name compares them character for
// character with what guid_text makes.
constexpr named_guid known_guids[] = {
    {"loaded-image", "5b1b31a1-9562-11d2-8e3f-00a0c969723b"},
    {"file-system", "964e5b22-6459-11d2-8e39-00a0c969723b"},
    {"file-info", "09576e92-6d3f-11d2-8e39-00a0c969723b"},
    {"load-file2", "4006c0c1-fcb3-403e-996d-4a6c8724e06d"},
    {"path-from-text", "05c99a21-c70f-4ad2-8a5f-35df3343f51e"},
    {"memory-attribute", "f4560cf6-40ec-4b4a-a192-bf1d57d0b189"},
    {"smbios", "03583ff6-cb36-4940-947e-b9b39f4afaf7"},
    {"graphics", "9042a9de-23dc-4a38-96fb-7aded080516a"},
    {"console-out", "d3b36f2c-d551-11d4-9a46-0090273fc14d"},
    {"edid-active", "bd8c1056-9f36-44ec-92a8-a6337f817986"},
    {"edid-discovered", "1c0c34f6-d380-41fa-a049-8ad06c1a66aa"},
    {"tcg2", "607f766c-7455-42be-930b-e4d76db2720f"},
    {"cc", "96751a3d-72f4-41a6-a794-ed5d0e67ae6b"},
    {"rng", "3152bca5-eade-433d-862e-c01cdc291f44"},
    {"raw", "e43176d7-b6e8-4827-b784-7ffdc4b68561"},
    {"pci", "4cf5b200-68b8-4ca5-9eec-b23e3f50029a"},
    {"global", "8be4df61-93ca-11d2-aa0d-00e098032b8c"},
    {"shim", "605dab50-e046-4300-abb6-3dd810dd8b23"},
    {"device-tree", "b1b621d5-f19c-41a5-830b-d9152c69aae0"},
    {"rt-properties", "eb66918a-7eef-402a-842e-931d21c38ae9"},
    {"tcg2-final-events", "1e2ed096-30e2-4254-bd89-863bbef82325"},
    {"cc-final-events", "dd4a4648-2de7-4665-964d-21d9ef5fb446"},
    {"memory-map", "800f683f-d08b-423a-a293-965c3c6fe2b4"},
    {"memreserve", "888eb0c6-8ede-4ff5-a8f0-9aee5cb977c2"},
    {"initrd", "5568e427-68fc-4f3d-ac74-ca555231cc68"},
    {"framebuffer", "e03fc20a-85dc-406e-b90e-4ab502371d95"},
    {"event-log", "b7799cb0-eca2-4943-9667-1fae07b747fa"},
    {"seed", "1ce1e5bc-7ceb-42f2-81e5-8aadf180f57b"},
};

bytes reversed(std::string_view data) { return {data.rbegin(), data.rend()}; }

// Between the order of a GUID's spelling and its order in memory, either way.
bytes swap_guid_fields(std::string_view guid) {
  // The first three fields, of 4, 2 and 2 bytes, are little-endian in memory, and the last 8 bytes
  // keep their order: 5b1b31a1-9562-11d2 starts as a1 31 1b 5b 62 95 d2 11. Fewer than 8 bytes
  // throw std::out_of_range.
  return reversed(guid.substr(0, 4)) + reversed(guid.substr(4, 2)) + reversed(guid.substr(6, 2)) +
         bytes(guid.substr(8));
}

std::string guid_text(std::string_view guid) {
  std::string text = to_hex(swap_guid_fields(guid));
  // Each position counts the dashes already put in, so the order must stay ascending.
  for (const size_t dash : {8, 13, 18, 23}) text.insert(dash, "-");
  return text;
}

}  // namespace

std::string printed(const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  // Cuts text beyond 1023 characters without reporting it.
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

bytes from_hex(std::string_view digits) {
  bytes data;
  std::string pair;
  for (const char digit : digits) {
    // Skips whatever is not a hexadecimal digit, so the dashes of a GUID may stay. An odd digit at
    // the end is dropped.
    if (std::isxdigit(digit) != 0) pair += digit;
    if (pair.size() < 2) continue;
    data += static_cast<char>(std::stoi(pair, nullptr, 16));
    pair.clear();
  }
  return data;
}

std::string to_hex(std::string_view data) {
  std::string digits;
  for (const uint8_t byte : data) {
    digits += {"0123456789abcdef"[byte / 16], "0123456789abcdef"[byte % 16]};
  }
  return digits;
}

bytes little_endian(uint64_t value, size_t width) {
  bytes data;
  // Lowest byte first: 0x1234 in 2 bytes becomes 34 12, and higher bytes that do not fit are
  // dropped.
  for (; width > 0; --width, value >>= 8) data += static_cast<char>(value);
  return data;
}

bytes big_endian(uint64_t value, size_t width) { return reversed(little_endian(value, width)); }

uint64_t read_little_endian(std::string_view data, size_t offset, size_t width) {
  if (offset + width > data.size()) throw std::out_of_range("a field lies beyond its record");
  return read_big_endian(reversed(data.substr(offset, width)));
}

uint64_t read_big_endian(std::string_view data) {
  uint64_t value = 0;
  // Beyond eight bytes the first ones are shifted out; no bytes give 0.
  for (const uint8_t byte : data) value = value << 8 | byte;
  return value;
}

bytes utf16(std::u16string_view text) {
  bytes data;
  for (const char16_t unit : text) data += little_endian(unit, 2);
  return data;
}

bytes utf16(std::string_view ascii) { return utf16(std::u16string(ascii.begin(), ascii.end())); }

bytes noise(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  bytes data(size, '\0');
  // The standard fixes this generator's sequence, so a seed gives the same bytes with every
  // library.
  for (char& byte : data) byte = static_cast<char>(generator());
  return data;
}

std::string guid_name(std::string_view guid) {
  const std::string text = guid_text(guid);
  const auto* known = std::ranges::find(known_guids, text, &named_guid::text);
  return known != std::end(known_guids) ? std::string(known->name) : text;
}

bytes guid_named(std::string_view name) {
  const auto* known = std::ranges::find(known_guids, name, &named_guid::name);
  // A name that the table lacks is read as a GUID's spelling, and throws if it holds fewer than 16
  // hexadecimal digits.
  return swap_guid_fields(from_hex(known != std::end(known_guids) ? known->text : name));
}
