#include "support/firmware.h"

EFI_SYSTEM_TABLE* firmware_system_table;
