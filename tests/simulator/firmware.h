// A firmware for the host, against which the loader's own sources run under the sanitizers.
//
// It records every call as a line of text, can be told to fail any of them, keeps a ledger of what
// the loader holds, and notes each breach of UEFI's rules. It starts with memory, a console and a
// boot volume; a test adds the rest. GUIDs go by the names of tests/harness/bytes.h.
#pragma once

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "efi/file_system.h"
#include "efi/graphics.h"
#include "efi/loaded_image.h"
#include "efi/pci.h"
#include "efi/system_table.h"
#include "tests/harness/bytes.h"

using lines = std::vector<std::string>;

// Host memory stands behind these addresses, poisoned wherever it is not allocated. Other regions
// of the memory map can be allocated, but not touched.
inline constexpr uint64_t ram_start = 0x40000000;
inline constexpr uint64_t ram_size = 0x4000000;

// What fresh pool and pages hold.
inline constexpr char stale_byte = '\xaf';

struct memory_region {
  uint64_t start;
  uint64_t size;
  uint64_t attribute = 0;
  uint32_t type = 7;  // EfiConventionalMemory
};

struct simulated_file {
  bytes content;
  std::optional<uint64_t> claimed_size = {};
};

struct simulated_volume {
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL protocol;
  std::map<std::string, simulated_file> files;
};

struct simulated_provider {
  EFI_LOAD_FILE2_PROTOCOL protocol;
  bytes content;
  std::optional<uint64_t> size_left_behind = {};  // By the second LoadFile, whatever its outcome.
};

struct simulated_display {
  EFI_GRAPHICS_OUTPUT_PROTOCOL protocol;
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE mode;
  std::vector<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> modes;
  std::map<std::string, void*>* protocols;  // Of its handle.
};

struct simulated_pci_function {
  EFI_PCI_IO_PROTOCOL protocol;
  uint64_t bus;
  uint16_t device_class;
  uint16_t command;
  bool connected = true;
};

struct simulated_variable {
  bytes value;
  uint32_t attributes = 6;  // Volatile.
};

struct simulated_log {
  bytes events;
  std::optional<uint64_t> last_entry;  // An offset.
};

struct measurement {
  bytes data;
  bytes record;
};

struct kernel_entry {
  uint64_t address;
  uint64_t x[4];
};

struct boot_outcome {
  std::optional<kernel_entry> kernel;
  EFI_STATUS status = EFI_SUCCESS;  // Of a boot that came back.
};

struct simulated_firmware {
  // There is one at a time. Making it also resets the loader's globals.
  simulated_firmware();
  simulated_firmware(const simulated_firmware&) = delete;
  ~simulated_firmware();

  // ---- Booting

  void set_kernel(const bytes& kernel, uint32_t memory_size, uint32_t code_size);
  // In a block of exactly their size, at an odd address if asked.
  void set_load_options(const bytes& options, bool misaligned = false);
  boot_outcome boot();

  bytes payload;
  uint32_t kernel_memory_size = 0;
  uint32_t kernel_code_size = 0;
  EFI_LOADED_IMAGE_PROTOCOL image = {};
  EFI_HANDLE image_handle = nullptr;

  // ---- Calls, such as "AllocatePool 2 16". CopyMem and SetMem are only counted.

  lines calls;
  uint64_t copies_and_fills = 0;
  lines calls_starting_with(const lines& prefixes) const;

  // These act on the nth call that starts with `prefix`, counted from now. A release that is told
  // to fail takes effect all the same, so that the ledger stays the loader's responsibility.
  void fail(const std::string& prefix, EFI_STATUS status = EFI_DEVICE_ERROR, int nth = 1);
  void before(const std::string& prefix, std::function<void()> action, int nth = 1);

  // ---- The ledger

  // Sorted lines such as "event", "file", "pages 2 0x10000", "pool 2 16" and, for a pool that is
  // installed, "table initrd 2". The single digit is the memory type.
  lines holdings() const;
  lines breaches;
  std::vector<bytes> freed_pools;  // As they were when freed.
  bool exited = false;

  // ---- Memory

