// bench LIBRARY: packs 64 MiB of real AArch64 code behind a first page of our own, boots it on each
// firmware with QEMU counting instructions, and prints how the image measures up to its goals.
#include <cstdio>
#include <cstring>

#include "tests/guest/readings.h"
#include "tests/harness/virtual_machine.h"

namespace {

constexpr size_t first_page_size = 0x1000;
constexpr size_t library_size = size_t{64} << 20;
constexpr double instructions_per_tick = 16;  // At 62.5 MHz, with one instruction a nanosecond.

struct boot_figures {
  double whole;
  double bare;
  double peak_bytes;
};

double seconds_to_run(const command& words, const scratch_folder& folder) {
  const auto start = std::chrono::steady_clock::now();
  run(words, folder.location);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

meter_readings boot(firmware_kind firmware, const bytes& image, const std::string& script,
                    uint64_t& entry_tick) {
  virtual_machine machine({.firmware = firmware,
                           .image = image,
                           .script = script,
                           .rng = true,
                           .devices = {"-icount", "shift=0,sleep=off"}});
  machine.await_power_off();
  if (machine.console().find("failed") != std::string::npos) {
    throw std::runtime_error(machine.console());
  }
  entry_tick = machine.number_after("probe tick");
  meter_readings readings;
  std::memcpy(&readings,
              machine.read(machine.number_after("parent: readings"), sizeof readings).data(),
              sizeof readings);
  return readings;
}

// Watching the allocations costs instructions, so it gets a boot of its own.
boot_figures measure_boot(firmware_kind firmware, const bytes& image) {
  uint64_t entry_tick = 0;
  const meter_readings watched = boot(firmware, image, "watch\n", entry_tick);
  const meter_readings timed = boot(firmware, image, "unpack kelvo.efi\n", entry_tick);
  return {.whole = static_cast<double>(entry_tick - timed.start_tick) * instructions_per_tick,
          .bare = static_cast<double>(timed.bare_ticks) * instructions_per_tick,
          .peak_bytes = static_cast<double>(watched.peak_bytes)};
}

void print_row(const std::string& figure, const char* format, double value, double goal,
               const std::string& detail) {
  std::printf("%-40s %9s  %9s  %-6s  %s\n", figure.c_str(), printed(format, value).c_str(),
              printed(format, goal).c_str(), value <= goal ? "met" : "MISSED", detail.c_str());
  std::fflush(stdout);
}

bytes measure_packing(const bytes& kernel) {
  const scratch_folder folder;
  write_whole_file(folder / "kernel", kernel);
  const double ours = seconds_to_run({BUILD_FOLDER "/kelvo-mkimage", "--kernel", "kernel",
                                      "--code-size", "0x3850000", "--output", "image"},
                                     folder);
  const double reference = seconds_to_run({"zstd", "-q", "-19", "--long=27", "kernel"}, folder);
  bytes image = read_whole_file(folder / "image");
  const auto payload = static_cast<double>(read_little_endian(image, 12, 4));
  const auto reference_size = static_cast<double>(file_size(folder / "kernel.zst"));

  std::printf("%-40s %9s  %9s\n", "figure", "measured", "at most");
  print_row("image file less payload", "%.1f KiB",
            (static_cast<double>(image.size()) - payload) / 1024, 96, "");
  print_row("payload / zstd -19 --long=27", "%.4f", payload / reference_size, 1.01,
            printed("%.0f / %.0f bytes", payload, reference_size));
  print_row("packing time / zstd -19 --long=27", "%.2f", ours / reference, 1.2,
            printed("%.1f / %.1f s", ours, reference));
  return image;
}

}  // namespace

int main(int /*argc*/, char** argv) try {
  const bytes kernel =
      read_whole_file(BUILD_FOLDER "/tests/guest/stopwatch_kernel.bin").substr(0, first_page_size) +
      read_whole_file(argv[1]).substr(0, library_size);
  const bytes image = measure_packing(kernel);
  const auto size = static_cast<double>(kernel.size());
  for (const firmware_kind firmware : all_firmware) {
    const boot_figures boot = measure_boot(firmware, image);
    print_row("whole boot / bare, " + name_of(firmware), "%.4f", boot.whole / boot.bare, 1.01,
              printed("%.3f / %.3f instructions a byte", boot.whole / size, boot.bare / size));
    print_row("peak memory, " + name_of(firmware), "%.2f MiB", boot.peak_bytes / 0x100000, 2.5, "");
  }
  return 0;
} catch (const std::exception& problem) {
  std::fprintf(stderr, "bench: %s\n", problem.what());
  return 1;
}
