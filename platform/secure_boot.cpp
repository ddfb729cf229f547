#include "platform/secure_boot.h"

#include "support/firmware.h"
#include "support/log.h"

namespace {

constexpr EFI_GUID shim_state_vendor_guid = {
    0x605dab50, 0xe046, 0x4300, {0xab, 0xb6, 0x3d, 0xd8, 0x10, 0xdd, 0x8b, 0x23}};

EFI_STATUS read_byte_variable(const CHAR16* name, const EFI_GUID& vendor, uint8_t& value,
                              uint32_t* attributes = nullptr) {
  UINTN size = sizeof value;
  return runtime_services().GetVariable(name, &vendor, attributes, &size, &value);
}

bool in_setup_mode() {
  uint8_t setup_mode = 0;
  (void)read_byte_variable(u"SetupMode", EFI_GLOBAL_VARIABLE, setup_mode);
  return setup_mode == 1;
}

// A running system can plant a non-volatile variable, so only a volatile one is believed.
bool shim_validation_is_off() {
  uint8_t state = 0;
  uint32_t attributes = 0;
  const EFI_STATUS status =
      read_byte_variable(u"MokSBStateRT", shim_state_vendor_guid, state, &attributes);
  return status == EFI_SUCCESS && (attributes & EFI_VARIABLE_NON_VOLATILE) == 0 && state == 1;
}

}  // namespace

secure_boot_mode query_secure_boot_mode() {
  uint8_t secure_boot = 0;
  const EFI_STATUS status = read_byte_variable(u"SecureBoot", EFI_GLOBAL_VARIABLE, secure_boot);
  if (status == EFI_NOT_FOUND) return secure_boot_disabled;
  if (status != EFI_SUCCESS) {
    log_message(LEVEL_ERROR "ERROR: Could not determine UEFI Secure Boot status.\n");
    return secure_boot_undetermined;
  }
  if (in_setup_mode() || secure_boot == 0 || shim_validation_is_off()) return secure_boot_disabled;
  log_message(LEVEL_INFO "UEFI Secure Boot is enabled.\n");
  return secure_boot_enabled;
}
