// Where the firmware enters the image, and where a reader should start.
//
// The loader runs on the firmware's one boot thread, on its stack, with its one-to-one page tables
// and with unaligned access enabled. The image has no relocations and no static constructors.
#pragma once

#include "efi/system_table.h"

// Returns only when the boot fails.
extern "C" EFI_STATUS loader_entry(EFI_HANDLE image_handle, EFI_SYSTEM_TABLE* system_table);
