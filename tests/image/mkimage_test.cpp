/*
 * Runs the packing tool as a separate process in a scratch folder and judges it by its exit code,
 * its output and the files it leaves. The fixture writes a kernel there, words_with builds a
 * command line around it, and then either pack returns the finished image or expect_refusal
 * demands an error that leaves the folder as it was. The tests cover the image's layout,
 * independence from file names, special output files, bad input and the terminal display.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "tests/harness/process.h"

namespace {

using testing::HasSubstr;

constexpr char tool[] = BUILD_FOLDER "/kelvo-mkimage";

struct mkimage : testing::Test {
  // Both members are declared further down, but they are initialised before this body runs.
  mkimage() { write_whole_file(folder / "kernel", kernel); }

  // A later option overrides these.
  static command words_with(const command& more, command words = {}) {
    // Words passed in go ahead of the tool, which lets a wrapper such as prlimit start it.
    words.insert(words.end(),
                 {tool, "--kernel", "kernel", "--code-size", "0x10000", "--output", "image"});
    words.insert(words.end(), more.begin(), more.end());
    return words;
  }

  bytes pack(const command& more = {}) {
    // A successful run prints nothing here, so progress output outside a terminal would fail every
    // test that packs.
    EXPECT_EQ(run(words_with(more), folder.location), "");
    return read_whole_file(folder / "image");
  }

  std::set<path> files() const {
    return {std::filesystem::directory_iterator(folder.location), {}};
  }

  // The old image is written before the listing is taken, so the two later checks catch both a
  // damaged output file and a temporary file left behind.
  void expect_refusal(const command& words, const std::string& message) {
    write_whole_file(folder / "image", "as it was");
    const std::set<path> before = files();
    const command_result result = try_to_run(words, folder.location);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.output, "kelvo-mkimage: " + message + "\n");
    EXPECT_EQ(read_whole_file(folder / "image"), "as it was");
    EXPECT_EQ(files(), before);
  }

  // 0x9001 + 0x18000 is 0x21001, the 135169 bytes that the refusal messages quote.
  const bytes kernel = noise(0x9001) + bytes(0x18000, 'k');
  scratch_folder folder;
};

uint64_t address_of_symbol(const std::string& name) {
  const std::string symbols = run({"llvm-nm-19", BUILD_FOLDER "/loader.elf"});
  // A line of llvm-nm reads as 16 hex digits, a space, a type letter, a space and the name. The
  // match begins at the last space, so the address starts 18 characters earlier. The space and the
  // line end around the name rule out longer names that contain it; an unknown name makes substr
  // throw.
  return std::stoull(symbols.substr(symbols.find(" " + name + "\n") - 18, 16), nullptr, 16);
}

TEST_F(mkimage, writes_every_header_field) {
  const bytes image = pack();
  const auto u32 = [](uint64_t value) { return little_endian(value, 4); };
  const uint64_t data = image.size() - 0x200;
  const uint64_t text_size = data - 0x1000;
  // The frame is found by zstd's magic number. Without --memory-size the word right after the
  // frame is the kernel's own size, so the distance between the two is the frame size that the
  // header must state.
  const size_t frame = image.find(from_hex("28b52ffd 0488"));
  const size_t word = image.find(u32(kernel.size()), frame);

  // These parts add up to 60 bytes, which puts the value 0x40 at offset 0x3c, where a PE loader
  // looks for the start of the PE header.
  bytes expected = from_hex("4d5a0000") + "zimg" + u32(frame) + u32(word - frame) + bytes(8, '\0') +
                   "zstd" + bytes(28, '\0') + from_hex("cd238281 40000000");
  // The optional header's size, 0xa0, is 112 bytes of fixed fields plus the 6 directory entries of
  // 8 bytes that are counted and left zero below.
  expected += from_hex("50450000 64aa 0200 00000000 00000000 00000000 a000 0602");
  expected += from_hex("0b02 00 00") + u32(text_size) + from_hex("00040000 00000000") +
              u32(address_of_symbol("loader_entry"));
  expected +=
      from_hex("00100000 0000000000000000 00100000 00020000 00000000 03000000 00000000 00000000");
  // The image ends in memory 0x400 bytes after the data begins, although the file holds just 0x200
  // of them.
  expected += u32(data + 0x400) + from_hex("00100000 00000000 0a00 0001") + bytes(36, '\0') +
              u32(6) + bytes(48, '\0');
  // Size and offset are the same in the file and in memory, so code finds the frame at the same
  // distance in both.
  expected += from_hex("2e74657874000000") + u32(text_size) + u32(0x1000) + u32(text_size) +
              u32(0x1000) + bytes(12, '\0') + u32(0x60000020);
  // The data takes 0x400 bytes in memory and 0x200 in the file; the PE loader fills the rest with
  // zeros.
  expected += from_hex("2e64617461000000") + u32(0x400) + u32(data) + u32(0x200) + u32(data) +
              bytes(12, '\0') + u32(0xc0000040);
  expected.resize(0x1000);
  EXPECT_EQ(to_hex(image.substr(0, 0x1000)), to_hex(expected));

  // Data on a page boundary shares no page with the code, so the two can have different access
  // rights.
  EXPECT_EQ(data % 0x1000, 0);
  EXPECT_EQ(image.substr(data), guid_named("framebuffer") + u32(5) + bytes(0x200 - 20, '\0'));
}

TEST_F(mkimage, the_frame_unpacks_with_zstd_and_the_two_sizes_follow_it) {
  // The first number is the largest that fits in 32 bits. The second mixes upper and lower case
  // after leading zeros, and its value 0xfa0000 is stored as 00 00 fa 00.
  const bytes image = pack({"--memory-size", "4294967295", "--code-size", "0X00fA0000"});
  const uint64_t offset = read_little_endian(image, 8, 4);
  const uint64_t size = read_little_endian(image, 12, 4);
  write_whole_file(folder / "frame.zst", image.substr(offset, size));
  EXPECT_TRUE(run({"zstd", "-dc", folder / "frame.zst"}) == kernel);
  EXPECT_EQ(to_hex(image.substr(offset + size, 4)), "ffffffff");
  EXPECT_EQ(to_hex(image.substr(offset + size + 8, 4)), "0000fa00");
}

TEST_F(mkimage, the_bytes_depend_on_neither_folder_nor_file_names) {
  // The name starts like an option and holds shell characters, a newline and a byte that is not
  // UTF-8. With the "2" added it has 246 bytes, so a temporary name more than 9 bytes longer would
  // pass the usual limit of 255.
  const std::string name = "- $(x) \"`'\\%s\n\xff" + std::string(230, 'n');
  create_directory(folder / name);
  write_whole_file(folder / name / name, kernel);
  run({tool, "--output", name + "2", "--code-size", "65536", "--kernel", name}, folder / name);
  EXPECT_TRUE(read_whole_file(folder / name / (name + "2")) == pack());
}

TEST_F(mkimage, writes_through_a_symbolic_link_and_into_a_pipe) {
  write_whole_file(folder / "target", "old");
  // If the tool replaced the link with a new file, the target would still hold "old".
  create_symlink(folder / "target", folder / "image");
  const bytes image = pack();
  EXPECT_TRUE(read_whole_file(folder / "target") == image);
  EXPECT_TRUE(run(words_with({"--output", "/dev/stdout"}), folder.location) == image);
}

TEST_F(mkimage, refuses_bad_input_with_one_line_and_changes_nothing) {
  write_whole_file(folder / "empty", "");
  create_symlink(folder / "nowhere", folder / "dangling");
  write_whole_file(folder / "huge", "");
  // 2^32 bytes is one more than a 32-bit size can express.
  resize_file(folder / "huge", uint64_t{1} << 32);
  // Several values sit right at a limit: 69632 is 64 KiB plus one page, and 135168 is one byte
  // less than the kernel. "--output" without a value works as a case because the extra words come
  // last.
  const std::pair<command, std::string> cases[] = {
      {{"--kernel", "no\nfile"}, "cannot read the kernel 'no\\x0afile': No such file or directory"},
      {{"--kernel", "."}, "cannot read the kernel '.': Is a directory"},
      {{"--kernel", "huge"}, "cannot read the kernel 'huge': File too large"},
      {{"--kernel", "empty"}, "the kernel 'empty' is empty"},
      {{"--code-size", "0"}, "the code size must not be 0"},
      {{"--code-size", "0x11000"}, "the code size 69632 is not a multiple of 64 KiB"},
      {{"--code-size", "0x30000"}, "the code size 196608 is above the memory size 135169"},
      {{"--memory-size", "135168"},
       "the memory size 135168 is below the kernel file's size 135169"},
      {{"--memory-size", "0x100000000"}, "--memory-size 0x100000000 does not fit in 32 bits"},
      {{"--output", "nowhere/image"}, "cannot write 'nowhere/image': No such file or directory"},
      {{"--output", "dangling"}, "cannot write 'dangling': No such file or directory"},
      {{"--output", "/dev/full"}, "cannot write '/dev/full': No space left on device"},
      {{"--level"}, "unknown option '--level'; see --help"},
      {{"--output"}, "--output needs a value"},
  };
  for (const auto& [more, message] : cases) expect_refusal(words_with(more), message);
  // The C library's number parsers would take a sign, a leading space or the digits before a "K",
  // so the tool has to be stricter than they are.
  for (const std::string number : {"", "0x", "-65536", "+65536", " 65536", "64K", "0x0x10000"}) {
    expect_refusal(words_with({"--code-size", number}),
                   "--code-size '" + number + "' is not a decimal or 0x-hexadecimal number");
  }
  // Written out in full, because words_with supplies a code size.
  expect_refusal({tool, "--kernel", "kernel", "--output", "image"},
                 "--code-size is missing; see --help");
  // /dev/zero has no end, so reading it uses up the 100 MB of address space, and the tool must
  // still report that in its own words.
  expect_refusal(words_with({"--kernel", "/dev/zero"}, {"prlimit", "--as=100000000"}),
                 "not enough memory to pack the kernel");
  // Passing the file size limit raises SIGXFSZ, which kills a process by default. Exit code 1 and
  // a message therefore require the tool to outlive the signal, and the old image must survive the
  // failed write.
  expect_refusal(words_with({}, {"prlimit", "--fsize=10000"}),
                 "cannot write 'image': File too large");
}

TEST_F(mkimage, has_help_and_shows_progress_on_a_terminal) {
  EXPECT_THAT(run({tool, "--help"}),
              HasSubstr("--kernel FILE --code-size BYTES [--memory-size BYTES] --output FILE"));
  // A short relative name keeps the build folder's path out of the command string, which a shell
  // will parse.
  create_symlink(tool, folder / "tool");
  // script gives the tool a terminal to write to, passes on its exit code and sends its own record
  // to /dev/null.
  EXPECT_THAT(run({"script", "-qec", "./tool --kernel kernel --code-size 65536 --output image",
                   "/dev/null"},
                  folder.location),
              HasSubstr("Compressing: 100%"));
}

}  // namespace
