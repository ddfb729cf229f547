// The switches that the command line sets and the rest of the boot reads. All start at zero. Once
// the command line is parsed, a switch only ever changes from false to true.
#pragma once

#include <stdint.h>

namespace boot_options {

extern bool kaslr_disabled;         // "nokaslr", or no random value could be drawn.
extern bool soft_reserve_ignored;   // "efi=nosoftreserve"
extern bool initrd_disabled;        // "noinitrd"
extern bool skip_virtual_map;       // "efi=novamap", or the machine needs no remap.
extern bool early_pci_dma_disable;  // "efi=disable_early_pci_dma"

// Recorded, but nothing in the loader acts on them.
extern int32_t memory_encryption_mode;  // "mem_encrypt": 1 for "on", -1 for "off".
extern bool no_chunk_requested;         // "efi=nochunk"

}  // namespace boot_options

// Whether the allocators keep out of memory that is marked EFI_MEMORY_SP.
bool soft_reserve_honoured();
