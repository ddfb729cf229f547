// The kernel of the firmware tests. It prints what only code on the machine can see, as lines of
// "probe NAME HEX"; the tests read everything else from the machine's memory. Words on its command
// line ask for more: "probe-pcr", "probe-variable" and "probe-bridge".
#include "demo/board.h"
#include "kernel_tables.h"
#include "support/firmware.h"
#include "support/text.h"

namespace {

// The TPM's FIFO interface, locality 0, on the board's platform bus.
constexpr uint64_t tpm_access = 0x0c000000;
constexpr uint64_t tpm_status = 0x0c000018;
constexpr uint64_t tpm_fifo = 0x0c000024;
constexpr uint8_t tpm_request_use = 0x02;
constexpr uint8_t tpm_command_ready = 0x40;
constexpr uint8_t tpm_go = 0x20;
constexpr uint8_t tpm_data_available = 0x10;

// The command register of the PCI function 00:08.0.
constexpr uint64_t bridge_command = 0x4010000000 + (8 << 15) + 4;

volatile uint8_t& tpm(uint64_t address) { return *pointer_at<volatile uint8_t>(address); }

void await_tpm(uint8_t status) {
  while ((tpm(tpm_status) & status) == 0) continue;
}

void report(const char* name, uint64_t value) { print("probe %s %lx\n", name, value); }

void report_pcr_9() {
  static constexpr uint8_t pcr_read[] = {
      0x80, 0x01, 0, 0, 0,    20,   0, 0,    0x01, 0x7e,  // TPM2_PCR_Read, 20 bytes
      0,    0,    0, 1, 0x00, 0x0b, 3, 0x00, 0x02, 0x00,  // One selection: SHA-256, PCR 9
  };
  constexpr unsigned digest_offset = 30;
  tpm(tpm_access) = tpm_request_use;
  tpm(tpm_status) = tpm_command_ready;
  await_tpm(tpm_command_ready);
  for (const uint8_t byte : pcr_read) tpm(tpm_fifo) = byte;
  tpm(tpm_status) = tpm_go;
  await_tpm(tpm_data_available);

  print("probe pcr9 ");
  for (unsigned i = 0; i < digest_offset + 32; ++i) {
    const uint8_t byte = tpm(tpm_fifo);
    if (i >= digest_offset) print("%02x", byte);
  }
  print("\n");
}

EFI_STATUS look_for_seed_variable() {
  UINTN size = 0;
  return runtime_services().GetVariable(u"RandomSeed", &random_seed_table_guid, nullptr, &size,
                                        nullptr);
}

bool asked(const entry_state& entry, const char* word) {
  const auto* command_line = static_cast<const char*>(chosen_property(entry.tree(), "bootargs"));
  return command_line != nullptr && find_substring(command_line, word) != nullptr;
}

}  // namespace

void kernel_main(const entry_state& entry) {
  print("\n");
  for (int i = 0; i < 4; ++i) print("probe x%d %lx\n", i, entry.x[i]);
  report("base", entry.base);
  report("sctlr", __builtin_arm_rsr64("sctlr_el1"));
  report("tcr", __builtin_arm_rsr64("tcr_el1"));
  report("ttbr0", __builtin_arm_rsr64("ttbr0_el1"));
  if (asked(entry, "probe-pcr")) report_pcr_9();
  if (asked(entry, "probe-variable")) report("variable", look_for_seed_variable());
  if (asked(entry, "probe-bridge")) {
    report("bridge", *pointer_at<volatile uint16_t>(bridge_command));
  }
}
