// Variables and SetVirtualAddressMap.
#include "tests/simulator/firmware.h"

namespace {

// Builds the key of `variables`, vendor name first, so equal names from different vendors stay
// apart.
std::string key_of(const CHAR16* name, const EFI_GUID* vendor) {
  return name_of(vendor) + ":" + narrow(name);
}

EFI_STATUS get_variable(const CHAR16* name, const EFI_GUID* vendor, uint32_t* attributes,
                        UINTN* size, void* data) {
  simulated_firmware& firmware = the_firmware();
  const std::string key = key_of(name, vendor);
  // The caller's size is recorded before it is overwritten below.
  if (const auto failure =
          firmware.runtime_call(printed("GetVariable %s %lu", key.c_str(), *size))) {
    return failure;
  }
  if (!firmware.variables.contains(key)) return EFI_NOT_FOUND;
  const simulated_variable& variable = firmware.variables.at(key);
  // The real size is reported whether or not the value fits, so a first call with size 0 can ask
  // for it. A buffer that is too small gets neither data nor attributes, and an absent variable
  // leaves the size alone.
  const bool fits = variable.value.size() <= *size;
  *size = variable.value.size();
  if (!fits) return EFI_BUFFER_TOO_SMALL;
  if (attributes != nullptr) *attributes = variable.attributes;
  variable.value.copy(static_cast<char*>(data), *size);
  return EFI_SUCCESS;
}

EFI_STATUS set_variable(const CHAR16* name, const EFI_GUID* vendor, uint32_t attributes, UINTN size,
                        const void* data) {
  simulated_firmware& firmware = the_firmware();
  if (const auto failure = firmware.runtime_call("SetVariable " + key_of(name, vendor))) {
    return failure;
  }
  // Zero attributes and no data are how UEFI asks for a deletion; the simulator stores no new
  // values.
  firmware.require(attributes == 0 && size == 0 && data == nullptr, "variables are only deleted");
  return firmware.variables.erase(key_of(name, vendor)) == 1 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS set_virtual_address_map(UINTN size, UINTN descriptor_size, uint32_t version,
                                   EFI_MEMORY_DESCRIPTOR* map) {
  simulated_firmware& firmware = the_firmware();
  if (const auto failure = firmware.runtime_call(
          printed("SetVirtualAddressMap %lu %lu %u", size, descriptor_size, version))) {
    return failure;
  }
  firmware.require(firmware.exited, "the remap comes after the exit");
  // Keeps a copy of the descriptors for later checks; no pointer is converted and nothing is
  // remapped.
  firmware.virtual_map = bytes_at(map, size);
  return EFI_SUCCESS;
}

}  // namespace

void simulated_firmware::set_up_runtime_services() {
  runtime_services.GetVariable = get_variable;
  runtime_services.SetVariable = set_variable;
  runtime_services.SetVirtualAddressMap = set_virtual_address_map;
}
