#include "support/volume.h"

#include "support/firmware.h"
#include "support/log.h"
#include "support/memory.h"

EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL* device_path_from_text_cache;

namespace {

// A pool buffer that the caller frees, or null.
EFI_DEVICE_PATH_PROTOCOL* convert_to_device_path(const CHAR16* text) {
  if (device_path_from_text_cache == nullptr) {
    EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL* converter = nullptr;
    if (locate_protocol(converter) != EFI_SUCCESS) return nullptr;
    device_path_from_text_cache = converter;
  }
  return device_path_from_text_cache->ConvertTextToDevicePath(text);
}

// False for anything but a well-formed file-path node whose text fits.
bool copy_file_path(const EFI_DEVICE_PATH_PROTOCOL& node, file_name& name) {
  if (node.Type != MEDIA_DEVICE_PATH || node.SubType != MEDIA_FILEPATH_DP) return false;
  if (node.Length < sizeof node) return false;

  const void* text = &node + 1;
  const uint64_t units = (node.Length - sizeof node) / sizeof(CHAR16);
  uint64_t length = 0;
  while (length < units && utf16_unit_at(text, length) != u'\0') ++length;
  if (length > max_file_name_length) return false;

  copy_memory(name, text, length * sizeof(CHAR16));
  name[length] = u'\0';
  return true;
}

EFI_STATUS open_root(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL& volume, EFI_FILE_PROTOCOL*& root) {
  const EFI_STATUS status = volume.OpenVolume(&volume, &root);
  if (status != EFI_SUCCESS) log_message(LEVEL_ERROR "ERROR: Failed to open volume\n");
  return status;
}

EFI_STATUS open_volume_on_path(const EFI_DEVICE_PATH_PROTOCOL* path, file_name& name,
                               EFI_FILE_PROTOCOL*& root) {
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* volume = nullptr;
  if (locate_protocol_on_path(path, volume) != EFI_SUCCESS) return EFI_NOT_FOUND;
  if (!copy_file_path(*path, name)) {
    log_message(LEVEL_WARNING "WARNING: Unexpected device path node type: (%x, %x)\n", path->Type,
                path->SubType);
    return EFI_LOAD_ERROR;
  }
  return open_root(*volume, root);
}

// EFI_NOT_FOUND when the name leads to no volume.
EFI_STATUS open_named_volume(file_name& name, EFI_FILE_PROTOCOL*& root) {
  EFI_DEVICE_PATH_PROTOCOL* path = convert_to_device_path(name);
  if (path == nullptr) return EFI_NOT_FOUND;
  const EFI_STATUS status = open_volume_on_path(path, name, root);
  free_pool(path);
  return status;
}

EFI_STATUS open_boot_volume(const EFI_LOADED_IMAGE_PROTOCOL& image, EFI_FILE_PROTOCOL*& root) {
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* volume = nullptr;
  const EFI_STATUS status = handle_protocol(image.DeviceHandle, volume);
  if (status != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Failed to handle fs_proto\n");
    return status;
  }
  return open_root(*volume, root);
}

}  // namespace

EFI_STATUS open_volume_of(const EFI_LOADED_IMAGE_PROTOCOL& image, file_name& name,
                          EFI_FILE_PROTOCOL*& root) {
  const EFI_STATUS status = open_named_volume(name, root);
  if (status == EFI_NOT_FOUND || status == EFI_UNSUPPORTED) return open_boot_volume(image, root);
  return status;
}
