// A whole boot from what outsiders control. An input is one byte of switches, the load options and
// the contents of the files "a" and "b", divided by the marker below.
#include <cstdio>
#include <cstdlib>

#include "tests/simulator/firmware.h"
#include "tests/simulator/samples.h"
#include "tests/simulator/verdict.h"

namespace {

constexpr std::string_view marker = "<FILE>";

enum input_switch : uint8_t {
  switch_misaligned = 1 << 0,
  switch_widened = 1 << 1,   // Each byte of the options becomes one UTF-16 unit.
  switch_overlong = 1 << 2,  // The options are repeated to beyond the longest command line.
  switch_second_volume = 1 << 3,
  switch_secure_boot = 1 << 4,
  switch_remap = 1 << 5,
};

bytes take_piece(std::string_view& input) {
  const size_t end = input.find(marker);
  const bytes piece(input.substr(0, end));
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + marker.size());
  return piece;
}

bytes load_options_from(bytes options, uint8_t switches) {
  if ((switches & switch_widened) != 0) options = utf16(options);
  while ((switches & switch_overlong) != 0 && !options.empty() && options.size() < 4200) {
    options += options;
  }
  return options;
}

void set_up(simulated_firmware& firmware, uint8_t switches, std::string_view input) {
  firmware.set_load_options(load_options_from(take_piece(input), switches),
                            (switches & switch_misaligned) != 0);
  for (const char* name : {"a", "b"}) firmware.boot_volume().files[name] = {take_piece(input)};
  firmware.add_rng();
  firmware.add_tcg2();
  firmware.add_display({graphics_mode(8, 6, 0), graphics_mode(9, 7, 2, {0xf800, 0x7e0, 0x1f, 0}),
                        graphics_mode(1, 1, 3)});
  firmware.add_pci_function(1, 0x0604, 7);
  if ((switches & switch_second_volume) != 0) {
    firmware.add_volume().files = firmware.boot_volume().files;
  }
  if ((switches & switch_secure_boot) != 0) firmware.variables["global:SecureBoot"] = {{1}};
  if ((switches & switch_remap) != 0) firmware.add_processor(0, "eMAG");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bytes kernel = "a kernel";
  simulated_firmware firmware;
  firmware.set_kernel(kernel, 0x10000, 0x10000);
  set_up(firmware, data[0], {reinterpret_cast<const char*>(data + 1), size - 1});

  const lines faults = faults_of(firmware, firmware.boot(), kernel);
  for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
  if (!faults.empty()) std::abort();
  return 0;
}
