// A parent application: it prepares the machine and starts images as a boot manager would, by the
// lines of the file "script" on its own volume.
//
//   start FILE OPTIONS   start an image with these load options, and print the status it returns
//   seed TEXT            store TEXT as the variable "RandomSeed"
//   bus-master           set Bus Master Enable on every PCI function
//   unpack FILE          time a bare decompression of an image's payload
//   watch                keep count of what the next image allocates
#include "boot/entry.h"
#include "efi/loaded_image.h"
#include "efi/pci.h"
#include "kernel_tables.h"
#include "support/file_loader.h"
#include "support/firmware.h"
#include "support/log.h"
#include "support/memory.h"
#include "support/pages.h"
#include "support/text.h"
#include "tests/guest/meter.h"

namespace {

constexpr EFI_GUID device_path_guid = {
    0x09576e91, 0x6d3f, 0x11d2, {0x8e, 0x39, 0x00, 0xa0, 0xc9, 0x69, 0x72, 0x3b}};

// The services that the loader's own declarations leave untyped.
using load_image = EFI_STATUS (*)(BOOLEAN, EFI_HANDLE, const void*, void*, UINTN, EFI_HANDLE*);
using start_image = EFI_STATUS (*)(EFI_HANDLE, UINTN*, CHAR16**);
using connect_controller = EFI_STATUS (*)(EFI_HANDLE, EFI_HANDLE*, const void*, BOOLEAN);

EFI_HANDLE own_handle;
EFI_LOADED_IMAGE_PROTOCOL* own_image;

struct wide_text {
  CHAR16 units[512];
  uint32_t size;  // In bytes, with the terminator.
};

void check(EFI_STATUS status, const char* step) {
  if (status != EFI_SUCCESS) log_message("parent: %s failed: 0x%lx\n", step, status);
}

// Takes the text up to `end` or the end of the line, and steps over the former.
void take_text(const char*& cursor, char end, wide_text& text, const CHAR16* prefix = u"") {
  CHAR16* unit = text.units;
  while (*prefix != 0) *unit++ = *prefix++;
  while (*cursor != end && *cursor != '\n') *unit++ = static_cast<uint8_t>(*cursor++);
  *unit++ = 0;
  text.size = static_cast<uint32_t>((unit - text.units) * sizeof *unit);
  if (*cursor != '\n') ++cursor;
}

file_load_result load_file(const char* name) {
  wide_text options;
  take_text(name, '\n', options, u"=");
  EFI_LOADED_IMAGE_PROTOCOL image = *own_image;
  image.LoadOptions = options.units;
  image.LoadOptionsSize = options.size;
  file_load_result file;
  check(load_files_from_option(image, u"=", 2, no_address_limit, no_address_limit, &file.address,
                               &file.size),
        "reading a file");
  return file;
}

uint8_t* append_node(uint8_t* place, uint8_t type, uint8_t subtype, const void* data,
                     uint32_t size) {
  const EFI_DEVICE_PATH_PROTOCOL head = {type, subtype, static_cast<uint16_t>(sizeof head + size)};
  copy_memory(place, &head, sizeof head);
  copy_memory(place + sizeof head, data, size);
  return place + head.Length;
}

void build_path_to(const wide_text& name, uint8_t* path) {
  void* device = nullptr;
  check(boot_services().HandleProtocol(own_image->DeviceHandle, &device_path_guid, &device),
        "finding the volume");
  for (auto* node = static_cast<EFI_DEVICE_PATH_PROTOCOL*>(device);
       node->Type != END_DEVICE_PATH_TYPE;
       node = pointer_at<EFI_DEVICE_PATH_PROTOCOL>(address_of(node) + node->Length)) {
    path = append_node(path, node->Type, node->SubType, node + 1, node->Length - sizeof *node);
  }
  path = append_node(path, MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, name.units, name.size);
  append_node(path, END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, name.units, 0);
}

void start(const char* line) {
  wide_text name;
  wide_text options;
  take_text(line, ' ', name, u"\\");
  take_text(line, '\n', options);
  alignas(8) uint8_t path[512];
  build_path_to(name, path);

  EFI_HANDLE child = nullptr;
  EFI_LOADED_IMAGE_PROTOCOL* image = nullptr;
  EFI_STATUS status = reinterpret_cast<load_image>(boot_services().LoadImage)(0, own_handle, path,
                                                                              nullptr, 0, &child);
  if (status == EFI_SUCCESS) status = handle_protocol(child, image);
  if (status == EFI_SUCCESS) {
    image->LoadOptions = options.units;
    image->LoadOptionsSize = options.size;
    note_start_of(*image);
    status = reinterpret_cast<start_image>(boot_services().StartImage)(child, nullptr, nullptr);
  }
  log_message("parent: status 0x%lx\n", status);
}

void store_seed(const char* text) {
  constexpr uint32_t non_volatile_and_always_accessible = 7;
  check(runtime_services().SetVariable(u"RandomSeed", &random_seed_table_guid,
                                       non_volatile_and_always_accessible,
                                       find_character(text, '\n') - text, text),
        "storing the seed");
}

template <typename Action>
void for_each_pci_function(Action action) {
  span<EFI_HANDLE> handles;
  if (locate_handles<EFI_PCI_IO_PROTOCOL>(handles) != EFI_SUCCESS) return;
  for (EFI_HANDLE handle : handles) action(handle);
  free_pool(handles.first);
}

// The boot manager connects only the disk that it boots from.
void connect_drivers(EFI_HANDLE handle) {
  (void)reinterpret_cast<connect_controller>(boot_services().ConnectController)(handle, nullptr,
                                                                                nullptr, 1);
}

void enable_bus_master(EFI_HANDLE handle) {
  EFI_PCI_IO_PROTOCOL* pci = nullptr;
  uint16_t command = 0;
  check(handle_protocol(handle, pci), "finding a PCI function");
  check(pci->Pci.Read(pci, EfiPciIoWidthUint16, 4, 1, &command), "reading a command register");
  command |= 4;
  check(pci->Pci.Write(pci, EfiPciIoWidthUint16, 4, 1, &command), "writing a command register");
}

void run_line(const char* line) {
  if (skip_prefix(line, "start ")) {
    start(line);
  } else if (skip_prefix(line, "seed ")) {
    store_seed(line);
  } else if (skip_prefix(line, "bus-master")) {
    for_each_pci_function(enable_bus_master);
  } else if (skip_prefix(line, "unpack ")) {
    check(time_bare_decompression(load_file(line)), "unpacking");
  } else if (skip_prefix(line, "watch")) {
    watch_allocations();
  } else {
    check(EFI_UNSUPPORTED, "a line of the script");
  }
}

}  // namespace

// Linked and wrapped like the loader, hence the name.
EFI_STATUS loader_entry(EFI_HANDLE image_handle, EFI_SYSTEM_TABLE* system_table) {
  firmware_system_table = system_table;
  own_handle = image_handle;
  check(handle_protocol(own_handle, own_image), "finding the loaded image");
  for_each_pci_function(connect_drivers);
  announce_readings();

  const file_load_result script = load_file("script\n");
  const char* line = pointer_at<char>(script.address);
  for (const char* end = line + script.size; line < end; line = find_character(line, '\n') + 1) {
    run_line(line);
  }
  log_message("parent: done\n");
  return EFI_SUCCESS;
}
