// Finding the volume on which a named file lies.
#pragma once

#include "efi/file_system.h"
#include "efi/loaded_image.h"
#include "support/load_options.h"

// Null until a lookup succeeds, and never cleared.
extern EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL* device_path_from_text_cache;

// Opens the volume that `name` spells as a device path, and then replaces the name by the path
// within that volume. Any other name lies on the volume from which the image was loaded. Failures
// are printed. The caller closes `root`.
EFI_STATUS open_volume_of(const EFI_LOADED_IMAGE_PROTOCOL& image, file_name& name,
                          EFI_FILE_PROTOCOL*& root);
