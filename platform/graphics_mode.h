// Carrying out requested_graphics on one graphics output.
#pragma once

#include "efi/graphics.h"

// Changes the mode at most once. A request that cannot be met leaves the mode in force.
void apply_graphics_request(EFI_GRAPHICS_OUTPUT_PROTOCOL& output);
