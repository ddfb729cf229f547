// The few AArch64 instructions that C++ cannot express. The host tests implement these differently.
#pragma once

#include <stdint.h>

uint64_t read_ctr_el0();
uint64_t read_clidr_el1();

void dc_civac(uint64_t address);  // Clean and invalidate a data line, to the point of coherency.
void ic_ialluis();                // Invalidate all instruction caches, inner shareable.
void dsb_ish();
void isb();

// Branches to `entry` with the four values in x0 to x3.
void branch_with_link(uint64_t entry, uint64_t x0, uint64_t x1, uint64_t x2, uint64_t x3);
