#include "tests/firmware/booted_machine.h"

#include <iostream>
#include <sstream>

namespace {

machine_setup with_image(machine_setup setup) {
  if (setup.image.empty()) setup.image = read_whole_file(BUILD_FOLDER "/tests/guest/probe.efi");
  return setup;
}

}  // namespace

booted_machine::booted_machine(const machine_setup& setup,
                               const std::function<void(virtual_machine&)>& interact)
    : virtual_machine(with_image(setup)) {
  if (interact) interact(*this);
  await_power_off();
  try {
    tree = number_after(console().find("probe x0") != std::string::npos ? "probe x0" : "x0 to x3");
    write_whole_file(folder / "tree", read(tree, read_big_endian(read(tree + 4, 4))));
    system_table = chosen_number("kelvo,uefi-system-table", 8);
  } catch (const std::exception& problem) {
    // No destructor runs after a failed constructor, so the console travels with the failure.
    throw std::runtime_error(problem.what() + ("\nThe console:\n" + console()));
  }
}

booted_machine::~booted_machine() {
  if (testing::Test::HasFailure() || std::uncaught_exceptions() > 0) {
    std::cout << "The console:\n" << console() << '\n';
  }
}

std::optional<bytes> booted_machine::property(const std::string& node,
                                              const std::string& name) const {
  const command_result result = try_to_run({"fdtget", "-t", "bu", folder / "tree", node, name});
  if (result.output.find("FDT_ERR_NOTFOUND") != std::string::npos) return std::nullopt;
  EXPECT_EQ(result.exit_code, 0) << result.output;
  bytes value;
  std::istringstream numbers(result.output);
  for (int byte = 0; numbers >> byte;) value += static_cast<char>(byte);
  return value;
}

uint64_t booted_machine::chosen_number(const std::string& name, size_t width) const {
  const bytes value = property("/chosen", name).value_or("");
  EXPECT_EQ(value.size(), width) << name;
  return read_big_endian(value);
}

uint64_t booted_machine::table(const std::string& name) const {
  const uint64_t entries = read_word(system_table + 0x70);
  for (uint64_t i = 0; i < read_word(system_table + 0x68); ++i) {
    if (read(entries + 24 * i, 16) == guid_named(name)) return read_word(entries + 24 * i + 16);
  }
  return 0;
}

std::vector<map_region> booted_machine::memory_map() const {
  const bytes map =
      read(chosen_number("kelvo,uefi-mmap-start", 8), chosen_number("kelvo,uefi-mmap-size", 4));
  const uint64_t stride = chosen_number("kelvo,uefi-mmap-desc-size", 4);
  std::vector<map_region> regions;
  for (size_t at = 0; at < map.size(); at += stride) {
    const auto field = [&](size_t offset) { return read_little_endian(map, at + offset, 8); };
    regions.push_back({static_cast<uint32_t>(field(0)), field(8), field(16), field(24) * 0x1000,
                       field(32) >> 63 != 0});
  }
  return regions;
}

uint32_t booted_machine::memory_type(uint64_t start, uint64_t size) const {
  for (const map_region& region : memory_map()) {
    if (start >= region.start && start + size <= region.start + region.size) return region.type;
  }
  throw std::runtime_error(printed("no region holds %#lx bytes at %#lx", size, start));
}

bytes compiled_tree(const std::string& source) {
  const scratch_folder folder;
  write_whole_file(folder / "source", "/dts-v1/; " + source);
  run({"dtc", "-I", "dts", "-O", "dtb", "-o", "tree", "source"}, folder.location);
  return read_whole_file(folder / "tree");
}
