#include "image/payload.h"

#include "image/layout.h"

// Defined by loader.ld, so that the compiler cannot know what it holds.
extern "C" [[gnu::visibility("hidden")]] const payload_trailer image_trailer;

span<const uint8_t> payload_frame() {
  const uint32_t size = image_trailer.payload_size;
  return {pointer_at<const uint8_t>(address_of(&image_trailer) - size), size};
}

uint32_t decompressed_size_word() { return image_trailer.decompressed_size_word; }

uint32_t kernel_code_size() { return image_trailer.kernel_code_size; }
