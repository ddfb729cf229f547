// Loading the files that an option names in the load options.
#pragma once

#include "efi/loaded_image.h"

// Pages that the holder frees with release_pages(size, address). Both are 0 when there are none.
struct file_load_result {
  EFI_PHYSICAL_ADDRESS address = 0;
  uint64_t size = 0;
};

// Loads one file for each occurrence of `option` (`option_size` bytes, no terminator), back to back
// into one block that ends below `soft_limit` if possible and below `hard_limit` in any case.
//
// EFI_NOT_READY, with zeros in both results, means that there was nothing to load. Any other
// failure is printed, leaves nothing allocated or open, and writes no result.
EFI_STATUS load_files_from_option(const EFI_LOADED_IMAGE_PROTOCOL& image, const CHAR16* option,
                                  uint64_t option_size, EFI_PHYSICAL_ADDRESS soft_limit,
                                  EFI_PHYSICAL_ADDRESS hard_limit, EFI_PHYSICAL_ADDRESS* address,
                                  uint64_t* size);
