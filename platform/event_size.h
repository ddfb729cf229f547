// The sizes of the events in a measurement log. The log is the firmware's, and is trusted to hold
// as many bytes as its events claim.
#pragma once

#include "efi/types.h"

uint64_t tcg_1_2_event_size(EFI_PHYSICAL_ADDRESS event);

// The digest sizes come from the header event at the start of `log`. Gives 0 when that header is
// invalid or the event does not agree with it.
uint64_t crypto_agile_event_size(EFI_PHYSICAL_ADDRESS event, EFI_PHYSICAL_ADDRESS log);
