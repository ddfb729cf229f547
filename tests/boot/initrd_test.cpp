#include "boot/initrd.h"

#include "boot_options.h"
#include "support/log.h"
#include "tests/simulator/fixture.h"

namespace {

struct initrd : simulated {
  // Offers both a provider and a file, which `options` may name.
  simulated_provider& offer(const std::string& options = "initrd=file") {
    restart();
    firmware.boot_volume().files["file"] = {"from the file"};
    firmware.set_load_options(utf16(options));
    return firmware.add_initrd_provider(provided);
  }

  EFI_STATUS prepare() { return prepare_initrd(&firmware.image, 0x40ffffff, 0x41ffffff, &table); }

  bytes published() {
    const bytes fields = firmware.table("initrd").value();
    EXPECT_EQ(fields, bytes_at(table, 16));
    return bytes_at(read_little_endian(fields, 0, 8), read_little_endian(fields, 8, 8));
  }

  void expect_failure(EFI_STATUS status, lines messages = {}) {
    EXPECT_EQ(prepare(), status);
    messages.push_back(printed("ERROR: Failed to load initrd: 0x%lx", status));
    EXPECT_EQ(firmware.console(), logged(messages));
    EXPECT_THAT(firmware.holdings(), IsEmpty());
  }

  const bytes provided = noise(0x10001);
  initrd_table* table = nullptr;
};

TEST_F(initrd, a_provider_comes_first_and_what_it_delivers_is_measured) {
  offer().size_left_behind = 100;
  firmware.add_tcg2();
  log_level_threshold = 10;
  ASSERT_EQ(prepare(), EFI_SUCCESS);
  EXPECT_EQ(published(), provided.substr(0, 100));
  EXPECT_EQ(firmware.measurements.at(0).data, published());
  EXPECT_EQ(table->address, 0x41fe0000);
  EXPECT_EQ(firmware.console(),
            logged({"Loaded initrd from KELVO_EFI_INITRD_MEDIA_GUID device path",
                    "Measured initrd data into PCR 9"}));
  EXPECT_THAT(firmware.holdings(), ElementsAre("pages 2 0x20000", "table initrd 2"));
}

TEST_F(initrd, files_stand_in_for_a_provider_or_its_pages_that_are_not_found) {
  for (const char* call : {"LocateDevicePath", "HandleProtocol", "AllocatePages"}) {
    offer();
    log_level_threshold = 10;
    firmware.fail(call, EFI_NOT_FOUND);
    ASSERT_EQ(prepare(), EFI_SUCCESS);
    EXPECT_EQ(published(), "from the file");
    EXPECT_EQ(table->address, 0x40ff0000);
    EXPECT_EQ(firmware.console(), logged({"Loaded initrd from command line option"}));
  }
}

TEST_F(initrd, having_none_is_a_success) {
  EXPECT_EQ(prepare_initrd(nullptr, 0, 0, &table), EFI_SUCCESS);
  EXPECT_EQ(prepare(), EFI_SUCCESS);
  EXPECT_EQ(firmware.console(), "");
  firmware.set_load_options(utf16("initrd=file"));
  firmware.fail("HandleProtocol file-system", EFI_UNSUPPORTED);
  EXPECT_EQ(prepare(), EFI_SUCCESS);

  offer();
  boot_options::initrd_disabled = true;
  EXPECT_EQ(prepare(), EFI_SUCCESS);
  EXPECT_THAT(firmware.calls, IsEmpty());
  EXPECT_EQ(table, nullptr);
}

TEST_F(initrd, an_offered_one_is_never_lost_in_silence) {
  offer("");
  firmware.fail("AllocatePages", EFI_NOT_FOUND);
  expect_failure(EFI_NOT_FOUND);
}

TEST_F(initrd, any_other_failure_ends_the_step_and_frees_exactly_what_was_allocated) {
  const struct {
    const char* failing;
    uint64_t size_left_behind;
    EFI_STATUS status;
  } cases[] = {
      {"LocateDevicePath", 1, EFI_DEVICE_ERROR},   {"LoadFile 0", 1, EFI_LOAD_ERROR},
      {"AllocatePages", 1, EFI_DEVICE_ERROR},      {"LoadFile 65537", 0, EFI_LOAD_ERROR},
      {"LoadFile 65537", 0x50000, EFI_LOAD_ERROR}, {"nothing", 0x10002, EFI_LOAD_ERROR},
      {"AllocatePool", 1, EFI_DEVICE_ERROR},       {"InstallTable", 1, EFI_DEVICE_ERROR},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.failing);
    offer().size_left_behind = row.size_left_behind;
    firmware.fail(row.failing);
    expect_failure(row.status);
  }
}

}  // namespace
