// kelvo-mkimage: packs a kernel into a boot image. Each step returns its problem as one line of
// text, or the empty string.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "image/arguments.h"
#include "image/compression.h"
#include "image/host_files.h"
#include "image/image_file.h"
#include "image/linked_loader.h"

namespace {

constexpr uint32_t code_granule = 0x10000;
constexpr char out_of_memory[] = "not enough memory to pack the kernel";

std::string read_kernel(const std::string& path, std::vector<uint8_t>& kernel) {
  const int error = read_file(path, UINT32_MAX, kernel);
  if (error != 0) return "cannot read the kernel " + in_quotes(path) + ": " + std::strerror(error);
  return kernel.empty() ? "the kernel " + in_quotes(path) + " is empty" : "";
}

std::string check_sizes(size_t file_size, const kernel_payload& payload) {
  const std::string code = "the code size " + std::to_string(payload.code_size);
  const std::string memory = "the memory size " + std::to_string(payload.memory_size);
  if (payload.code_size == 0) return "the code size must not be 0";
  if (payload.code_size % code_granule != 0) return code + " is not a multiple of 64 KiB";
  if (payload.memory_size < file_size) {
    return memory + " is below the kernel file's size " + std::to_string(file_size);
  }
  if (payload.code_size > payload.memory_size) return code + " is above " + memory;
  return {};
}

// On a terminal only, and wiped at the end.
void show_progress(size_t done, size_t total) {
  if (isatty(STDERR_FILENO) == 0) return;
  std::fprintf(stderr, "\rCompressing: %3zu%%%s", done * 100 / total,
               done == total ? "\r\033[K" : "");
}

std::string write_image(const std::string& path, const kernel_payload& payload) {
  const std::vector<uint8_t> image = build_image_file(linked_loader(), payload);
  if (image.empty()) return "the compressed kernel is too large for an image of 4 GiB";
  const int error = replace_file(path, image);
  return error != 0 ? "cannot write " + in_quotes(path) + ": " + std::strerror(error) : "";
}

std::string pack(const arguments& given) try {
  std::vector<uint8_t> kernel;
  std::string problem = read_kernel(given.kernel, kernel);
  if (!problem.empty()) return problem;

  kernel_payload payload = {.frame = {},
                            .memory_size = given.memory_size.value_or(kernel.size()),
                            .code_size = given.code_size};
  problem = check_sizes(kernel.size(), payload);
  if (!problem.empty()) return problem;

  const std::vector<uint8_t> frame = compress_kernel(kernel, show_progress);
  if (frame.empty()) return out_of_memory;
  payload.frame = frame;
  return write_image(given.output, payload);
} catch (const std::bad_alloc&) {
  return out_of_memory;
}

}  // namespace

int main(int argc, char** argv) {
  // A write that fails is to be reported, not to end the process.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);

  arguments given;
  std::string problem = parse_arguments({argv + 1, argv + argc}, given);
  if (given.help) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (problem.empty()) problem = pack(given);
  if (problem.empty()) return 0;
  std::fprintf(stderr, "kelvo-mkimage: %s\n", problem.c_str());
  return 1;
}
