// The configuration tables that the loader publishes and the kernel reads. These are formats, all
// little-endian; docs/hand-off.md explains them to a kernel author.
#pragma once

#include "efi/memory.h"
#include "efi/types.h"

inline constexpr EFI_GUID memory_map_table_guid = {
    0x800f683f, 0xd08b, 0x423a, {0xa2, 0x93, 0x96, 0x5c, 0x3c, 0x6f, 0xe2, 0xb4}};

// The firmware's memory map in one pool buffer, with room to spare.
struct memory_map_snapshot {
  uint64_t memory_map_size;  // Bytes of valid descriptors.
  uint64_t descriptor_size;
  uint32_t descriptor_version;
  uint32_t padding;  // Never written.
  uint64_t memory_map_key;
  uint64_t buffer_capacity;  // Bytes of room for descriptors.
  EFI_MEMORY_DESCRIPTOR descriptors[];
};
static_assert(offsetof(memory_map_snapshot, memory_map_key) == 24);
static_assert(offsetof(memory_map_snapshot, descriptors) == 40);

inline constexpr EFI_GUID memreserve_table_guid = {
    0x888eb0c6, 0x8ede, 0x4ff5, {0xa8, 0xf0, 0x9a, 0xee, 0x5c, 0xb9, 0x77, 0xc2}};

// An empty list of memory reservations. The kernel defines the fields.
struct memreserve_table {
  uint8_t zeros[16];
};

inline constexpr EFI_GUID KELVO_EFI_INITRD_MEDIA_GUID = {
    0x5568e427, 0x68fc, 0x4f3d, {0xac, 0x74, 0xca, 0x55, 0x52, 0x31, 0xcc, 0x68}};

struct initrd_table {
  EFI_PHYSICAL_ADDRESS address;
  uint64_t length;
};
static_assert(sizeof(initrd_table) == 16);

inline constexpr EFI_GUID random_seed_table_guid = {
    0x1ce1e5bc, 0x7ceb, 0x42f2, {0x81, 0xe5, 0x8a, 0xad, 0xf1, 0x80, 0xf5, 0x7b}};

struct random_seed_table {
  uint32_t seed_length;
  uint8_t seed_bytes[];
};
static_assert(sizeof(random_seed_table) == 4);

inline constexpr EFI_GUID tpm_event_log_table_guid = {
    0xb7799cb0, 0xeca2, 0x4943, {0x96, 0x67, 0x1f, 0xae, 0x07, 0xb7, 0x47, 0xfa}};

// The record's three bytes of padding come out as zeros behind the log.
struct tpm_event_log_table {
  uint32_t log_length;
  uint32_t final_events_length;  // Bytes of final events that existed when the log was copied.
  uint8_t log_format;
  uint8_t log_bytes[];
};
static_assert(offsetof(tpm_event_log_table, log_bytes) == 9);
static_assert(sizeof(tpm_event_log_table) == 12);

// Not a constant, because the image's format has it open the initialised data.
inline constinit EFI_GUID framebuffer_info_table_guid = {
    0xe03fc20a, 0x85dc, 0x406e, {0xb9, 0x0e, 0x4a, 0xb5, 0x02, 0x37, 0x1d, 0x95}};

inline constexpr uint8_t framebuffer_video_type_efi = 0x70;
inline constexpr uint32_t framebuffer_flag_filled = 1U << 0;
inline constexpr uint32_t framebuffer_flag_64_bit_base = 1U << 1;

// The place of one colour inside a pixel. A colour that the mode lacks is (0, 0).
struct colour_channel {
  uint8_t bits;
  uint8_t shift;
};

struct [[gnu::packed]] framebuffer_info_table {
  uint8_t zero_00[15];
  uint8_t video_type;
  uint8_t zero_10[2];
  uint16_t width;
  uint16_t height;
  uint16_t bits_per_pixel;
  uint32_t framebuffer_base_low;
  uint32_t framebuffer_size;
  uint8_t zero_20[4];
  uint16_t bytes_per_line;
  colour_channel red;
  colour_channel green;
  colour_channel blue;
  colour_channel reserved;
  uint8_t zero_2e[4];
  uint16_t page_count;
  uint8_t zero_34[2];
  uint32_t capability_flags;
  uint32_t framebuffer_base_high;
  uint8_t zero_3e[2];
};
static_assert(offsetof(framebuffer_info_table, bytes_per_line) == 0x24);
static_assert(offsetof(framebuffer_info_table, capability_flags) == 0x36);
static_assert(sizeof(framebuffer_info_table) == 64);
