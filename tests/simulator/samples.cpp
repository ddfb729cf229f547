/*
 * Builds the binary data that tests place in the simulated firmware or compare with its results.
 * Trees are made with libfdt, while the log pieces are put together as little-endian bytes, so
 * that headers, events and the final events table can be joined by plain concatenation. The
 * functions share no state and return their results by value.
 */
#include "tests/simulator/samples.h"

#include <libfdt.h>

bytes sample_tree(const std::string& model, size_t padding) {
  // The 1024 bytes leave room for the fixed contents, and the padding property gets its own space
  // on top. Packing then removes the slack, so the result is as long as its header says.
  bytes buffer(1024 + padding, '\0');
  void* tree = buffer.data();
  fdt_create_empty_tree(tree, static_cast<int>(buffer.size()));
  fdt_add_mem_rsv(tree, 0x1000, 0x1000);
  fdt_add_mem_rsv(tree, 0x8000, 0x2000);
  fdt_setprop(tree, 0, "model", model.data(), static_cast<int>(model.size()));
  fdt_setprop(tree, 0, "padding", bytes(padding, 'p').data(), static_cast<int>(padding));
  const int chosen = fdt_add_subnode(tree, 0, "chosen");
  fdt_setprop(tree, chosen, "bootargs", "old", 3);
  fdt_setprop(tree, chosen, "kaslr-seed", "old seed", 8);
  fdt_setprop(tree, chosen, "stdout-path", "serial", 6);
  fdt_pack(tree);
  buffer.resize(fdt_totalsize(tree));
  return buffer;
}

std::optional<bytes> tree_property(const void* tree, const char* path, const char* name) {
  int size = 0;
  // A missing path gives a negative offset, which fdt_getprop turns into a null result just as it
  // does for a missing property.
  const void* value = fdt_getprop(tree, fdt_path_offset(tree, path), name, &size);
  if (value == nullptr) return std::nullopt;
  return bytes(static_cast<const char*>(value), size);
}

bytes log_header() {
  // This part has 15 + 22 = 37 bytes; with the 32 bytes before it, the header comes to 69.
  const bytes spec_id =
      bytes("Spec ID Event03") + from_hex("00 00000000 00020002 02000000 0b002000 0c003000 00");
  return from_hex("00000000 03000000") + bytes(20, '\0') + little_endian(spec_id.size(), 4) +
         spec_id;
}

bytes log_event(const bytes& data, const std::vector<std::pair<uint16_t, size_t>>& digests) {
  // The fixed fields take 12 bytes and the data length 4. The default digests add 2 + 32 and 2 +
  // 48, which makes 100.
  bytes event = from_hex("09000000 06000000") + little_endian(digests.size(), 4);
  for (const auto& [algorithm, size] : digests) {
    event += little_endian(algorithm, 2) + bytes(size, 'd');
  }
  return event + little_endian(data.size(), 4) + data;
}

bytes final_events_table(uint64_t count, const bytes& events) {
  return little_endian(1, 8) + little_endian(count, 8) + events;
}

EFI_GRAPHICS_OUTPUT_MODE_INFORMATION graphics_mode(uint32_t width, uint32_t height, uint32_t format,
                                                   EFI_PIXEL_BITMASK masks) {
  // The last field is the number of pixels per scan line; equal to the width, it means rows
  // without a gap.
  return {0, width, height, static_cast<EFI_GRAPHICS_PIXEL_FORMAT>(format), masks, width};
}
