/*
 * Wraps single AArch64 instructions, and a call to a bare address, in plain functions.
 */
#include "boot/processor.h"

#include "support/address.h"

uint64_t read_ctr_el0() { return __builtin_arm_rsr64("ctr_el0"); }
uint64_t read_clidr_el1() { return __builtin_arm_rsr64("clidr_el1"); }

// Here and below, the "memory" clobber stops the compiler from moving memory accesses across the
// instruction.
void dc_civac(uint64_t address) { asm volatile("dc civac, %0" : : "r"(address) : "memory"); }
void ic_ialluis() { asm volatile("ic ialluis" : : : "memory"); }
void dsb_ish() { asm volatile("dsb ish" : : : "memory"); }
void isb() { asm volatile("isb" : : : "memory"); }

void branch_with_link(uint64_t entry, uint64_t x0, uint64_t x1, uint64_t x2, uint64_t x3) {
  pointer_at<void(uint64_t, uint64_t, uint64_t, uint64_t)>(entry)(x0, x1, x2, x3);
}
