/*
 * Exercises the loading of files named in the load options, from finding the names in raw text to
 * placing the contents in memory. Most tests put files on simulated volumes, call load() from the
 * fixture, and compare the result with the recorded calls, the console output and the memory still
 * held. Failures are injected by call name, and restart() gives a case within a loop a fresh
 * firmware.
 */
#include "support/file_loader.h"

#include "tests/simulator/fixture.h"

namespace {

struct file_loader : simulated {
  EFI_STATUS load(const std::string& options, uint64_t soft_limit = UINT64_MAX,
                  uint64_t hard_limit = UINT64_MAX) {
    // The extra "x" is a single byte, so the options have an odd length as well as a misaligned
    // start.
    firmware.set_load_options(utf16(options) + "x", /*misaligned=*/true);
    // Starting from 1 shows whether the results were written: a failure leaves them, and finding
    // no data sets them to 0.
    address = size = 1;
    // The 14 is the length of the prefix in bytes, 7 characters of 2 bytes each.
    return load_files_from_option(firmware.image, u"initrd=", 14, soft_limit, hard_limit, &address,
                                  &size);
  }

  void add_file(const std::string& name, const simulated_file& file) {
    firmware.boot_volume().files[name] = file;
  }

  void expect_failure(const std::string& options, EFI_STATUS status, const lines& messages) {
    EXPECT_EQ(load(options), status);
    EXPECT_EQ(firmware.console(), logged(messages));
    EXPECT_THAT(firmware.holdings(), IsEmpty());
    EXPECT_EQ(address, 1);
    EXPECT_EQ(size, 1);
  }

