// The random-number generator, SMBIOS, measurement, displays and PCI.
#include "efi/measurement.h"
#include "efi/rng.h"
#include "efi/smbios.h"
#include "support/address.h"
#include "tests/simulator/firmware.h"

namespace {

// Backs the optional protocols that a test adds: random numbers, SMBIOS, measurement, graphics and
// PCI. The add_ methods fill in a protocol table and register it with add_handle, after which the
// loader's calls land in the callbacks. Each callback records its call first and returns an
// injected failure before it changes any device state. Displays and PCI functions hold their
// protocol as first member, so a callback casts `self` back to the whole object; the others use
// the current simulated_firmware.
EFI_STATUS get_rng(EFI_RNG_PROTOCOL* /*self*/, const EFI_GUID* algorithm, UINTN size,
                   void* buffer) {
  simulated_firmware& firmware = the_firmware();
  const std::string name = algorithm != nullptr ? name_of(algorithm) : "default";
  if (const auto failure = firmware.boot_call(printed("GetRNG %s %lu", name.c_str(), size))) {
    return failure;
  }
  // Tops up the test's bytes from a running counter. With "ab" queued and a size of 4, the buffer
  // gets 'a', 'b', 1, 2, and the next call goes on with 3. The counter is a uint8_t, so 0 follows
  // 255.
  while (firmware.random_bytes.size() < size) {
    firmware.random_bytes += static_cast<char>(firmware.next_random_byte++);
  }
  firmware.random_bytes.copy(static_cast<char*>(buffer), size);
  // What was handed out is dropped, so a later call continues the stream instead of repeating it.
  firmware.random_bytes.erase(0, size);
  return EFI_SUCCESS;
}

EFI_STATUS get_next_record(EFI_SMBIOS_PROTOCOL* /*self*/, uint16_t* handle, const uint8_t* type,
                           const EFI_SMBIOS_TABLE_HEADER** record, EFI_HANDLE* /*producer*/) {
  if (const auto failure = the_firmware().boot_call(printed("GetNext %#x %u", *handle, *type))) {
    return failure;
  }
  // Element 0 is the padding byte put there by add_smbios; the record itself starts at 1.
  const char* start = &the_firmware().smbios_record[1];
  // There is one record, found only by the handle 0xfffe that starts a search, and only if its
  // first byte, the SMBIOS type, is the one asked for.
  if (*handle != 0xfffe || *type != static_cast<uint8_t>(start[0])) return EFI_NOT_FOUND;
  *record = reinterpret_cast<const EFI_SMBIOS_TABLE_HEADER*>(start);
  return EFI_SUCCESS;
}

// Serves both TCG2 and CC, whose functions differ here just in the type of `self`. Protocol::guid
// puts the right name into the recorded call.
template <typename Protocol>
EFI_STATUS get_event_log(Protocol* /*self*/, EFI_TCG2_EVENT_LOG_FORMAT format, uint64_t* location,
                         uint64_t* last_entry, BOOLEAN* truncated) {
  simulated_firmware& firmware = the_firmware();
  if (const auto failure = firmware.boot_call(
          printed("GetEventLog %s %u", name_of(&Protocol::guid).c_str(), format))) {
    return failure;
  }
  if (!firmware.logs.contains(format)) return EFI_INVALID_PARAMETER;
  // The loader gets addresses inside the test's own log, so its events must stay unchanged while
  // they are in use. A last_entry of 32 is reported as *location + 32, and one that is not set as
  // 0.
  const simulated_log& log = firmware.logs.at(format);
  *location = log.events.empty() ? 0 : address_of(log.events.data());
  *last_entry = log.last_entry ? *location + *log.last_entry : 0;
  *truncated = 1;
  return EFI_SUCCESS;
}

template <typename Protocol>
EFI_STATUS hash_log_extend_event(Protocol* /*self*/, uint64_t flags, uint64_t data, uint64_t size,
                                 EFI_TCG2_EVENT* event) {
  simulated_firmware& firmware = the_firmware();
  if (const auto failure = firmware.boot_call(
          printed("HashLogExtendEvent %s %lu", name_of(&Protocol::guid).c_str(), flags))) {
    return failure;
  }
  // Both parts are copied, so they outlive the loader's buffers. The event's length comes from the
  // pool ledger, not from its own size field, so `event` must be the exact start of a live pool;
  // otherwise at() throws.
  firmware.measurements.push_back(
      {bytes_at(data, size), bytes_at(event, firmware.pools.at(event).size)});
  return EFI_SUCCESS;
}

EFI_STATUS map_pcr(EFI_CC_MEASUREMENT_PROTOCOL* /*self*/, uint32_t pcr, uint32_t* index) {
  if (const auto failure = the_firmware().boot_call(printed("MapPcrToMrIndex %u", pcr))) {
    return failure;
  }
  *index = 3;
  return EFI_SUCCESS;
}

EFI_STATUS query_mode(EFI_GRAPHICS_OUTPUT_PROTOCOL* self, uint32_t number, UINTN* size,
                      EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info) {
  if (const auto failure = the_firmware().boot_call(printed("QueryMode %u", number))) {
    return failure;
  }
  // A number outside the display's modes throws here. The description is returned as a copy in a
  // new pool, which the caller owns and which holdings() lists until it is freed.
  const auto& mode = reinterpret_cast<simulated_display*>(self)->modes.at(number);
  *size = sizeof mode;
  *info = static_cast<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION*>(
      the_firmware().new_pool(EfiBootServicesData, bytes_at(&mode, sizeof mode)));
  return EFI_SUCCESS;
}

EFI_STATUS set_mode(EFI_GRAPHICS_OUTPUT_PROTOCOL* self, uint32_t number) {
  if (const auto failure = the_firmware().boot_call(printed("SetMode %u", number))) return failure;
  auto& display = *reinterpret_cast<simulated_display*>(self);
  display.mode.Mode = number;
  // Info points into the display's own vector, so `modes` must not be resized after this.
  display.mode.Info = &display.modes.at(number);
  return EFI_SUCCESS;
}

simulated_pci_function& function_of(void* self) {
  return *static_cast<simulated_pci_function*>(self);
}

template <bool write>
EFI_STATUS access_configuration(EFI_PCI_IO_PROTOCOL* self, EFI_PCI_IO_PROTOCOL_WIDTH width,
                                uint32_t offset, UINTN count, void* buffer) {
  simulated_firmware& firmware = the_firmware();
  if (const auto failure =
          firmware.boot_call(printed("Pci%s %#x", write ? "Write" : "Read", offset))) {
    return failure;
  }
  // A breach is only noted and the access still goes on. Width 1 means 16 bits, which matches the
  // uint16_t fields used below.
  firmware.require(width == 1 && count == 1 && (offset == 0x04 || offset == 0x0a),
                   "one known register is accessed");
  uint16_t& value = offset == 0x04 ? function_of(self).command : function_of(self).device_class;
  // One assignment serves both directions: a read copies the register to the buffer, a write
  // copies the buffer to the register.
  uint16_t& outside = *static_cast<uint16_t*>(buffer);
  (write ? value : outside) = write ? outside : value;
  return EFI_SUCCESS;
}

EFI_STATUS get_location(EFI_PCI_IO_PROTOCOL* self, UINTN* segment, UINTN* bus, UINTN* device,
                        UINTN* function) {
  if (const auto failure = the_firmware().boot_call("GetLocation")) return failure;
  *segment = *device = *function = 1;
  *bus = function_of(self).bus;
  return EFI_SUCCESS;
}

EFI_STATUS disconnect_controller(EFI_HANDLE controller, EFI_HANDLE driver, EFI_HANDLE child) {
  if (const auto failure = the_firmware().boot_call("DisconnectController")) return failure;
  the_firmware().require(driver == nullptr && child == nullptr, "all drivers are disconnected");
  // The controller must be a handle made by add_pci_function; without a "pci" entry, at() throws.
  function_of(static_cast<simulated_firmware::handle*>(controller)->protocols.at("pci")).connected =
      false;
  // Disconnecting drivers counts as a change of the memory map, so a key fetched earlier no longer
  // equals the current one.
  ++the_firmware().map_key;
  return EFI_SUCCESS;
}

}  // namespace

