// A machine whose kernel has run, and what that kernel was handed. Everything is read from the
// machine's memory by plain offsets or with outside tools, never through the loader's records.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/harness/virtual_machine.h"

using testing::HasSubstr;

// UEFI's memory types.
inline constexpr uint32_t loader_code = 1;
inline constexpr uint32_t loader_data = 2;
inline constexpr uint32_t acpi_reclaim = 9;

struct map_region {
  uint32_t type;
  uint64_t start;
  uint64_t virtual_start;
  uint64_t size;
  bool runtime;
};

struct booted_machine : virtual_machine {
  // An empty image stands for the probe kernel's. `interact` may use the console during the boot.
  explicit booted_machine(const machine_setup& setup,
                          const std::function<void(virtual_machine&)>& interact = {});
  // Shows the console if the test has failed.
  ~booted_machine();

  uint64_t probe(const std::string& name) const { return number_after("probe " + name); }

  std::optional<bytes> property(const std::string& node, const std::string& name) const;
  uint64_t chosen_number(const std::string& name, size_t width) const;

  // The address of a configuration table, or 0.
  uint64_t table(const std::string& name) const;
  std::vector<map_region> memory_map() const;
  // The memory type of a range that must lie within one region of the map.
  uint32_t memory_type(uint64_t start, uint64_t size) const;

  scratch_folder folder;  // Holds the kernel's device tree as "tree".
  uint64_t tree = 0;
  uint64_t system_table = 0;
};

bytes compiled_tree(const std::string& source);

// For the suites that run on more than one firmware.
struct on_firmware : testing::TestWithParam<firmware_kind> {};

inline std::string firmware_name(const testing::TestParamInfo<firmware_kind>& info) {
  return name_of(info.param);
}
inline void PrintTo(firmware_kind firmware, std::ostream* stream) { *stream << name_of(firmware); }

#define ON_EVERY_FIRMWARE(suite) \
  using suite = on_firmware;     \
  INSTANTIATE_TEST_SUITE_P(, suite, testing::ValuesIn(all_firmware), firmware_name)

#define ON_EDK2(suite)                                                                        \
  using suite = on_firmware;                                                                  \
  INSTANTIATE_TEST_SUITE_P(                                                                   \
      , suite, testing::Values(firmware_kind::edk2_2022, firmware_kind::edk2_2025_strict_nx), \
      firmware_name)
