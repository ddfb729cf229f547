/*
 * Judges the end of a simulated boot by elimination. It starts from the breaches already noted and
 * from a list of what is still held, crosses off what may rightly remain, and reports the rest as
 * left behind. When a kernel was entered, its image, registers, published memory map and tree are
 * checked as well.
 */
#include "tests/simulator/verdict.h"

#include <algorithm>

#include "support/address.h"
#include "tests/simulator/samples.h"

namespace {

// Removes a single line even if several match, so two allowed holdings of one kind need two calls.
bool take(lines& held, const std::string& prefix) {
  const auto found =
      std::ranges::find_if(held, [&](const std::string& line) { return line.starts_with(prefix); });
  if (found == held.end()) return false;
  held.erase(found);
  return true;
}

// These outlive a failed hand-off too, and the memory map does once the exit has been tried.
void take_lasting_tables(const simulated_firmware& firmware, lines& held) {
  take(held, "table event-log 9");
  take(held, "table seed 9");
  take(held, "table memreserve 2");
  if (take(held, "table initrd 2")) {
    // The length sits at offset 8 of the table. The pages are expected in units of 64 KiB, so a
    // length of 0x10001 calls for 0x20000 bytes.
    const uint64_t length = read_little_endian(firmware.table("initrd").value_or(""), 8, 8);
    if (!take(held, printed("pages 2 %#lx", (length + 0xffff) & ~0xffffUL))) {
      held.emplace_back("an initrd table without its pages");
    }
  }
  if (!firmware.calls_starting_with({"ExitBootServices"}).empty()) take(held, "table memory-map 9");
}

void take_what_the_kernel_inherits(const simulated_firmware& firmware, lines& held) {
  take(held, "table framebuffer 9");
  take(held, "pages 1 ");          // The kernel.
  // Must come before the general "pages 2 " below, which could otherwise cross off the tree in
  // place of the file named by "dtb=".
  take(held, "pages 2 0x200000");  // The tree.
  take(held, "pool 2 ");           // The command line.
  // One more pool buffer is allowed when the remap was the last call made.
  if (firmware.calls.back().starts_with("SetVirtualAddressMap")) take(held, "pool 2 ");
  const bytes options(firmware.load_options.begin(), firmware.load_options.end());
  if (options.find(utf16("dtb=")) != bytes::npos) take(held, "pages 2 ");
}

void check_entry(const simulated_firmware& firmware, const kernel_entry& entry, const bytes& kernel,
                 lines& faults) {
  if (bytes_at(entry.address, kernel.size()) != kernel) {
    faults.emplace_back("the kernel is damaged");
  }
  if ((entry.x[1] | entry.x[2] | entry.x[3]) != 0) faults.emplace_back("x1 to x3 are not zero");
  const bytes map = firmware.table("memory-map").value_or(bytes(40, '\0'));
  if (read_little_endian(map, 24, 8) != firmware.map_key) {
    faults.emplace_back("the published map is not the final one");
  }
  // Device tree cells are big-endian, so the size is converted to 4 such bytes. A missing property
  // compares unequal and is reported too.
  if (tree_property(pointer_at(entry.x[0]), "/chosen", "kelvo,uefi-mmap-size") !=
      big_endian(read_little_endian(map, 0, 8), 4)) {
    faults.emplace_back("the tree does not describe the published map");
  }
}

}  // namespace

lines faults_of(const simulated_firmware& firmware, const boot_outcome& outcome,
                const bytes& kernel) {
  lines faults = firmware.breaches;
  lines held = firmware.holdings();
  take_lasting_tables(firmware, held);
  if (outcome.kernel) {
    check_entry(firmware, *outcome.kernel, kernel, faults);
    take_what_the_kernel_inherits(firmware, held);
  } else if (outcome.status >> 63 == 0) {
    // EFI error codes have the top bit set; success or a mere warning without a started kernel is
    // a fault.
    faults.emplace_back("the loader came back without an error");
  }
  for (const std::string& line : held) faults.push_back("left behind: " + line);
  return faults;
}
