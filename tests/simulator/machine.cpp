// The host's forms of the two things that only a real image has: its instructions and its payload.
#include "boot/processor.h"
#include "image/payload.h"
#include "tests/simulator/firmware.h"

// Stands in for the processor and the embedded payload, with values taken from the current
// simulated_firmware. Cache maintenance and barriers do nothing but append their text to
// `instructions`, where a test can check their order. Entering the kernel becomes an exception
// that ends the boot.
uint64_t read_ctr_el0() { return the_firmware().ctr_el0; }

uint64_t read_clidr_el1() {
  the_firmware().instructions.emplace_back("mrs clidr_el1");
  return the_firmware().clidr_el1;
}

void dc_civac(uint64_t address) {
  the_firmware().instructions.push_back(printed("dc civac %#lx", address));
}
void ic_ialluis() { the_firmware().instructions.emplace_back("ic ialluis"); }
void dsb_ish() { the_firmware().instructions.emplace_back("dsb ish"); }
void isb() { the_firmware().instructions.emplace_back("isb"); }

// Caught by simulated_firmware::boot.
void branch_with_link(uint64_t entry, uint64_t x0, uint64_t x1, uint64_t x2, uint64_t x3) {
  // An early entry is noted as a breach, but the throw still follows, so boot() reports the kernel
  // either way.
  the_firmware().require(the_firmware().exited, "the kernel is entered after the exit");
  throw kernel_entry{entry, {x0, x1, x2, x3}};
}

span<const uint8_t> payload_frame() {
  const bytes& payload = the_firmware().payload;
  // Borrows the payload, so set_kernel must not run while the span is in use.
  return {reinterpret_cast<const uint8_t*>(payload.data()), payload.size()};
}

uint32_t decompressed_size_word() { return the_firmware().kernel_memory_size; }
uint32_t kernel_code_size() { return the_firmware().kernel_code_size; }
