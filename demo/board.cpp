/*
 * Carries a kernel from its entry point to kernel_main, and gives it serial output and access to
 * /chosen. kernel_start receives the four registers, takes the system table's address from the
 * device tree, runs kernel_main and powers the machine off when that returns. Printing formats
 * into a stack buffer and then polls the serial port for each byte.
 */
#include "demo/board.h"

#include <libfdt.h>

#include "support/address.h"
#include "support/firmware.h"
#include "support/format.h"

namespace {

constexpr uint64_t uart_data = 0x09000000;
constexpr uint64_t uart_flags = 0x09000018;
constexpr uint32_t uart_transmit_full = 1U << 5;

constexpr uint64_t psci_system_off = 0x84000008;

void put_byte(char byte) {
  while ((*pointer_at<volatile uint32_t>(uart_flags) & uart_transmit_full) != 0) continue;
  *pointer_at<volatile uint32_t>(uart_data) = static_cast<uint8_t>(byte);
}

[[noreturn]] void power_off() {
  print("Powering off.\n");
  // Should the call return, the processor waits for an interrupt and tries again, so the function
  // never returns.
  for (;;) asm volatile("mov x0, %0; hvc #0; wfi" : : "r"(psci_system_off) : "x0");
}

// The support library reaches the system table for every copy and fill, so this comes first.
void find_system_table(const void* tree) {
  const auto* value = static_cast<const fdt64_t*>(chosen_property(tree, "kelvo,uefi-system-table"));
  // Device tree values are big-endian and property data is only sure to be 4-byte aligned;
  // fdt64_ld copes with both.
  firmware_system_table = pointer_at<EFI_SYSTEM_TABLE>(fdt64_ld(value));
}

}  // namespace

// The linker script puts this at the first byte.
extern "C" [[noreturn]] void kernel_start(uint64_t x0, uint64_t x1, uint64_t x2, uint64_t x3);

void kernel_start(uint64_t x0, uint64_t x1, uint64_t x2, uint64_t x3) {
  find_system_table(pointer_at(x0));
  kernel_main({.x = {x0, x1, x2, x3}, .base = reinterpret_cast<uintptr_t>(&kernel_start)});
  power_off();
}

const void* entry_state::tree() const { return pointer_at(x[0]); }

void print(const char* format, ...) {
  char text[2200];  // Enough for the longest command line.
  va_list arguments;
  va_start(arguments, format);
  format_to_buffer_va(text, sizeof text, format, arguments);
  va_end(arguments);
  for (const char* byte = text; *byte != '\0'; ++byte) {
    // A terminal needs the carriage return to start the next line at the left edge.
    if (*byte == '\n') put_byte('\r');
    put_byte(*byte);
  }
}

const void* chosen_property(const void* tree, const char* name) {
  // Without /chosen the offset is a negative error code, for which fdt_getprop returns null too.
  return fdt_getprop(tree, fdt_path_offset(tree, "/chosen"), name, nullptr);
}
