// Whether SetVirtualAddressMap is to be called. Both steps can only set skip_virtual_map, which is
// final after them.
#pragma once

#include "efi/types.h"

// Skips the remap unless SMBIOS names a processor whose firmware cannot do without. Never fails.
EFI_STATUS decide_runtime_remap();

// Skips it when the firmware says that it does not support the call.
void honour_runtime_properties();
