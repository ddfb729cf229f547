// Whole files on the host. Both functions return 0 or an errno value.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// EFBIG for a file of more than `limit` bytes.
int read_file(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes);

// Writes all of the bytes or none: after a failure an existing file is as it was, and no temporary
// file is left. A symbolic link must lead somewhere, and is followed. A device or a pipe is written
// in place.
int replace_file(const std::string& path, std::span<const uint8_t> bytes);
