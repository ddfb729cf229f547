#include "boot/initrd.h"

#include "boot_options.h"
#include "efi/file_system.h"
#include "platform/measurement.h"
#include "support/configuration_table.h"
#include "support/file_loader.h"
#include "support/firmware.h"
#include "support/log.h"
#include "support/pages.h"

namespace {

constexpr struct {
  VENDOR_DEVICE_PATH vendor;
  EFI_DEVICE_PATH_PROTOCOL end;
} initrd_media_device_path = {
    {{MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP, sizeof(VENDOR_DEVICE_PATH)}, KELVO_EFI_INITRD_MEDIA_GUID},
    {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, sizeof(EFI_DEVICE_PATH_PROTOCOL)},
};
static_assert(sizeof initrd_media_device_path == 24);

struct initrd_request {
  const EFI_LOADED_IMAGE_PROTOCOL* image;
  EFI_PHYSICAL_ADDRESS soft_limit;
  EFI_PHYSICAL_ADDRESS hard_limit;
};

struct loaded_initrd {
  file_load_result pages;  // Empty when there is no initrd.
  uint64_t length = 0;     // A provider may deliver less than it announced.
};

EFI_STATUS load_from_provider(EFI_LOAD_FILE2_PROTOCOL& provider,
                              const EFI_DEVICE_PATH_PROTOCOL* path, EFI_PHYSICAL_ADDRESS limit,
                              loaded_initrd& initrd) {
  constexpr BOOLEAN boot_policy = 0;
  file_load_result pages;
  EFI_STATUS status = provider.LoadFile(&provider, path, boot_policy, &pages.size, nullptr);
  if (status != EFI_BUFFER_TOO_SMALL) return EFI_LOAD_ERROR;
  status = allocate_pages_below(pages.size, pages.address, limit);
  if (status != EFI_SUCCESS) return status;

  UINTN length = pages.size;
  status = provider.LoadFile(&provider, path, boot_policy, &length, pointer_at(pages.address));
  if (status != EFI_SUCCESS || length > pages.size) {
    release_pages(pages.size, pages.address);
    return EFI_LOAD_ERROR;
  }
  initrd = {.pages = pages, .length = length};
  log_message(LEVEL_INFO "Loaded initrd from KELVO_EFI_INITRD_MEDIA_GUID device path\n");
  return EFI_SUCCESS;
}

// Having nothing to load, or no file system to load it from, is a success.
EFI_STATUS load_from_files(const initrd_request& request, loaded_initrd& initrd) {
  static constexpr CHAR16 option[] = u"initrd=";
  if (request.image == nullptr) return EFI_SUCCESS;
  const EFI_STATUS status = load_files_from_option(
      *request.image, option, sizeof option - sizeof(CHAR16), request.soft_limit,
      request.hard_limit, &initrd.pages.address, &initrd.pages.size);
  if (status == EFI_NOT_READY || status == EFI_UNSUPPORTED) return EFI_SUCCESS;
  if (status != EFI_SUCCESS) return status;
  initrd.length = initrd.pages.size;
  log_message(LEVEL_INFO "Loaded initrd from command line option\n");
  return EFI_SUCCESS;
}

EFI_STATUS load_initrd(const initrd_request& request, loaded_initrd& initrd) {
  const EFI_DEVICE_PATH_PROTOCOL* path = &initrd_media_device_path.vendor.Header;
  EFI_LOAD_FILE2_PROTOCOL* provider = nullptr;
  EFI_STATUS status = locate_protocol_on_path(path, provider);
  if (status == EFI_NOT_FOUND) return load_from_files(request, initrd);
  if (status != EFI_SUCCESS) return status;

  status = load_from_provider(*provider, path, request.hard_limit, initrd);
  if (status != EFI_NOT_FOUND) return status;

  // There were no pages for the provider's initrd. Files may stand in for it, but silence may not.
  status = load_from_files(request, initrd);
  return status == EFI_SUCCESS && initrd.pages.size == 0 ? EFI_NOT_FOUND : status;
}

void measure_initrd(const loaded_initrd& initrd) {
  if (initrd.length == 0) return;
  if (measure_into_pcr(initrd.pages.address, initrd.length, measurement_event_initrd) ==
      EFI_SUCCESS) {
    log_message(LEVEL_INFO "Measured initrd data into PCR 9\n");
  }
}

EFI_STATUS publish_initrd(const loaded_initrd& initrd, initrd_table** published) {
  initrd_table* table = nullptr;
  EFI_STATUS status = allocate_pool(EfiLoaderData, sizeof *table, table);
  if (status != EFI_SUCCESS) return status;
  *table = {.address = initrd.pages.address, .length = initrd.length};
  status = install_or_free_table(KELVO_EFI_INITRD_MEDIA_GUID, table);
  if (status != EFI_SUCCESS) return status;
  if (published != nullptr) *published = table;
  return EFI_SUCCESS;
}

EFI_STATUS load_and_publish(const initrd_request& request, initrd_table** table) {
  loaded_initrd initrd;
  EFI_STATUS status = load_initrd(request, initrd);
  if (status != EFI_SUCCESS || initrd.pages.size == 0) return status;
  measure_initrd(initrd);
  status = publish_initrd(initrd, table);
  if (status != EFI_SUCCESS) release_pages(initrd.pages.size, initrd.pages.address);
  return status;
}

}  // namespace

EFI_STATUS prepare_initrd(const EFI_LOADED_IMAGE_PROTOCOL* image, EFI_PHYSICAL_ADDRESS soft_limit,
                          EFI_PHYSICAL_ADDRESS hard_limit, initrd_table** table) {
  if (boot_options::initrd_disabled) return EFI_SUCCESS;
  const EFI_STATUS status = load_and_publish({image, soft_limit, hard_limit}, table);
  if (status != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Failed to load initrd: 0x%lx\n", status);
  }
  return status;
}
