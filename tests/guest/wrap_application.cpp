// wrap_application IN OUT: makes an EFI application of a flat binary that was linked with
// loader.ld.
#include "image/host_files.h"
#include "image/image_file.h"

int main(int /*argc*/, char** argv) {
  std::vector<uint8_t> linked;
  if (read_file(argv[1], UINT32_MAX, linked) != 0) return 1;
  return replace_file(argv[2], build_image_file(linked, {})) != 0 ? 1 : 0;
}
