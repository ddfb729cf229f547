// Measuring what the kernel is given into PCR 9, as tagged events.
#pragma once

#include "efi/types.h"

enum measurement_event : uint32_t {
  measurement_event_initrd = 0,
  measurement_event_load_options = 1,
};

// Goes through the TCG2 protocol, or failing that the confidential-computing one. With neither the
// result is EFI_UNSUPPORTED, in silence; any other failure prints a warning.
EFI_STATUS measure_into_pcr(EFI_PHYSICAL_ADDRESS data, uint64_t size, measurement_event event);
