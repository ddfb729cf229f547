/*
 * Checks the loader as the linker leaves it, without booting it. One test compares an image from
 * build_image_file with one whose gap the linker laid out, one picks the cache instructions out of
 * a disassembly, and one links small sources with the loader's script to see which of them it
 * refuses. The build folder must already hold the linked loader files that the first two read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "image/image_file.h"
#include "tests/harness/process.h"

namespace {

std::vector<uint8_t> unsigned_bytes(const bytes& data) { return {data.begin(), data.end()}; }

TEST(loader_link, the_packing_tool_moves_the_data_exactly_as_the_linker_would) {
  constexpr size_t gap = 0x1237000;
  const auto frame = std::vector<uint8_t>(gap, 0);
  const auto loader = unsigned_bytes(read_whole_file(BUILD_FOLDER "/loader.bin"));
  const auto by_linker = unsigned_bytes(read_whole_file(BUILD_FOLDER "/tests/loader_with_gap.bin"));
  std::vector<uint8_t> by_tool =
      build_image_file(loader, {.frame = frame, .memory_size = 0, .code_size = 0});
  ASSERT_EQ(by_linker.size(), loader.size() + gap);

  // The headers and the frame's size in the trailer are the tool's alone.
  const bytes header(by_tool.begin(), by_tool.begin() + 16);
  // Offset 8 of the header holds the frame's start, so this clears the word 4 bytes past the
  // frame's end. The memory and code sizes beside it were passed as 0 and need no clearing.
  std::fill_n(&by_tool[read_little_endian(header, 8, 4) + gap + 4], 4, 0);
  EXPECT_TRUE(std::equal(by_linker.begin() + 0x1000, by_linker.end(), by_tool.begin() + 0x1000));
}

// QEMU models no caches, so no boot would notice these going missing.
TEST(loader_link, the_cache_instructions_stand_in_order) {
  const std::string code =
      run({"llvm-objdump-19", "-d", "--no-show-raw-insn", BUILD_FOLDER "/loader.elf"});
  // Group 1 drops the leading tab, and \w+ stops at a comma, so an operand list beginning "civac,
  // x0" is found as "dc\tcivac".
  const std::regex instruction(R"(\t((dc|ic|dsb)\t\w+|isb)\b)");
  std::vector<std::string> found;
  for (std::sregex_iterator match(code.begin(), code.end(), instruction), end; match != end;
       ++match) {
    found.push_back((*match)[1]);
  }
  // Order and count both matter: write the data back, wait, invalidate the instruction caches,
  // wait, then refetch. Another dc, ic, dsb or isb anywhere in the loader fails this too.
  EXPECT_THAT(found,
              testing::ElementsAre("dc\tcivac", "dsb\tish", "ic\tialluis", "dsb\tish", "isb"));
}

TEST(loader_link, fails_on_what_the_image_cannot_hold) {
  // The null complaint marks the case that must link: 0x200 initialised bytes and 0x200 zeroed
  // ones exactly fill both limits. In the last case the initialised part counts as a full 0x200,
  // so 0x200 + 0x201 = 0x401 is one byte too many.
  const std::pair<std::string, const char*> cases[] = {
      {"char a[0x200] = {1}, b[0x200]; char* use(int i) { return i ? a : b; }", nullptr},
      {"char a; char* volatile p = &a; char* use(int) { return p; }", "needs a relocation"},
      {"char s = 1; [[gnu::weak]] extern char a; char* use(int i) { return i ? &a : &s; }",
       "needs a GOT"},
      {"volatile char a = 1; char b = a; char* use(int) { return &b; }",
       "needs a static constructor"},
      {"[[gnu::section(\".own\")]] char a = 1; char* use(int) { return &a; }", "has no place for"},
      {"char a[0x201] = {1}; char* use(int) { return a; }", "outgrows 0x200 bytes in the file"},
      {"char s = 1, a[0x201]; char* use(int i) { return i ? a : &s; }",
       "outgrows 0x400 bytes in memory"},
  };
  for (const auto& [source, complaint] : cases) {
    const scratch_folder folder;
    write_whole_file(folder / "case.cpp",
                     source + R"( extern "C" char* loader_entry(int i) { return use(i); })");
    run(words_of("clang++-19 -c case.cpp " COMPILE_FLAGS), folder.location);
    command link = words_of("ld.lld-19 case.o " LINK_FLAGS " -T");
    link.emplace_back(LOADER_SCRIPT);
    const command_result result = try_to_run(link, folder.location);
    EXPECT_EQ(result.exit_code != 0, complaint != nullptr) << source << result.output;
    // An empty substring matches whatever was printed, so the good case is judged by its exit code
    // alone.
    EXPECT_THAT(result.output, testing::HasSubstr(complaint != nullptr ? complaint : ""));
  }
}

}  // namespace
