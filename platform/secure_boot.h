// Whether UEFI Secure Boot is in force.
#pragma once

#include <stdint.h>

enum secure_boot_mode : uint8_t {
  secure_boot_undetermined = 1,
  secure_boot_disabled = 2,
  secure_boot_enabled = 3,
};

secure_boot_mode query_secure_boot_mode();
