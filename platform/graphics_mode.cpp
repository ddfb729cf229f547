#include "platform/graphics_mode.h"

#include "platform/graphics_request.h"
#include "platform/pixel_format.h"
#include "support/address.h"
#include "support/console.h"
#include "support/firmware.h"
#include "support/log.h"

namespace {

using mode_information = EFI_GRAPHICS_OUTPUT_MODE_INFORMATION;

// True stops the scan at this mode.
using mode_scan_callback = bool (*)(const mode_information& mode, uint32_t number,
                                    uintptr_t context);

struct largest_mode_state {
  uint32_t mode;
  uint32_t area;
  uint8_t depth;
};

constexpr uint64_t key_wait_microseconds = 10'000'000;

EFI_STATUS query_mode(EFI_GRAPHICS_OUTPUT_PROTOCOL& output, uint32_t number,
                      mode_information& mode) {
  UINTN size = 0;
  mode_information* firmware_copy = nullptr;
  const EFI_STATUS status = output.QueryMode(&output, number, &size, &firmware_copy);
  if (status == EFI_SUCCESS) mode = *firmware_copy;
  free_pool(firmware_copy);
  return status;
}

// The first mode at which the callback stops, or else the low 32 bits of the context.
uint32_t scan_graphics_modes(EFI_GRAPHICS_OUTPUT_PROTOCOL& output, mode_scan_callback callback,
                             uintptr_t context) {
  for (uint32_t number = 0; number < output.Mode->MaxMode; ++number) {
    mode_information mode;
    if (query_mode(output, number, mode) == EFI_SUCCESS && callback(mode, number, context)) {
      return number;
    }
  }
  return static_cast<uint32_t>(context);
}

bool mode_matches_resolution(const mode_information& mode, uint32_t /*number*/,
                             uintptr_t /*context*/) {
  const graphics_request& wanted = requested_graphics;
  return is_usable(mode) && mode.HorizontalResolution == wanted.mode_or_width &&
         mode.VerticalResolution == wanted.height &&
         (wanted.pixel_format < 0 ||
          static_cast<uint32_t>(wanted.pixel_format) == mode.PixelFormat) &&
         (wanted.depth == any_depth || wanted.depth == mode_depth(mode));
}

bool track_largest_mode(const mode_information& mode, uint32_t number, uintptr_t context) {
  if (!is_usable(mode)) return false;
  largest_mode_state& largest = *pointer_at<largest_mode_state>(context);
  const uint32_t area = mode.HorizontalResolution * mode.VerticalResolution;
  const uint8_t depth = mode_depth(mode);
  if (area > largest.area || (area == largest.area && depth > largest.depth)) {
    largest = {.mode = number, .area = area, .depth = depth};
  }
  return false;
}

const char* name_of(EFI_GRAPHICS_PIXEL_FORMAT format) {
  switch (format) {
    case PixelRedGreenBlueReserved8BitPerColor: return "rgb";
    case PixelBlueGreenRedReserved8BitPerColor: return "bgr";
    case PixelBitMask: return "";
    case PixelBltOnly: return "blt";
    default: return "xxx";
  }
}

bool print_mode_line(const mode_information& mode, uint32_t number, uintptr_t mode_in_force) {
  // With precision 0 a zero prints as nothing, so only a bit-mask mode shows its depth.
  const uint8_t shown_depth = mode.PixelFormat == PixelBitMask ? mode_depth(mode) : 0;
  log_message("Mode %3u %c%c: Resolution %ux%u-%s%.0hhu\n", number,
              number == mode_in_force ? '*' : ' ', is_usable(mode) ? ' ' : '-',
              mode.HorizontalResolution, mode.VerticalResolution, name_of(mode.PixelFormat),
              shown_depth);
  return false;
}

bool can_switch_to(EFI_GRAPHICS_OUTPUT_PROTOCOL& output, uint32_t number) {
  if (number >= output.Mode->MaxMode) {
    log_message(LEVEL_ERROR "ERROR: Requested mode is invalid\n");
    return false;
  }
  mode_information mode;
  if (query_mode(output, number, mode) != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Couldn't get mode information\n");
    return false;
  }
  if (!is_usable(mode)) log_message(LEVEL_ERROR "ERROR: Invalid PixelFormat\n");
  return is_usable(mode);
}

uint32_t mode_by_number(EFI_GRAPHICS_OUTPUT_PROTOCOL& output) {
  const uint32_t in_force = output.Mode->Mode;
  const uint32_t wanted = requested_graphics.mode_or_width;
  return wanted != in_force && can_switch_to(output, wanted) ? wanted : in_force;
}

uint32_t mode_by_resolution(EFI_GRAPHICS_OUTPUT_PROTOCOL& output) {
  const uint32_t in_force = output.Mode->Mode;
  if (mode_matches_resolution(*output.Mode->Info, in_force, 0)) return in_force;
  return scan_graphics_modes(output, mode_matches_resolution, in_force);
}

uint32_t largest_mode(EFI_GRAPHICS_OUTPUT_PROTOCOL& output) {
  largest_mode_state largest = {.mode = output.Mode->Mode, .area = 0, .depth = 0};
  scan_graphics_modes(output, track_largest_mode, address_of(&largest));
  return largest.mode;
}

void list_modes(EFI_GRAPHICS_OUTPUT_PROTOCOL& output) {
  log_message("Available graphics modes are 0-%u\n", output.Mode->MaxMode - 1);
  console_write_utf8("  * = current mode\n  - = unusable mode\n");
  scan_graphics_modes(output, print_mode_line, output.Mode->Mode);
  console_write_utf8("\nPress any key to continue (or wait 10 seconds)\n");

  EFI_INPUT_KEY key;
  const EFI_STATUS status = await_key_or_timeout(key_wait_microseconds, key);
  if (status != EFI_SUCCESS && status != EFI_TIMEOUT) {
    log_message(LEVEL_ERROR "ERROR: Unable to read key, continuing in 10 seconds\n");
    (void)boot_services().Stall(key_wait_microseconds);
  }
}

uint32_t choose_target_mode(EFI_GRAPHICS_OUTPUT_PROTOCOL& output) {
  switch (requested_graphics.kind) {
    case graphics_request_mode_number: return mode_by_number(output);
    case graphics_request_resolution: return mode_by_resolution(output);
    case graphics_request_auto: return largest_mode(output);
    case graphics_request_list: list_modes(output); break;
    case graphics_request_none: break;
  }
  return output.Mode->Mode;
}

}  // namespace

void apply_graphics_request(EFI_GRAPHICS_OUTPUT_PROTOCOL& output) {
  const uint32_t target = choose_target_mode(output);
  if (target != output.Mode->Mode && output.SetMode(&output, target) != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Failed to set requested mode\n");
  }
}