void simulated_firmware::add_rng() {
  static EFI_RNG_PROTOCOL protocol = {nullptr, get_rng};
  add_handle("rng", &protocol);
}

void simulated_firmware::add_smbios(const bytes& record) {
  static EFI_SMBIOS_PROTOCOL protocol = {nullptr, nullptr, nullptr, get_next_record};
  // One byte in front puts the record at an odd offset, so code that assumes alignment shows up
  // under the sanitizers.
  const bytes misaligned = "-" + record;
  smbios_record = std::vector<char>(misaligned.begin(), misaligned.end());
  add_handle("smbios", &protocol);
}

void simulated_firmware::add_processor(uint32_t id, const std::string& version) {
  // The formatted part is 0x11 = 17 bytes: 8 given here, 8 of `id`, and the final 02. That last
  // byte is a string number, so it selects `version`, the second string after "CPU 0". An extra
  // NUL ends the string list.
  const bytes formatted =
      from_hex("04 11 0000 01 03 fe 00") + little_endian(id, 8) + from_hex("02");
  add_smbios(formatted + "CPU 0" + '\0' + version + '\0' + '\0');
}

void simulated_firmware::add_tcg2() {
  static EFI_TCG2_PROTOCOL protocol = {nullptr, get_event_log, hash_log_extend_event};
  add_handle("tcg2", &protocol);
}

void simulated_firmware::add_cc() {
  static EFI_CC_MEASUREMENT_PROTOCOL protocol = {nullptr, get_event_log, hash_log_extend_event,
                                                 map_pcr};
  add_handle("cc", &protocol);
}

simulated_display& simulated_firmware::add_display(
    std::vector<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> modes, uint32_t in_force) {
  // A deque keeps earlier elements in place as it grows, so the references returned and the
  // pointers stored in handles stay valid.
  simulated_display& display = displays.emplace_back();
  display.modes = std::move(modes);
  display.mode.MaxMode = display.modes.size();
  display.mode.Mode = in_force;
  // Must follow the move into display.modes, since it points into that vector. An `in_force`
  // outside the modes throws.
  display.mode.Info = &display.modes.at(in_force);
  display.mode.FrameBufferBase = 0x90000000;
  display.protocol = {query_mode, set_mode, nullptr, &display.mode};
  // Gives the test access to the handle's protocol map, so it can change what the handle offers
  // later.
  display.protocols = &add_handle("graphics", &display).protocols;
  return display;
}

simulated_pci_function& simulated_firmware::add_pci_function(uint64_t bus, uint16_t device_class,
                                                             uint16_t command) {
  // The function is stored in a deque before its address goes to add_handle, and it stays there
  // when more are added.
  simulated_pci_function& function =
      pci_functions.emplace_back(simulated_pci_function{{}, bus, device_class, command});
  function.protocol.Pci = {access_configuration<false>, access_configuration<true>};
  function.protocol.GetLocation = get_location;
  boot_services.DisconnectController = disconnect_controller;
  add_handle("pci", &function);
  return function;
}
