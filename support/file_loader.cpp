#include "support/file_loader.h"

#include "support/address.h"
#include "support/load_options.h"
#include "support/log.h"
#include "support/memory.h"
#include "support/pages.h"
#include "support/volume.h"

namespace {

// Holds the name to open, and then what GetInfo says about the file.
struct file_record {
  EFI_FILE_INFO info;
  file_name FileName;
};
static_assert(sizeof(file_record) == 592);

// The files so far. The size is always one for which the pages can be released.
struct file_buffer {
  file_load_result files;
  EFI_PHYSICAL_ADDRESS soft_limit;
  EFI_PHYSICAL_ADDRESS hard_limit;
};

EFI_STATUS allocate_within_limits(const file_buffer& buffer, uint64_t size,
                                  EFI_PHYSICAL_ADDRESS& address) {
  if (buffer.soft_limit < buffer.hard_limit) {
    const EFI_STATUS status = allocate_pages_below(size, address, buffer.soft_limit);
    if (status != EFI_OUT_OF_RESOURCES) return status;
  }
  return allocate_pages_below(size, address, buffer.hard_limit);
}

EFI_STATUS grow(file_buffer& buffer, uint64_t extra) {
  file_load_result& files = buffer.files;
  if (extra > UINT64_MAX - files.size) return EFI_OUT_OF_RESOURCES;
  const uint64_t total = files.size + extra;
  if (total > rounded_size(files.size)) {
    EFI_PHYSICAL_ADDRESS address = 0;
    const EFI_STATUS status = allocate_within_limits(buffer, total, address);
    if (status != EFI_SUCCESS) return status;
    if (files.size != 0) copy_memory(pointer_at(address), pointer_at(files.address), files.size);
    release_pages(files.size, files.address);
    files.address = address;
  }
  files.size = total;
  return EFI_SUCCESS;
}

EFI_STATUS read_whole(EFI_FILE_PROTOCOL& file, EFI_PHYSICAL_ADDRESS destination, uint64_t missing) {
  while (missing > 0) {
    UINTN count = missing;
    const EFI_STATUS status = file.Read(&file, &count, pointer_at(destination));
    if (status != EFI_SUCCESS) return status;
    if (count == 0) return EFI_LOAD_ERROR;  // The file is shorter than its size says.
    destination += count;
    missing -= count;
  }
  return EFI_SUCCESS;
}

EFI_STATUS append_open_file(EFI_FILE_PROTOCOL& file, file_record& record, file_buffer& buffer) {
  UINTN record_size = sizeof record;
  EFI_STATUS status = file.GetInfo(&file, &EFI_FILE_INFO_ID, &record_size, &record);
  if (status != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Failed to get file info\n");
    return status;
  }
  const uint64_t offset = buffer.files.size;
  status = grow(buffer, record.info.FileSize);
  if (status != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Failed to allocate memory for files\n");
    return status;
  }
  status = read_whole(file, buffer.files.address + offset, record.info.FileSize);
  if (status != EFI_SUCCESS) log_message(LEVEL_ERROR "ERROR: Failed to read file\n");
  return status;
}

EFI_STATUS append_from_volume(EFI_FILE_PROTOCOL& root, file_record& record, file_buffer& buffer) {
  for (CHAR16* unit = record.FileName; *unit != u'\0'; ++unit) {
    if (*unit == u'/') *unit = u'\\';
  }
  EFI_FILE_PROTOCOL* file = nullptr;
  EFI_STATUS status = root.Open(&root, &file, record.FileName, EFI_FILE_MODE_READ, 0);
  if (status != EFI_SUCCESS) {
    // The cast is for the compiler's format check, which takes "%ls" to mean wchar_t.
    log_message(LEVEL_ERROR "ERROR: Failed to open file: %ls\n",
                reinterpret_cast<const wchar_t*>(record.FileName));
    return status;
  }
  status = append_open_file(*file, record, buffer);
  (void)file->Close(file);
  return status;
}

EFI_STATUS append_named_file(const EFI_LOADED_IMAGE_PROTOCOL& image, file_record& record,
                             file_buffer& buffer) {
  EFI_FILE_PROTOCOL* root = nullptr;
  EFI_STATUS status = open_volume_of(image, record.FileName, root);
  if (status != EFI_SUCCESS) return status;
  status = append_from_volume(*root, record, buffer);
  (void)root->Close(root);
  return status;
}

EFI_STATUS append_all_files(const EFI_LOADED_IMAGE_PROTOCOL& image, const CHAR16* option,
                            uint64_t option_size, file_buffer& buffer) {
  load_options_cursor cursor = load_options_of(image);
  for (;;) {
    file_record record;
    fill_memory(&record, 0, sizeof record);
    if (!take_next_file_name(cursor, option, option_size, record.FileName)) return EFI_SUCCESS;
    const EFI_STATUS status = append_named_file(image, record, buffer);
    if (status != EFI_SUCCESS) return status;
  }
}

}  // namespace

EFI_STATUS load_files_from_option(const EFI_LOADED_IMAGE_PROTOCOL& image, const CHAR16* option,
                                  uint64_t option_size, EFI_PHYSICAL_ADDRESS soft_limit,
                                  EFI_PHYSICAL_ADDRESS hard_limit, EFI_PHYSICAL_ADDRESS* address,
                                  uint64_t* size) {
  if (address == nullptr || size == nullptr) return EFI_INVALID_PARAMETER;

  file_buffer buffer = {.files = {}, .soft_limit = soft_limit, .hard_limit = hard_limit};
  const EFI_STATUS status = append_all_files(image, option, option_size, buffer);
  if (status != EFI_SUCCESS) {
    release_pages(buffer.files.size, buffer.files.address);
    return status;
  }
  *address = buffer.files.address;
  *size = buffer.files.size;
  return buffer.files.size > 0 ? EFI_SUCCESS : EFI_NOT_READY;
}
