// Choosing a graphics output, setting its mode and describing it.
#pragma once

#include "efi/types.h"
#include "kernel_tables.h"

struct edid_block {
  uint8_t bytes[128];
};

// Succeeds once a usable output is found, whatever becomes of requested_graphics. Either argument
// may be null. The EDID comes out as zeros when the display offers no whole block.
EFI_STATUS configure_graphics_output(framebuffer_info_table* table, edid_block* edid);