  uint64_t address = 0;
  uint64_t size = 0;
};

TEST_F(file_loader, finds_names_anywhere_in_the_raw_text) {
  const std::string longest(255, 'n');
  // The option is found even inside a longer word, and its name ends at a space, a line feed or a
  // null, but not at a tab or a carriage return. Leading separators are dropped and slashes become
  // backslashes. A name stops at 255 characters, after which the search goes on at once.
  const std::pair<std::string, lines> cases[] = {
      {"", {}},
      {"quiet initrd=", {}},
      {"noinitrd=a\ninitrd=b\0initrd=c"s, {"a", "b", "c"}},
      {"initrd=\\/EFI/a\\b", {"EFI\\a\\b"}},
      {"initrd=a\tb\r c", {"a\tb\r"}},
      {"initrd= a initrd=//", {"", ""}},
      {"initrd=initrd=a", {"initrd=a"}},
      {"initrd=" + longest + "initrd=a", {longest, "a"}},
  };
  for (const auto& [options, names] : cases) {
    restart();
    lines opens;
    for (const std::string& name : names) {
      add_file(name, {});
      opens.push_back("Open " + name + ";");
    }
    // The files exist but are empty, so they are opened and neither read nor given memory.
    EXPECT_EQ(load(options), EFI_NOT_READY) << options;
    EXPECT_EQ(firmware.calls_starting_with({"Open ", "Read", "Allocate"}), opens);
    EXPECT_EQ(address | size, 0);
  }
}

TEST_F(file_loader, null_load_options_are_empty_and_null_results_are_refused) {
  firmware.image.LoadOptionsSize = 100;
  EXPECT_EQ(load_files_from_option(firmware.image, u"dtb=", 8, 0, 0, &address, &size),
            EFI_NOT_READY);
  EXPECT_EQ(load_files_from_option(firmware.image, u"dtb=", 8, 0, 0, nullptr, &size),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(load_files_from_option(firmware.image, u"dtb=", 8, 0, 0, &address, nullptr),
            EFI_INVALID_PARAMETER);
}

TEST_F(file_loader, lays_files_back_to_back_and_grows_only_across_a_granule) {
  add_file("a", {noise(10, 1)});
  add_file("b", {noise(0x10000 - 10, 2)});
  add_file("c", {noise(1, 3)});
  firmware.longest_read = 0x8000;
  ASSERT_EQ(load("initrd=a initrd=b initrd=c"), EFI_SUCCESS);
  EXPECT_TRUE(bytes_at(address, size) == noise(10, 1) + noise(0x10000 - 10, 2) + noise(1, 3));
  // Memory grows in units of 0x10000 bytes, or 16 pages, with 15 more requested for alignment: 16
  // + 15 = 31, later 32 + 15 = 47. File b fills the first unit exactly and needs no new memory;
  // the single byte of c does. With reads capped at 0x8000, b takes a second one for 65526 - 32768
  // = 32758 bytes.
  EXPECT_THAT(firmware.calls_starting_with({"AllocatePages", "Read"}),
              ElementsAre("AllocatePages 2 31 below 0xffffffffffff", "Read 10", "Read 65526",
                          "Read 32758", "AllocatePages 2 47 below 0xffffffffffff", "Read 1"));
  // The alignment pages and the first, smaller allocation have been given back.
  EXPECT_THAT(firmware.holdings(), ElementsAre("pages 2 0x20000"));
}

TEST_F(file_loader, passes_from_the_soft_limit_to_the_hard_one_only_for_lack_of_memory) {
  add_file("a", {"a"});
  EXPECT_EQ(load("initrd=a", 0x40ffffff, 0x41ffffff), EFI_SUCCESS);
  EXPECT_EQ(address, 0x40ff0000);
  // No free memory lies below this soft limit, so the hard limit decides.
  EXPECT_EQ(load("initrd=a", 0x3fffffff, 0x41ffffff), EFI_SUCCESS);
  EXPECT_EQ(address, 0x41ff0000);
  EXPECT_EQ(load("initrd=a", UINT64_MAX, 0x42ffffff), EFI_SUCCESS);
  EXPECT_EQ(address, 0x42ff0000);
  // A status other than a lack of memory is passed on without trying the hard limit.
  firmware.fail("AllocatePages", EFI_NOT_FOUND);
  EXPECT_EQ(load("initrd=a", 0x40ffffff, 0x41ffffff), EFI_NOT_FOUND);
}

TEST_F(file_loader, a_failure_on_a_later_file_is_printed_and_loses_the_earlier_ones) {
  const std::pair<const char*, const char*> cases[] = {
      {"HandleProtocol", "ERROR: Failed to handle fs_proto"},
      {"OpenVolume", "ERROR: Failed to open volume"},
      {"Open ", "ERROR: Failed to open file: x\\a"},
      {"GetInfo file-info 592", "ERROR: Failed to get file info"},
      {"AllocatePages", "ERROR: Failed to allocate memory for files"},
      {"Read", "ERROR: Failed to read file"},
  };
  for (const auto& [call, message] : cases) {
    restart();
    // Two files of 0x9000 bytes exceed one unit of 0x10000, so the second file needs an
    // AllocatePages call of its own that can fail.
    add_file("x\\a", {noise(0x9000)});
    firmware.fail(call, EFI_DEVICE_ERROR, 2);
    expect_failure("initrd=x/a initrd=x/a", EFI_DEVICE_ERROR, {message});
  }
}

TEST_F(file_loader, does_not_believe_a_damaged_file_size) {
  // Five bytes of content with a claimed size of 6: the read ends early, which is an error.
  add_file("a", {"short", 6});
  expect_failure("initrd=a", EFI_LOAD_ERROR, {"ERROR: Failed to read file"});
  // These sizes overflow once the 5 bytes of the first file are added or the sum is rounded up.
  // UINT64_MAX - 4 wraps to 0 in the addition; UINT64_MAX - 0xffff gives 0xffffffffffff0005, which
  // wraps when rounded to 0x10000.
  for (const uint64_t claimed : {UINT64_MAX, UINT64_MAX - 4, UINT64_MAX - 5, UINT64_MAX - 0xffff}) {
    restart();
    add_file("a", {"first"});
    add_file("b", {"second", claimed});
    expect_failure("initrd=a initrd=b", EFI_OUT_OF_RESOURCES,
                   {"ERROR: Failed to allocate memory for files"});
  }
}

TEST_F(file_loader, a_device_path_text_chooses_the_volume) {
  add_file("x\\a", {"boot "});
  firmware.add_volume().files["x\\a"] = {"second "};
  ASSERT_EQ(load("initrd=Volume(1)/x/a initrd=x/a"), EFI_SUCCESS);
  // The contents follow the order of the options, not that of the volumes. The text converter is
  // located once for both names.
  EXPECT_EQ(bytes_at(address, size), "second boot ");
  EXPECT_THAT(firmware.calls_starting_with({"LocateProtocol"}),
              ElementsAre("LocateProtocol path-from-text"));
  EXPECT_THAT(firmware.holdings(), ElementsAre("pages 2 0x10000"));
}

TEST_F(file_loader,
       a_volume_that_is_absent_gives_way_to_the_boot_volume_but_a_broken_one_does_not) {
  firmware.add_volume();
  add_file("a", {"boot"});
  firmware.fail("OpenVolume");
  expect_failure("initrd=Volume(1)/a", EFI_DEVICE_ERROR, {"ERROR: Failed to open volume"});
  // Just these two statuses count as an absent volume and lead to the boot volume; the device
  // error above ends the load.
  for (const EFI_STATUS status : {EFI_NOT_FOUND, EFI_UNSUPPORTED}) {
    firmware.fail("OpenVolume", status);
    ASSERT_EQ(load("initrd=Volume(1)/a"), EFI_SUCCESS);
    EXPECT_EQ(bytes_at(address, size), "boot");
  }
}

TEST_F(file_loader, refuses_a_node_that_is_no_sound_file_path) {
  // In turn: no file node at all, a wrong subtype, a length of 3 that is less than the 4-byte
  // header, and a length of 0x0204 = 4 + 512, whose 256 characters are one too many.
  const std::pair<bytes, const char*> cases[] = {
      {"", "(7f, ff)"},
      {from_hex("04 03 0400"), "(4, 3)"},
      {from_hex("04 04 0300"), "(4, 4)"},
      {from_hex("04 04 0402") + utf16(std::string(256, 'n')), "(4, 4)"},
  };
  for (const auto& [node, types] : cases) {
    restart();
    firmware.add_volume();
    firmware.forced_file_node = node;
    expect_failure("initrd=Volume(1)", EFI_LOAD_ERROR,
                   {"WARNING: Unexpected device path node type: "s + types});
  }
}

TEST_F(file_loader, ends_the_text_of_a_node_where_the_node_ends) {
  const std::string longest(255, 'n');
  // The length bounds the text, as a terminator need not be there. A length of 7 leaves one
  // character and half of another, which is dropped. 0x0202 is 4 + 510 for 255 characters without
  // a terminator, and in the last case the zeros end the name well before the node does.
  const std::pair<bytes, std::string> cases[] = {
      {from_hex("04 04 0400"), ""},
      {from_hex("04 04 0700") + utf16("a") + "b", "a"},
      {from_hex("04 04 0202") + utf16(longest), longest},
      {from_hex("04 04 0404") + utf16(longest) + bytes(514, '\0'), longest},
  };
  for (const auto& [node, name] : cases) {
    restart();
    firmware.add_volume().files[name] = {"found"};
    firmware.forced_file_node = node;
    EXPECT_EQ(load("initrd=Volume(1)"), EFI_SUCCESS) << name;
  }
}

}  // namespace
