#include "boot_options.h"

namespace boot_options {

bool kaslr_disabled;
bool soft_reserve_ignored;
bool initrd_disabled;
bool skip_virtual_map;
bool early_pci_dma_disable;
int32_t memory_encryption_mode;
bool no_chunk_requested;

}  // namespace boot_options

bool soft_reserve_honoured() { return !boot_options::soft_reserve_ignored; }
