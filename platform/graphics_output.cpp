#include "platform/graphics_output.h"

#include "efi/graphics.h"
#include "platform/framebuffer_table.h"
#include "platform/graphics_mode.h"
#include "platform/pixel_format.h"
#include "support/firmware.h"
#include "support/memory.h"

namespace {

struct graphics_output {
  EFI_HANDLE handle = nullptr;
  EFI_GRAPHICS_OUTPUT_PROTOCOL* protocol = nullptr;
};

// The marker has no interface, so only the status tells.
bool is_console_device(EFI_HANDLE handle) {
  void* marker = nullptr;
  return boot_services().HandleProtocol(handle, &EFI_CONSOLE_OUT_DEVICE_GUID, &marker) ==
         EFI_SUCCESS;
}

// The first usable output that is also a console, or else the first usable one.
graphics_output choose_output(span<EFI_HANDLE> handles) {
  graphics_output fallback;
  for (EFI_HANDLE handle : handles) {
    graphics_output output = {.handle = handle};
    if (handle_protocol(handle, output.protocol) != EFI_SUCCESS) continue;
    if (!is_usable(*output.protocol->Mode->Info)) continue;
    if (is_console_device(handle)) return output;
    if (fallback.protocol == nullptr) fallback = output;
  }
  return fallback;
}

span<const uint8_t> find_edid(EFI_HANDLE handle) {
  EFI_EDID_ACTIVE_PROTOCOL* active = nullptr;
  if (handle_protocol(handle, active) == EFI_SUCCESS) return {active->Edid, active->SizeOfEdid};
  EFI_EDID_DISCOVERED_PROTOCOL* found = nullptr;
  if (handle_protocol(handle, found) == EFI_SUCCESS) return {found->Edid, found->SizeOfEdid};
  return {};
}

void copy_edid(EFI_HANDLE handle, edid_block& edid) {
  const span<const uint8_t> source = find_edid(handle);
  if (source.first != nullptr && source.count >= sizeof edid) {
    copy_memory(&edid, source.first, sizeof edid);
  } else {
    fill_memory(&edid, 0, sizeof edid);
  }
}

EFI_STATUS configure_one_of(span<EFI_HANDLE> handles, framebuffer_info_table* table,
                            edid_block* edid) {
  const graphics_output output = choose_output(handles);
  if (output.protocol == nullptr) return EFI_NOT_FOUND;
  apply_graphics_request(*output.protocol);
  if (table != nullptr) describe_framebuffer(*output.protocol->Mode, *table);
  if (edid != nullptr) copy_edid(output.handle, *edid);
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS configure_graphics_output(framebuffer_info_table* table, edid_block* edid) {
  span<EFI_HANDLE> handles;
  EFI_STATUS status = locate_handles<EFI_GRAPHICS_OUTPUT_PROTOCOL>(handles);
  if (status == EFI_SUCCESS) status = configure_one_of(handles, table, edid);
  free_pool(handles.first);
  return status;
}
