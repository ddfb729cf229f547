// The two records through which loader.ld, the packing tool and the loader agree on the layout.
#pragma once

#include <stdint.h>

// Stands directly behind the frame, and opens the read-only data. The packing tool fills it in.
struct [[gnu::packed]] payload_trailer {
  uint32_t decompressed_size_word;
  uint32_t payload_size;
  uint32_t kernel_code_size;
};
static_assert(sizeof(payload_trailer) == 12);

// Opens the linked loader, where the image will have its headers. All are offsets in that file.
struct loader_landmarks {
  uint32_t entry;
  uint32_t code_end;
  uint32_t trailer;
  uint32_t data;
};
static_assert(sizeof(loader_landmarks) == 16);
