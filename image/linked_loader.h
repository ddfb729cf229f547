// The loader as a flat binary, built into the packing tool.
#pragma once

#include <cstdint>
#include <span>

std::span<const uint8_t> linked_loader();
