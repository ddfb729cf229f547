// The fixture for tests that go in through loader_entry.
#pragma once

#include "tests/simulator/fixture.h"
#include "tests/simulator/verdict.h"

struct whole_boot : simulated {
  whole_boot() { pack_kernel(); }

  void restart() {
    simulated::restart();
    pack_kernel();
  }

  void pack_kernel() { firmware.set_kernel(kernel, 0x23456, 0x10000); }

  boot_outcome boot(const std::string& options = "") {
    firmware.set_load_options(utf16(options));
    const boot_outcome outcome = firmware.boot();
    EXPECT_THAT(faults_of(firmware, outcome, kernel), IsEmpty()) << firmware.console();
    return outcome;
  }

  kernel_entry boot_to_kernel(const std::string& options = "") {
    return boot(options).kernel.value();
  }

  const bytes kernel = noise(0x1234);
};
