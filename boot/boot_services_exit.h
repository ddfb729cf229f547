// The one way out of boot services.
#pragma once

#include "efi/types.h"
#include "kernel_tables.h"

// Runs between each read of the final map and ExitBootServices. It must not allocate, free or
// print: any of those can change the map. A failure aborts the exit.
using exit_map_callback = EFI_STATUS (*)(memory_map_snapshot& snapshot, void* context);

// Publishes the final memory map and leaves boot services. Prints nothing of its own.
//
// After success only runtime services may be called. Once ExitBootServices has been tried the map
// stays published, also after a failure.
EFI_STATUS leave_boot_services(EFI_HANDLE image_handle, void* context, exit_map_callback callback);
