#include "image/linked_loader.h"

// The assembler finds the file on the include path.
asm(R"(
  .pushsection .rodata
linked_loader_start:
  .incbin "loader.bin"
linked_loader_end:
  .popsection
)");

extern "C" const uint8_t linked_loader_start[];
extern "C" const uint8_t linked_loader_end[];

std::span<const uint8_t> linked_loader() { return {linked_loader_start, linked_loader_end}; }
