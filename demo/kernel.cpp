// The demo kernel: reports what the loader handed it, and draws on the display if there is one.
#include <libfdt.h>

#include "demo/board.h"
#include "demo/colour_bars.h"
#include "kernel_tables.h"
#include "support/configuration_table.h"
#include "support/memory_map.h"

namespace {

// The describe overloads finish the line that report_table begins, so each has to print its own
// newline. This one takes a mutable reference, which is why report_table does not cast to a const
// type.
void describe(memory_map_snapshot& map) {
  uint64_t free_pages = 0;
  for (const EFI_MEMORY_DESCRIPTOR& region : descriptors_of(map)) {
    // Only memory already marked as conventional counts; regions left by the boot services are not
    // included.
    if (region.Type == EfiConventionalMemory) free_pages += region.NumberOfPages;
  }
  // The product is formed before the shift, and the result is rounded down: 300 pages are 1228800
  // bytes, shown as 1 MiB.
  print("%lu regions, %lu MiB free\n", map.memory_map_size / map.descriptor_size,
        free_pages * EFI_PAGE_SIZE >> 20);
}

void describe(const initrd_table& initrd) {
  print("%lu bytes at %#lx\n", initrd.length, initrd.address);
}

void describe(const tpm_event_log_table& log) {
  print("%u bytes in format %u\n", log.log_length, log.log_format);
}

void describe(const random_seed_table& seed) { print("%u bytes\n", seed.seed_length); }

void describe(const memreserve_table& /*table*/) { print("present\n"); }

// Drawing comes first, so the line on the serial port appears once the picture is complete.
void describe(const framebuffer_info_table& screen) {
  draw_colour_bars(screen);
  print("%ux%u, %u bits a pixel, colour bars drawn\n", screen.width, screen.height,
        screen.bits_per_pixel);
}

// `Table` selects the describe overload at compile time. The cast is unchecked, so each call must
// pair the type with the GUID under which that very structure is published.
template <typename Table>
void report_table(const char* name, const EFI_GUID& guid) {
  // Printed before the lookup, so that a missing table still gets its line, ending in "none".
  print("  %-14s ", name);
  auto* table = static_cast<Table*>(find_configuration_table(guid));
  if (table != nullptr) {
    describe(*table);
  } else {
    print("none\n");
  }
}

// Reads from the device tree instead of the configuration tables. For the seed only its presence
// is reported, not its value.
void report_tree(const void* tree) {
  const auto* command_line = static_cast<const char*>(chosen_property(tree, "bootargs"));
  print("  device tree    %u bytes\n", fdt_totalsize(tree));
  print("  command line   %s\n", command_line != nullptr ? command_line : "none");
  print("  kaslr-seed     %s\n",
        chosen_property(tree, "kaslr-seed") != nullptr ? "present" : "none");
}

}  // namespace

void kernel_main(const entry_state& entry) {
  print("\nKelvo demo kernel at %#lx\n", entry.base);
  // x0 is shown in hexadecimal because it holds the device tree's address; the others are printed
  // as plain numbers.
  print("  x0 to x3       %#lx %lu %lu %lu\n", entry.x[0], entry.x[1], entry.x[2], entry.x[3]);
  report_tree(entry.tree());
  report_table<memory_map_snapshot>("memory map", memory_map_table_guid);
  report_table<memreserve_table>("memreserve", memreserve_table_guid);
  report_table<initrd_table>("initrd", KELVO_EFI_INITRD_MEDIA_GUID);
  report_table<tpm_event_log_table>("TPM event log", tpm_event_log_table_guid);
  report_table<random_seed_table>("random seed", random_seed_table_guid);
  report_table<framebuffer_info_table>("framebuffer", framebuffer_info_table_guid);
}
