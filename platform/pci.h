// Stopping PCI devices from mastering the bus before the kernel has set up its own protection.
#pragma once

// Disconnects the drivers of the functions behind bridges, then clears Bus Master Enable on every
// bridge. Each function is treated by itself, and nothing is ever undone.
void quiesce_pci_dma();
