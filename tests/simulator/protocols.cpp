// The handle database and the configuration tables.
#include <algorithm>

#include "support/address.h"
#include "tests/simulator/firmware.h"

namespace {

using handle = simulated_firmware::handle;

EFI_STATUS handle_protocol(EFI_HANDLE device, const EFI_GUID* guid, void** interface) {
  // Protocols are stored under readable names, so the GUID is translated first, and the same name
  // goes into the call record.
  const std::string name = name_of(guid);
  if (const auto failure = the_firmware().boot_call("HandleProtocol " + name)) return failure;
  if (device == nullptr) return EFI_INVALID_PARAMETER;
  const auto& protocols = static_cast<handle*>(device)->protocols;
  if (!protocols.contains(name)) return EFI_UNSUPPORTED;
  *interface = protocols.at(name);
  return EFI_SUCCESS;
}

// The pointers lead into `handles` itself and are given out as EFI_HANDLE values, so those
// elements must stay where they are. The order is that of the list, which makes its first match
// the one that locate_protocol takes.
std::vector<handle*> handles_with(const std::string& name) {
  std::vector<handle*> found;
  for (handle& device : the_firmware().handles) {
    if (device.protocols.contains(name)) found.push_back(&device);
  }
  return found;
}

EFI_STATUS locate_protocol(const EFI_GUID* guid, void* /*registration*/, void** interface) {
  const std::string name = name_of(guid);
  if (const auto failure = the_firmware().boot_call("LocateProtocol " + name)) return failure;
  const std::vector<handle*> found = handles_with(name);
  if (found.empty()) return EFI_NOT_FOUND;
  *interface = found.front()->protocols.at(name);
  return EFI_SUCCESS;
}

// Searches by protocol whatever `how` says. The list goes into simulated pool, so the caller has
// to release it with FreePool, and the allocation makes an earlier map key stale.
EFI_STATUS locate_handle_buffer(EFI_LOCATE_SEARCH_TYPE /*how*/, const EFI_GUID* guid, void* /*key*/,
                                UINTN* count, EFI_HANDLE** buffer) {
  const std::string name = name_of(guid);
  if (const auto failure = the_firmware().boot_call("LocateHandleBuffer " + name)) return failure;
  const std::vector<handle*> found = handles_with(name);
  if (found.empty()) return EFI_NOT_FOUND;
  *count = found.size();
  const bytes list = bytes_at(address_of(found.data()), found.size() * sizeof(EFI_HANDLE));
  *buffer = static_cast<EFI_HANDLE*>(the_firmware().new_pool(EfiBootServicesData, list));
  return EFI_SUCCESS;
}

// Stops at the first difference, so as not to read beyond a shorter path.
bool has_prefix(const void* path, const bytes& prefix) {
  // The captured pointer advances with each byte compared. An empty prefix matches any path.
  return std::ranges::all_of(prefix, [next = static_cast<const char*>(path)](char byte) mutable {
    return *next++ == byte;
  });
}

EFI_STATUS locate_device_path(const EFI_GUID* guid, const EFI_DEVICE_PATH_PROTOCOL** path,
                              EFI_HANDLE* device) {
  const std::string name = name_of(guid);
  if (const auto failure = the_firmware().boot_call("LocateDevicePath " + name)) return failure;
  // The first handle whose whole path begins the given one wins. `*path` then moves past that part
  // to the remainder, such as a file node; without a match neither result is touched.
  for (handle* candidate : handles_with(name)) {
    if (!has_prefix(*path, candidate->device_path)) continue;
    *path = pointer_at<EFI_DEVICE_PATH_PROTOCOL>(address_of(*path) + candidate->device_path.size());
    *device = candidate;
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

void set_table(const EFI_GUID& guid, void* table) {
  simulated_firmware& firmware = the_firmware();
  // An existing entry is erased before the new one is appended, so a GUID occurs once at most and
  // a replaced table moves to the end. The table's memory is not released here.
  const auto removed =
      std::erase_if(firmware.tables, [&](const auto& entry) { return entry.VendorGuid == guid; });
  firmware.require(table != nullptr || removed > 0, "only an installed table is removed");
  if (table != nullptr) firmware.tables.push_back({guid, table});
  // Changing the vector can move its storage, so the pointer and the count in the system table are
  // refreshed after each change.
  firmware.system_table.ConfigurationTable = firmware.tables.data();
  firmware.system_table.NumberOfTableEntries = firmware.tables.size();
  ++firmware.map_key;
}

EFI_STATUS install_configuration_table(const EFI_GUID* guid, void* table) {
  const EFI_STATUS status = the_firmware().boot_call(
      (table != nullptr ? "InstallTable " : "RemoveTable ") + name_of(guid));
  // A removal takes effect even when the call reports a failure, whereas a failed installation
  // changes nothing.
  if (status == EFI_SUCCESS || table == nullptr) set_table(*guid, table);
  return status;
}

}  // namespace

void simulated_firmware::set_up_protocols() {
  boot_services.HandleProtocol = handle_protocol;
  boot_services.LocateProtocol = locate_protocol;
  boot_services.LocateHandleBuffer = locate_handle_buffer;
  boot_services.LocateDevicePath = locate_device_path;
  boot_services.InstallConfigurationTable = install_configuration_table;
}

// The returned reference lets the caller give the new handle further protocols or a device path.
handle& simulated_firmware::add_handle(const std::string& protocol, void* interface) {
  return handles.emplace_back(handle{.protocols = {{protocol, interface}}});
}

void simulated_firmware::add_table(const std::string& name, const bytes& content) {
  void* pool = new_pool(EfiACPIReclaimMemory, content);
  // Marks the buffer as put there by the simulator; free_pool drops the mark when the loader
  // releases it. Going through set_table directly keeps the installation out of the call record.
  added_tables.insert(pool);
  set_table(read_unaligned<EFI_GUID>(guid_named(name).data()), pool);
}

std::optional<bytes> simulated_firmware::table(const std::string& name) const {
  for (const EFI_CONFIGURATION_TABLE& entry : tables) {
    if (name_of(&entry.VendorGuid) == name) {
      // The size comes from the pool record, so `at` throws for a table that does not start a pool
      // buffer.
      return bytes_at(entry.VendorTable, pools.at(entry.VendorTable).size);
    }
  }
  return std::nullopt;
}
