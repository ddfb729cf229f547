// The life of the framebuffer-information table. Whoever obtains it removes it again, unless it
// reaches the kernel.
#pragma once

#include "efi/graphics.h"
#include "kernel_tables.h"

// A zeroed table that is already installed, or null.
framebuffer_info_table* create_framebuffer_info_table();

// The boot sequence's way to its table.
framebuffer_info_table* obtain_framebuffer_info_table();

void describe_framebuffer(const EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE& mode,
                          framebuffer_info_table& table);

// Uninstalls and frees the table. Null does nothing.
void remove_framebuffer_info_table(framebuffer_info_table* table);
