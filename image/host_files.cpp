#include "image/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

int error_unless(bool succeeded) { return succeeded ? 0 : errno; }

// Some file systems report a failed write only when the file is closed.
int close_after(int file, int error) {
  const int close_error = error_unless(close(file) == 0);
  return error != 0 ? error : close_error;
}

int read_to_end(int file, uint64_t limit, std::vector<uint8_t>& bytes) {
  struct stat status = {};
  if (fstat(file, &status) == 0 && static_cast<uint64_t>(status.st_size) > limit) return EFBIG;
  uint8_t block[0x10000];
  for (;;) {
    const ssize_t count = read(file, block, sizeof block);
    if (count <= 0) return error_unless(count == 0);
    if (bytes.size() + count > limit) return EFBIG;
    bytes.insert(bytes.end(), block, block + count);
  }
}

int write_all(int file, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(file, bytes.data(), bytes.size());
    if (count < 0) return errno;
    bytes = bytes.subspan(count);
  }
  return 0;
}

int write_in_place(const std::string& path, std::span<const uint8_t> bytes) {
  const int file = open(path.c_str(), O_WRONLY);
  return file < 0 ? errno : close_after(file, write_all(file, bytes));
}

mode_t mode_for_new_files() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

int write_and_rename(const std::filesystem::path& path, mode_t mode,
                     std::span<const uint8_t> bytes) {
  std::string temporary = path.parent_path() / ".kelvo-mkimage-XXXXXX";
  const int file = mkstemp(temporary.data());
  if (file < 0) return errno;
  fchmod(file, mode);  // FAT, as on an EFI system partition, has no modes and may refuse.
  int error = write_all(file, bytes);
  if (error == 0) error = error_unless(fsync(file) == 0);
  error = close_after(file, error);
  if (error == 0) error = error_unless(std::rename(temporary.c_str(), path.c_str()) == 0);
  if (error != 0) unlink(temporary.c_str());
  return error;
}

// Signals wait until the temporary file is gone, one way or the other.
int write_undisturbed(const std::filesystem::path& path, mode_t mode,
                      std::span<const uint8_t> bytes) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  const int error = write_and_rename(path, mode, bytes);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return error;
}

}  // namespace

int read_file(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes) {
  const int file = open(path.c_str(), O_RDONLY);
  return file < 0 ? errno : close_after(file, read_to_end(file, limit, bytes));
}

int replace_file(const std::string& path, std::span<const uint8_t> bytes) {
  struct stat existing = {};
  if (lstat(path.c_str(), &existing) != 0) {
    return write_undisturbed(path, mode_for_new_files(), bytes);
  }
  if (stat(path.c_str(), &existing) != 0) return errno;  // A link that leads nowhere.
  if (!S_ISREG(existing.st_mode)) return write_in_place(path, bytes);

  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? error.value() : write_undisturbed(target, existing.st_mode & 0777, bytes);
}
