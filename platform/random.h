// Randomness from the firmware, for the loader's own use and for the kernel's.
#pragma once

#include "efi/types.h"

// EFI_NOT_FOUND means that the firmware has no generator. Prints nothing.
EFI_STATUS efi_get_random_bytes(uint64_t size, void* buffer);

// Publishes a random_seed_table with 32 bytes from the generator, the variable "RandomSeed" and the
// table of an earlier loader, as far as each is there. A seed is handed on at most once: the
// variable is deleted, and the earlier table is wiped and freed. The new table is never freed.
EFI_STATUS publish_random_seed();
