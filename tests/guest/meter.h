// The parent application's instruments. The loader itself carries none.
#pragma once

#include "efi/loaded_image.h"
#include "support/file_loader.h"

// Prints the address of the meter_readings.
void announce_readings();

// Releases the file's pages.
EFI_STATUS time_bare_decompression(const file_load_result& image_file);

// Puts counting functions in the place of the firmware's four allocation services.
void watch_allocations();

void note_start_of(const EFI_LOADED_IMAGE_PROTOCOL& image);
