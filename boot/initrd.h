// The initial RAM disk: from a LoadFile2 provider, or else from the files that "initrd=" names.
#pragma once

#include "efi/loaded_image.h"
#include "kernel_tables.h"

// Loads, measures and publishes the initrd; its pages and table are then never freed. Having no
// initrd to load is a success that leaves `*table` alone. A failure is printed and leaves nothing
// behind. `image` and `table` may be null; the limits are those of load_files_from_option.
EFI_STATUS prepare_initrd(const EFI_LOADED_IMAGE_PROTOCOL* image, EFI_PHYSICAL_ADDRESS soft_limit,
                          EFI_PHYSICAL_ADDRESS hard_limit, initrd_table** table);
