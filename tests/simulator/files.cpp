// Volumes, files, device-path texts and the initrd provider.
#include <algorithm>
#include <cstring>

#include "tests/simulator/firmware.h"

namespace {

using open_file = simulated_firmware::open_file;

// Serves volumes and files from memory, turns texts into device paths, and offers an initrd
// through LoadFile2. open_volume hands out a root handle, open a handle for a file of the same
// volume, and both come from new_handle, which enters an open_file in the ledger until close
// removes it. Volumes are numbered in the order they are attached, and that number links a
// handle's device path with the text "Volume(n)".
bytes end_node() { return from_hex("7f ff 0400"); }
bytes volume_node(size_t index) { return from_hex("01 05 0800") + little_endian(index, 4); }

// The length counts the 4-byte header, two bytes for each unit and the two-byte terminator: a name
// of 3 units gives 4 + 6 + 2 = 12.
bytes file_node(std::u16string_view name) {
  return from_hex("04 04") + little_endian(4 + 2 * name.size() + 2, 2) + utf16(name) +
         bytes(2, '\0');
}

open_file& file_of(EFI_FILE_PROTOCOL* self) { return *reinterpret_cast<open_file*>(self); }

EFI_FILE_PROTOCOL* new_handle(simulated_volume* volume, const simulated_file* file);

EFI_STATUS open(EFI_FILE_PROTOCOL* self, EFI_FILE_PROTOCOL** opened, const CHAR16* name,
                uint64_t mode, uint64_t attributes) {
  if (const auto failure = the_firmware().boot_call("Open " + narrow(name) + ";")) return failure;
  the_firmware().require(mode == 1 && attributes == 0, "files are opened for reading only");
  simulated_volume* volume = file_of(self).volume;
  // The lookup is by the exact whole name within the volume, whichever handle `self` is. A unit
  // beyond ASCII is looked up as '?'.
  const auto file = volume->files.find(narrow(name));
  if (file == volume->files.end()) return EFI_NOT_FOUND;
  *opened = new_handle(volume, &file->second);
  return EFI_SUCCESS;
}

EFI_STATUS close(EFI_FILE_PROTOCOL* self) {
  simulated_firmware& firmware = the_firmware();
  const EFI_STATUS status =
      firmware.boot_call(file_of(self).file != nullptr ? "Close file" : "Close root");
  // The handle leaves the ledger even when the call reports an injected failure.
  firmware.open_files.remove_if([&](const open_file& file) { return &file.protocol == self; });
  return status;
}

EFI_STATUS read(EFI_FILE_PROTOCOL* self, UINTN* size, void* buffer) {
  if (const auto failure = the_firmware().boot_call(printed("Read %lu", *size))) return failure;
  open_file& file = file_of(self);
  *size = file.file->content.copy(static_cast<char*>(buffer),
                                  std::min(*size, the_firmware().longest_read), file.position);
  // With 10 bytes of content, a position of 8 and a request for 16, 2 bytes are copied and the
  // position becomes 10; the next read gives 0, the end of the file. A small longest_read forces
  // the caller to loop.
  file.position += *size;
  return EFI_SUCCESS;
}

EFI_STATUS get_info(EFI_FILE_PROTOCOL* self, const EFI_GUID* kind, UINTN* size, void* buffer) {
  if (const auto failure =
          the_firmware().boot_call(printed("GetInfo %s %lu", name_of(kind).c_str(), *size))) {
    return failure;
  }
  const simulated_file& file = *file_of(self).file;
  // Just the first two fields of EFI_FILE_INFO are given, the structure's size and the file's.
  // claimed_size lets a test report a size that differs from the content.
  bytes info =
      little_endian(*size, 8) + little_endian(file.claimed_size.value_or(file.content.size()), 8);
  // The remaining fields hold stale bytes, so a loader that relied on them would get junk instead
  // of convenient zeros.
  info.resize(*size, stale_byte);
  std::memcpy(buffer, info.data(), info.size());
  return EFI_SUCCESS;
}

EFI_FILE_PROTOCOL* new_handle(simulated_volume* volume, const simulated_file* file) {
  EFI_FILE_PROTOCOL protocol = {};
  protocol.Open = open;
  protocol.Close = close;
  protocol.Read = read;
  protocol.GetInfo = get_info;
  // open_files is a list, so this address holds until close, and file_of can cast it back because
  // the protocol is the first member.
  return &the_firmware().open_files.emplace_back(open_file{protocol, volume, file, 0}).protocol;
}

EFI_STATUS open_volume(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* self, EFI_FILE_PROTOCOL** root) {
  if (const auto failure = the_firmware().boot_call("OpenVolume")) return failure;
  *root = new_handle(reinterpret_cast<simulated_volume*>(self), nullptr);
  return EFI_SUCCESS;
}

// As on real firmware, a text that names no device is taken for a file path.
bytes nodes_for(std::u16string_view text) {
  // The digit is at index 7 and the bracket at 8, hence at least 9 units. "Volume(1)/a.img" gives
  // volume 1 and the file "a.img", as substr(10) skips the separator at index 9.
  if (!text.starts_with(u"Volume(") || text.size() < 9) return file_node(text);
  const bytes volume = volume_node(text[7] - u'0');
  if (const auto& forced = the_firmware().forced_file_node) return volume + *forced;
  return text.size() > 9 ? volume + file_node(text.substr(10)) : volume;
}

EFI_DEVICE_PATH_PROTOCOL* convert_text(const CHAR16* text) {
  simulated_firmware& firmware = the_firmware();
  // This protocol function returns a pointer and no status, so an injected failure, like an empty
  // text, shows as null.
  if (firmware.boot_call("ConvertText") != EFI_SUCCESS || *text == 0) return nullptr;
  return static_cast<EFI_DEVICE_PATH_PROTOCOL*>(
      firmware.new_pool(EfiBootServicesData, nodes_for(text) + end_node()));
}

EFI_STATUS load_file(EFI_LOAD_FILE2_PROTOCOL* /*self*/, const EFI_DEVICE_PATH_PROTOCOL* path,
                     BOOLEAN boot_policy, UINTN* size, void* buffer) {
  simulated_firmware& firmware = the_firmware();
  const simulated_provider& provider = firmware.provider;
  const uint64_t offered = *size;
  // Set before the failure check, so that even a failing call leaves this size behind. `offered`
  // keeps the caller's value for the record and for the copy.
  if (buffer != nullptr) *size = provider.size_left_behind.value_or(provider.content.size());
  if (const auto failure = firmware.boot_call(printed("LoadFile %lu", offered))) return failure;
  // The caller must have moved `path` past the provider's own node, so that just the end node is
  // left.
  firmware.require(bytes_at(path, 4) == end_node() && boot_policy == 0,
                   "LoadFile2 gets the rest of the path");
  // A null buffer asks for the size; the protocol answers that with EFI_BUFFER_TOO_SMALL.
  if (buffer == nullptr) {
    *size = provider.content.size();
    return EFI_BUFFER_TOO_SMALL;
  }
  provider.content.copy(static_cast<char*>(buffer), offered);
  return EFI_SUCCESS;
}

simulated_firmware::handle& attach_volume(simulated_firmware& firmware) {
  firmware.volumes.push_back({.protocol = {0x10000, open_volume}, .files = {}});
  simulated_firmware::handle& device = firmware.add_handle("file-system", &firmware.volumes.back());
  // Taken after the push, so the first volume is number 0.
  device.device_path = volume_node(firmware.volumes.size() - 1);
  return device;
}

}  // namespace

// Runs in the constructor, before a test can add volumes, which makes this one volumes.front() and
// so boot_volume().
void simulated_firmware::set_up_files() { image.DeviceHandle = &attach_volume(*this); }

simulated_volume& simulated_firmware::add_volume() {
  static EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL converter = {nullptr, convert_text};
  add_handle("path-from-text", &converter);
  attach_volume(*this);
  return volumes.back();
}

simulated_provider& simulated_firmware::add_initrd_provider(const bytes& content) {
  provider = {.protocol = {load_file}, .content = content};
  // A vendor media node of 0x14 = 20 bytes: a 4-byte header and the 16-byte GUID by which the
  // loader finds the provider.
  add_handle("load-file2", &provider).device_path = from_hex("04 03 1400") + guid_named("initrd");
  return provider;
}
