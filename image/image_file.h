// Putting a linked loader and a compressed kernel together as one image file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct kernel_payload {
  std::span<const uint8_t> frame;
  uint32_t memory_size;
  uint32_t code_size;
};

// `loader` is a flat binary linked with loader.ld. Gives no bytes when the image would be too large
// for the loader's code to reach its data.
std::vector<uint8_t> build_image_file(std::span<const uint8_t> loader,
                                      const kernel_payload& kernel);
