// Device trees, measurement logs and graphics modes for the simulated firmware to offer.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "efi/graphics.h"
#include "tests/harness/bytes.h"

// A tree with this model, two memory reservations, and a /chosen that holds "bootargs" = "old",
// "kaslr-seed" = "old seed" and "stdout-path" = "serial".
bytes sample_tree(const std::string& model, size_t padding = 0);

std::optional<bytes> tree_property(const void* tree, const char* path, const char* name);

// The header of a crypto-agile log with algorithm 11 (32 bytes) and 12 (48 bytes): 69 bytes.
bytes log_header();

// An event with a digest for each algorithm given: by default 100 bytes and the data.
bytes log_event(const bytes& data,
                const std::vector<std::pair<uint16_t, size_t>>& digests = {{11, 32}, {12, 48}});

bytes final_events_table(uint64_t count, const bytes& events);

EFI_GRAPHICS_OUTPUT_MODE_INFORMATION graphics_mode(uint32_t width, uint32_t height, uint32_t format,
                                                   EFI_PIXEL_BITMASK masks = {});
