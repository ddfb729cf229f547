#include "platform/framebuffer_table.h"

#include "platform/pixel_format.h"
#include "support/configuration_table.h"
#include "support/firmware.h"
#include "support/memory.h"

namespace {

EFI_PIXEL_BITMASK masks_of(const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& info) {
  switch (info.PixelFormat) {
    case PixelBitMask: return info.PixelInformation;
    case PixelRedGreenBlueReserved8BitPerColor: return {0x0000ff, 0x00ff00, 0xff0000, 0xff000000};
    default: return {0xff0000, 0x00ff00, 0x0000ff, 0xff000000};
  }
}

void describe_pixels(const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& info,
                     framebuffer_info_table& table) {
  const EFI_PIXEL_BITMASK masks = masks_of(info);
  table.red = channel_from_mask(masks.RedMask);
  table.green = channel_from_mask(masks.GreenMask);
  table.blue = channel_from_mask(masks.BlueMask);
  table.reserved = channel_from_mask(masks.ReservedMask);
  table.bits_per_pixel = table.red.bits + table.green.bits + table.blue.bits + table.reserved.bits;
  table.bytes_per_line = static_cast<uint16_t>(info.PixelsPerScanLine * table.bits_per_pixel / 8);
}

}  // namespace

framebuffer_info_table* create_framebuffer_info_table() {
  framebuffer_info_table* table = nullptr;
  if (allocate_pool(EfiACPIReclaimMemory, sizeof *table, table) != EFI_SUCCESS) return nullptr;
  fill_memory(table, 0, sizeof *table);
  if (install_or_free_table(framebuffer_info_table_guid, table) != EFI_SUCCESS) return nullptr;
  return table;
}

framebuffer_info_table* obtain_framebuffer_info_table() { return create_framebuffer_info_table(); }

void describe_framebuffer(const EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE& mode,
                          framebuffer_info_table& table) {
  table.video_type = framebuffer_video_type_efi;
  table.width = static_cast<uint16_t>(mode.Info->HorizontalResolution);
  table.height = static_cast<uint16_t>(mode.Info->VerticalResolution);
  table.framebuffer_base_low = static_cast<uint32_t>(mode.FrameBufferBase);
  table.framebuffer_base_high = static_cast<uint32_t>(mode.FrameBufferBase >> 32);
  if (table.framebuffer_base_high != 0) table.capability_flags |= framebuffer_flag_64_bit_base;
  table.page_count = 1;
  describe_pixels(*mode.Info, table);
  table.framebuffer_size = uint32_t{table.height} * table.bytes_per_line;
  table.capability_flags |= framebuffer_flag_filled;
}

void remove_framebuffer_info_table(framebuffer_info_table* table) {
  if (table != nullptr) discard_configuration_table(framebuffer_info_table_guid, table);
}
