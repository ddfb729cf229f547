// QEMU's "virt" board with real firmware, booting an image while the test watches its console.
#pragma once

#include <map>
#include <optional>

#include "tests/harness/process.h"

enum class firmware_kind : uint8_t { edk2_2022, edk2_2025_strict_nx, u_boot_2025 };

inline constexpr firmware_kind all_firmware[] = {
    firmware_kind::edk2_2022, firmware_kind::edk2_2025_strict_nx, firmware_kind::u_boot_2025};

std::string name_of(firmware_kind firmware);

using disk_files = std::map<std::string, bytes>;

// The device path of the second disk's volume, as text.
inline constexpr char second_volume[] =
    "PciRoot(0x0)/Pci(0x6,0x0)/HD(1,MBR,0x00000002,0x800,0x1F800)";

struct machine_setup {
  firmware_kind firmware = firmware_kind::edk2_2025_strict_nx;
  bytes image = {};  // "kelvo.efi" on the boot volume.
  std::string load_options = {};

  // Lines for the parent application (tests/guest/parent.cpp) to run before it starts the image.
  // Without them, and without files on EDK II, the firmware starts the image itself.
  std::string script = {};
  disk_files files = {};
  disk_files second_disk = {};
  std::optional<bytes> provided_initrd = {};  // Only where EDK II starts the image itself.

  bool rng = false;
  bool tpm = false;
  bool acpi = false;         // EDK II then publishes no device tree.
  bool secure_boot = false;  // With the firmware's test key, which signs the parent and the image.
  command devices = {};      // More words for QEMU.
};

class virtual_machine {
 public:
  explicit virtual_machine(const machine_setup& setup);
  virtual_machine(const virtual_machine&) = delete;
  ~virtual_machine();

  void await(const std::string& text) { qemu_->output.await(text); }
  void type(const std::string& text) { qemu_->send(text); }
  void await_power_off() { await("Powering off."); }

  // Without carriage returns.
  std::string console() const;
  // The word behind the first `label` on the console, and that word read as a hexadecimal number.
  std::string word_after(const std::string& label) const;
  uint64_t number_after(const std::string& label) const;

  bytes read(uint64_t address, uint64_t size) const;
  uint64_t read_word(uint64_t address) const { return read_little_endian(read(address, 8), 0, 8); }

  // The display as a binary PPM file.
  bytes screen_dump();

 private:
  command attach_tpm();
  void start_from_u_boot(const std::string& file, const std::string& options);

  scratch_folder folder_;
  int tpm_sockets_[2] = {-1, -1};
  std::optional<child_process> tpm_;
  std::optional<child_process> qemu_;
};

// The image that kelvo-mkimage makes of a kernel with 64 KiB of code.
bytes packed(const bytes& kernel);
