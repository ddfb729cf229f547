// What must hold after any boot whatever, for the failure sweep and the fuzzer.
#pragma once

#include "tests/simulator/firmware.h"

// What is wrong with how a boot ended; nothing, for a sound one. `kernel` is what was packed.
lines faults_of(const simulated_firmware& firmware, const boot_outcome& outcome,
                const bytes& kernel);
