// The headers at the start of the image file: the container header, which is also the DOS header,
// and the PE32+ headers. The default values are the ones that every image has.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "these records are written as they stand");

inline constexpr uint32_t section_alignment = 0x1000;
inline constexpr uint32_t text_start = 0x1000;
inline constexpr uint32_t data_size_in_file = 0x200;
inline constexpr uint32_t data_size_in_memory = 0x400;

struct container_header {
  char dos_signature[4] = "MZ";
  char image_type[4] = {'z', 'i', 'm', 'g'};
  uint32_t payload_offset = 0;
  uint32_t payload_size = 0;
  uint32_t reserved[2] = {};
  char compression_name[32] = "zstd";
  uint32_t image_magic = 0x818223cd;
  uint32_t pe_header_offset = 0x40;
};
static_assert(sizeof(container_header) == 0x40);

struct coff_file_header {
  uint16_t Machine = 0xaa64;
  uint16_t NumberOfSections = 2;
  uint32_t TimeDateStamp = 0;
  uint32_t PointerToSymbolTable = 0;
  uint32_t NumberOfSymbols = 0;
  uint16_t SizeOfOptionalHeader = 0xa0;
  // Executable, without line numbers or debug information. Relocations are not marked as stripped,
  // so the firmware loads the image anywhere, and finds nothing to fix up.
  uint16_t Characteristics = 0x0206;
};
static_assert(sizeof(coff_file_header) == 20);

struct pe_optional_header {
  uint16_t Magic = 0x020b;  // PE32+
  uint8_t MajorLinkerVersion = 0;
  uint8_t MinorLinkerVersion = 0;
  uint32_t SizeOfCode = 0;
  uint32_t SizeOfInitializedData = data_size_in_memory;
  uint32_t SizeOfUninitializedData = 0;
  uint32_t AddressOfEntryPoint = 0;
  uint32_t BaseOfCode = text_start;
  uint64_t ImageBase = 0;
  uint32_t SectionAlignment = section_alignment;
  uint32_t FileAlignment = 0x200;
  uint16_t MajorOperatingSystemVersion = 0;
  uint16_t MinorOperatingSystemVersion = 0;
  uint16_t MajorImageVersion = 3;
  uint16_t MinorImageVersion = 0;
  uint16_t MajorSubsystemVersion = 0;
  uint16_t MinorSubsystemVersion = 0;
  uint32_t Win32VersionValue = 0;
  uint32_t SizeOfImage = 0;
  uint32_t SizeOfHeaders = text_start;
  uint32_t CheckSum = 0;
  uint16_t Subsystem = 10;               // EFI application
  uint16_t DllCharacteristics = 0x0100;  // NX compatible
  uint64_t SizeOfStackReserve = 0;
  uint64_t SizeOfStackCommit = 0;
  uint64_t SizeOfHeapReserve = 0;
  uint64_t SizeOfHeapCommit = 0;
  uint32_t LoaderFlags = 0;
  uint32_t NumberOfRvaAndSizes = 6;
  uint64_t DataDirectory[6] = {};
};
static_assert(sizeof(pe_optional_header) == 0xa0);

inline constexpr uint32_t section_code_execute_read = 0x60000020;
inline constexpr uint32_t section_data_read_write = 0xc0000040;

struct pe_section_header {
  char Name[8] = {};
  uint32_t VirtualSize = 0;
  uint32_t VirtualAddress = 0;
  uint32_t SizeOfRawData = 0;
  uint32_t PointerToRawData = 0;
  uint32_t PointerToRelocations = 0;
  uint32_t PointerToLinenumbers = 0;
  uint16_t NumberOfRelocations = 0;
  uint16_t NumberOfLinenumbers = 0;
  uint32_t Characteristics = 0;
};
static_assert(sizeof(pe_section_header) == 40);

struct image_headers {
  container_header container;
  char pe_signature[4] = "PE";
  coff_file_header coff;
  pe_optional_header optional;
  pe_section_header text;
  pe_section_header data;
};
static_assert(offsetof(image_headers, optional) == 0x58);
static_assert(sizeof(image_headers) == 0x148);
