// Calls, the ledger, and the way in and out of the loader.
#include "tests/simulator/firmware.h"

#include <zstd.h>

#include <algorithm>

#include "boot/entry.h"
#include "boot_options.h"
#include "platform/graphics_request.h"
#include "support/firmware.h"
#include "support/log.h"
#include "support/volume.h"

namespace {

// Ties the simulator to the loader. The constructor makes its object the current one, builds the
// system table and resets the loader's globals; boot then runs the loader's entry point until it
// returns or enters the kernel. Callbacks elsewhere report through boot_call or runtime_call,
// which append to `calls` and run the triggers set by fail and before. Breaches and holdings are
// what a test examines afterwards.
simulated_firmware* current;

void reset_loader_globals() {
  // Being static, this is set at the first reset, before a boot has changed the threshold, and
  // later resets restore that value.
  static const log_level initial_threshold = log_level_threshold;
  log_level_threshold = initial_threshold;
  boot_options::kaslr_disabled = false;
  boot_options::soft_reserve_ignored = false;
  boot_options::initrd_disabled = false;
  boot_options::skip_virtual_map = false;
  boot_options::early_pci_dma_disable = false;
  boot_options::memory_encryption_mode = 0;
  boot_options::no_chunk_requested = false;
  requested_graphics = {};
  device_path_from_text_cache = nullptr;
}

}  // namespace

// Valid only between the constructor and the end of the destructor, when `current` is set.
simulated_firmware& the_firmware() { return *current; }

simulated_firmware::simulated_firmware() {
  // Comes first so that the_firmware() already works for whatever the set-up steps call.
  current = this;
  system_table.BootServices = &boot_services;
  system_table.RuntimeServices = &runtime_services;
  set_up_memory();
  set_up_protocols();
  set_up_console();
  set_up_files();
  set_up_runtime_services();
  image_handle = &add_handle("loaded-image", &image);
  reset_loader_globals();
  firmware_system_table = &system_table;
}

simulated_firmware::~simulated_firmware() {
  // Runs while `current` is still set, so the_firmware() stays usable during the release.
  tear_down_memory();
  firmware_system_table = nullptr;
  current = nullptr;
}

void simulated_firmware::set_kernel(const bytes& kernel, uint32_t memory_size, uint32_t code_size) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
  // The frame then does not state its content size, so the loader has to take it from
  // decompressed_size_word.
  ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 0);
  // Room for the worst case first; the second resize cuts the payload down to the length that
  // ZSTD_compress2 returns.
  payload.resize(ZSTD_compressBound(kernel.size()));
  payload.resize(
      ZSTD_compress2(context, payload.data(), payload.size(), kernel.data(), kernel.size()));
  ZSTD_freeCCtx(context);
  kernel_memory_size = memory_size;
  kernel_code_size = code_size;
}

void simulated_firmware::set_load_options(const bytes& options, bool misaligned) {
  // The padding byte shifts the options by one and is left out of LoadOptionsSize. The vector has
  // no spare content behind the options, so reading past them can be caught.
  const bytes block = (misaligned ? "-" : "") + options;
  load_options = std::vector<char>(block.begin(), block.end());
  image.LoadOptions = load_options.data() + (misaligned ? 1 : 0);
  image.LoadOptionsSize = options.size();
}

boot_outcome simulated_firmware::boot() {
  // The constructor set this pointer, which serves code called without boot(). Here it is cleared,
  // so the loader has to store the table passed to it.
  firmware_system_table = nullptr;
  try {
    // A return means that the loader gave up, and its status is kept. A successful boot arrives as
    // the kernel_entry thrown by branch_with_link, since a real jump would not come back.
    return {.kernel = {}, .status = loader_entry(image_handle, &system_table)};
  } catch (const kernel_entry& entry) {
    return {.kernel = entry};
  }
}

lines simulated_firmware::calls_starting_with(const lines& prefixes) const {
  lines found;
  for (const std::string& call : calls) {
    if (std::ranges::any_of(prefixes,
                            [&](const std::string& prefix) { return call.starts_with(prefix); })) {
      found.push_back(call);
    }
  }
  return found;
}

void simulated_firmware::fail(const std::string& prefix, EFI_STATUS status, int nth) {
  triggers.push_back({prefix, nth, [status] { return status; }});
}

void simulated_firmware::before(const std::string& prefix, std::function<void()> action, int nth) {
  const auto act_and_go_on = [action = std::move(action)] {
    action();
    return EFI_SUCCESS;
  };
  triggers.push_back({prefix, nth, act_and_go_on});
}

EFI_STATUS simulated_firmware::runtime_call(const std::string& call) {
  calls.push_back(call);
  EFI_STATUS status = EFI_SUCCESS;
  for (trigger& pending : triggers) {
    // The prefix is tested first, so other calls do not use up the count. With nth = 2 the first
    // match goes from 2 to 1, the second reaches 0 and acts, and later ones go below 0 and do
    // nothing.
    if (!call.starts_with(pending.prefix) || --pending.countdown != 0) continue;
    const EFI_STATUS result = pending.action();
    // Every trigger gets its turn; if several fail the same call, the last one's status stands.
    if (result != EFI_SUCCESS) status = result;
  }
  return status;
}

EFI_STATUS simulated_firmware::boot_call(const std::string& call) {
  const EFI_STATUS status = runtime_call(call);
  // Checked after the call is recorded, so the breach names this very call.
  require(!exited, "no boot service after the exit");
  return status;
}

void simulated_firmware::require(bool condition, const std::string& rule) {
  if (!condition) breaches.push_back(rule + (calls.empty() ? "" : ", at " + calls.back()));
}

lines simulated_firmware::holdings() const {
  lines held(timers.size(), "event");
  held.insert(held.end(), open_files.size(), "file");
  for (const auto& [start, block] : pages) {
    held.push_back(printed("pages %u %#lx", block.type, block.size));
  }
  for (const auto& [pool, block] : pools) {
    // Pools are matched with installed tables by address. A pool the loader installed is listed as
    // a table, one from add_table is left out, and either becomes a plain pool line once it is no
    // longer installed.
    const auto entry = std::ranges::find(tables, pool, &EFI_CONFIGURATION_TABLE::VendorTable);
    if (entry == tables.end()) {
      held.push_back(printed("pool %u %lu", block.type, block.size));
    } else if (!added_tables.contains(pool)) {
      held.push_back(printed("table %s %u", name_of(&entry->VendorGuid).c_str(), block.type));
    }
  }
  // The maps are ordered by address, which can vary between runs; sorting the text gives tests a
  // stable order.
  std::ranges::sort(held);
  return held;
}

bytes bytes_at(const void* place, uint64_t size) { return {static_cast<const char*>(place), size}; }

bytes bytes_at(uint64_t address, uint64_t size) { return bytes_at(pointer_at(address), size); }

std::string name_of(const EFI_GUID* guid) { return guid_name(bytes_at(guid, 16)); }

std::string narrow(const char16_t* text) {
  std::string result;
  for (; *text != 0; ++text) result += *text < 0x80 ? static_cast<char>(*text) : '?';
  return result;
}
