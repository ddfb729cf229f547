/*
 * Settles skip_virtual_map from two sources: the processor's SMBIOS record and the firmware's
 * runtime properties table. Neither function clears the switch, so the remap is kept only if both
 * leave it alone.
 */
#include "boot/remap_decision.h"

#include "boot_options.h"
#include "efi/runtime_services.h"
#include "support/configuration_table.h"
#include "support/log.h"
#include "support/smbios.h"
#include "support/text.h"

namespace {

constexpr uint32_t soc_id_mask = 0xffff000f;
constexpr uint32_t ampere_soc_ids[] = {0x0a160001, 0x0a160002};

// The mask drops bits 4 to 15 of the ID, so 0x0a160121 is compared as 0x0a160001 and matches. An
// ID that matches neither entry can still qualify by its version string.
bool needs_runtime_remap(const SMBIOS_TABLE_TYPE4& processor) {
  for (const uint32_t soc_id : ampere_soc_ids) {
    if ((processor.ProcessorId[0] & soc_id_mask) == soc_id) return true;
  }
  const char* version = find_smbios_string(&processor.Hdr, &processor.ProcessorVersion);
  if (version == nullptr) return false;
  return starts_with(version, "Ampere(TM) Altra(TM) Processor") || starts_with(version, "eMAG");
}

}  // namespace

EFI_STATUS decide_runtime_remap() {
  const auto* processor = reinterpret_cast<const SMBIOS_TABLE_TYPE4*>(
      find_smbios_record(EFI_SMBIOS_TYPE_PROCESSOR_INFORMATION));
  if (processor != nullptr && needs_runtime_remap(*processor)) {
    log_message(LEVEL_WARNING "WARNING: Working around broken SetVirtualAddressMap()\n");
  } else {
    // A machine without a processor record comes here too.
    boot_options::skip_virtual_map = true;
  }
  return EFI_SUCCESS;
}

void honour_runtime_properties() {
  const auto* properties = static_cast<const EFI_RT_PROPERTIES_TABLE*>(
      find_configuration_table(EFI_RT_PROPERTIES_TABLE_GUID));
  // Without the table, the earlier decision stands.
  if (properties == nullptr) return;
  if ((properties->RuntimeServicesSupported & EFI_RT_SUPPORTED_SET_VIRTUAL_ADDRESS_MAP) == 0) {
    boot_options::skip_virtual_map = true;
  }
}