  std::vector<memory_region> regions;
  uint64_t descriptor_size = 48;
  bool probe_tells_descriptor_size = true;
  int stale_exits = 0;  // So many times the map gains a runtime region just before the exit.
  bytes virtual_map;    // As given to SetVirtualAddressMap.

  void add_memory_attributes(uint64_t attributes_of_fresh_pages);
  uint64_t attributes_at(uint64_t address) const;

  // ---- Tables and variables

  // As pool memory that the ledger lists only once it is no longer installed.
  void add_table(const std::string& name, const bytes& content);
  // The whole pool of an installed table.
  std::optional<bytes> table(const std::string& name) const;

  std::map<std::string, simulated_variable> variables;  // By "vendor:Name".

  // ---- The console

  std::vector<std::u16string> console_writes;
  std::string console() const;  // With CR LF read as LF.
  std::optional<char16_t> pending_key;

  // ---- Files

  simulated_volume& boot_volume() { return volumes.front(); }
  // Brings the protocol for device-path texts, which knows the nth volume as "Volume(n)".
  simulated_volume& add_volume();
  simulated_provider& add_initrd_provider(const bytes& content);
  uint64_t longest_read = UINT64_MAX;
  std::optional<bytes> forced_file_node;  // Behind the volume in every converted path.

  // ---- Devices

  void add_rng();  // Gives `random_bytes`, and then 1, 2, 3 and so on.
  bytes random_bytes;
  void add_smbios(const bytes& record);
  void add_processor(uint32_t id, const std::string& version);
  void add_tcg2();
  void add_cc();
  std::map<uint32_t, simulated_log> logs;  // By format.
  std::vector<measurement> measurements;
  simulated_display& add_display(std::vector<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> modes,
                                 uint32_t in_force = 0);
  simulated_pci_function& add_pci_function(uint64_t bus, uint16_t device_class, uint16_t command);

  // ---- The processor

  uint64_t ctr_el0 = 1U << 28;
  uint64_t clidr_el1 = 0;
  lines instructions;

  // ---- For the simulator's own files

  struct handle {
    std::map<std::string, void*> protocols;
    bytes device_path = {};  // Without the end node.
  };
  struct allocation {
    uint64_t size;
    uint32_t type;
  };
  struct trigger {
    std::string prefix;
    int countdown;
    std::function<EFI_STATUS()> action;
  };
  struct open_file {
    EFI_FILE_PROTOCOL protocol;
    simulated_volume* volume;
    const simulated_file* file;  // Null for the root.
    uint64_t position;
  };

  // Each records a call, and gives the status with which it is to fail.
  EFI_STATUS boot_call(const std::string& call);
  EFI_STATUS runtime_call(const std::string& call);
  void require(bool condition, const std::string& rule);
  void* new_pool(uint32_t type, const bytes& content);
  handle& add_handle(const std::string& protocol, void* interface);

  void set_up_memory();
  void tear_down_memory();
  void set_up_protocols();
  void set_up_console();
  void set_up_files();
  void set_up_runtime_services();

  EFI_SYSTEM_TABLE system_table = {};
  EFI_BOOT_SERVICES boot_services = {};
  EFI_RUNTIME_SERVICES runtime_services = {};
  std::list<trigger> triggers;
  std::list<handle> handles;
  std::map<void*, allocation> pools;
  std::map<uint64_t, allocation> pages;
  std::map<uint64_t, uint64_t> changed_attributes;  // By page.
  uint64_t fresh_attributes = 0;
  uint64_t map_key = 1;
  std::vector<EFI_CONFIGURATION_TABLE> tables;
  std::set<void*> added_tables;
  std::list<bool> timers;  // Whether each is armed.
  std::list<open_file> open_files;
  std::deque<simulated_volume> volumes;
  simulated_provider provider = {};
  std::deque<simulated_display> displays;
  std::deque<simulated_pci_function> pci_functions;
  std::vector<char> load_options;
  std::vector<char> smbios_record;
  uint8_t next_random_byte = 1;
};

simulated_firmware& the_firmware();

bytes bytes_at(const void* place, uint64_t size);
bytes bytes_at(uint64_t address, uint64_t size);
std::string name_of(const EFI_GUID* guid);
// Units beyond ASCII become '?'.
std::string narrow(const char16_t* text);
