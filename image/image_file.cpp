#include "image/image_file.h"

#include <algorithm>
#include <cstring>

#include "image/headers.h"
#include "image/layout.h"
#include "support/address.h"
#include "support/arithmetic.h"

// The frame lies between the loader's code and its data, so its size moves the data. The code
// reaches data in two steps, ADRP for the 4 KiB page and then an offset within it. Moving the data
// by whole pages therefore changes nothing but the ADRP instructions, and needs no linker. The
// frame ends at the trailer, and the slack before it stays zero.

namespace {

constexpr uint32_t page_size = 0x1000;
constexpr uint32_t instruction_size = 4;

// ADRP holds a signed count of pages in 21 bits: the low 2 at bit 29, the high 19 at bit 5.
constexpr uint32_t adrp_opcode_mask = 0x9f000000;
constexpr uint32_t adrp_opcode = 0x90000000;
constexpr uint32_t adrp_distance_mask = 0x60ffffe0;

bool is_adrp(uint32_t instruction) { return (instruction & adrp_opcode_mask) == adrp_opcode; }

int32_t adrp_distance(uint32_t instruction) {
  const uint32_t field = (instruction >> 5 & 0x7ffff) << 2 | (instruction >> 29 & 3);
  return static_cast<int32_t>(field << 11) >> 11;
}

uint32_t with_adrp_distance(uint32_t instruction, uint32_t pages) {
  return (instruction & ~adrp_distance_mask) | (pages & 3) << 29 | (pages >> 2 & 0x7ffff) << 5;
}

template <typename T>
void write_at(std::vector<uint8_t>& image, uint32_t offset, const T& value) {
  std::memcpy(&image[offset], &value, sizeof value);
}

// Code and data share no page, so the page alone tells which of the two an ADRP means.
void retarget_data_references(std::vector<uint8_t>& image, const loader_landmarks& linked,
                              uint32_t gap) {
  for (uint32_t offset = text_start; offset < linked.code_end; offset += instruction_size) {
    const auto instruction = read_unaligned<uint32_t>(&image[offset]);
    if (!is_adrp(instruction)) continue;
    const uint32_t target_page = offset / page_size + adrp_distance(instruction);
    if (target_page < linked.trailer / page_size) continue;
    write_at(image, offset,
             with_adrp_distance(instruction, adrp_distance(instruction) + gap / page_size));
  }
}

image_headers headers_for(uint32_t entry, uint32_t payload_offset, uint32_t payload_size,
                          uint32_t data_start) {
  const uint32_t text_size = data_start - text_start;
  return {
      .container = {.payload_offset = payload_offset, .payload_size = payload_size},
      .coff = {},
      .optional = {.SizeOfCode = text_size,
                   .AddressOfEntryPoint = entry,
                   .SizeOfImage = data_start + data_size_in_memory},
      .text = {.Name = ".text",
               .VirtualSize = text_size,
               .VirtualAddress = text_start,
               .SizeOfRawData = text_size,
               .PointerToRawData = text_start,
               .Characteristics = section_code_execute_read},
      .data = {.Name = ".data",
               .VirtualSize = data_size_in_memory,
               .VirtualAddress = data_start,
               .SizeOfRawData = data_size_in_file,
               .PointerToRawData = data_start,
               .Characteristics = section_data_read_write},
  };
}

}  // namespace

std::vector<uint8_t> build_image_file(std::span<const uint8_t> loader,
                                      const kernel_payload& kernel) {
  const auto linked = read_unaligned<loader_landmarks>(loader.data());
  const uint64_t room = linked.trailer - linked.code_end;
  const uint64_t wide_gap =
      align_up(kernel.frame.size() - min(room, kernel.frame.size()), page_size);
  if (linked.data + wide_gap + data_size_in_memory > UINT32_MAX) return {};

  const auto gap = static_cast<uint32_t>(wide_gap);
  const auto payload_size = static_cast<uint32_t>(kernel.frame.size());
  const uint32_t trailer = linked.trailer + gap;
  const uint32_t data_start = linked.data + gap;

  std::vector<uint8_t> image(size_t{data_start} + data_size_in_file);
  std::ranges::copy(loader.first(linked.code_end), image.begin());
  std::ranges::copy(kernel.frame, &image[trailer - payload_size]);
  std::ranges::copy(loader.subspan(linked.trailer), &image[trailer]);
  retarget_data_references(image, linked, gap);
  write_at(image, trailer, payload_trailer{kernel.memory_size, payload_size, kernel.code_size});
  write_at(image, 0, headers_for(linked.entry, trailer - payload_size, payload_size, data_start));
  return image;
}
