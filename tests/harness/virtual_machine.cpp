/*
 * Builds a QEMU command line from a machine_setup and runs it in a scratch folder that holds the
 * disks, firmware links, monitor pipes and RAM file. The constructor joins the words of the attach
 * functions, which prepare what their words refer to, and then starts QEMU. EDK II boots on by
 * itself, while U-Boot has its commands typed on the console. Afterwards the console text comes
 * from QEMU's output, memory from the RAM file and the screen through the monitor's pipes.
 */
#include "tests/harness/virtual_machine.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace {

constexpr uint64_t ram_start = 0x40000000;
constexpr uint64_t sector_size = 512;
// In sectors: the partition starts at 1 MiB and ends at 0x20000, which is 64 MiB. second_volume
// repeats both numbers and must change with them.
constexpr uint64_t partition_start = 0x800;
constexpr uint64_t partition_sectors = 0x1f800;

void append(command& words, const command& more) {
  words.insert(words.end(), more.begin(), more.end());
}

path package_of(firmware_kind firmware) {
  const char* const names[] = {"edk2-2022", "edk2-2025", "u-boot-2025"};
  // The names follow the order of firmware_kind. BUILD_FOLDER must be absolute, because links to
  // this path are resolved from the scratch folder.
  return path(BUILD_FOLDER "/downloads") / names[static_cast<int>(firmware)];
}

// QEMU runs in the scratch folder and is given only short names, which need no escaping.
command attach_firmware(const machine_setup& setup, const scratch_folder& folder) {
  const path package = package_of(setup.firmware);
  if (setup.firmware == firmware_kind::u_boot_2025) {
    create_symlink(package / "usr/lib/u-boot/qemu_arm64/u-boot.bin", folder / "code");
    return {"-bios", "code"};
  }
  const bool strict = setup.firmware == firmware_kind::edk2_2025_strict_nx;
  const path images = package / "usr/share/AAVMF";
  create_symlink(images / (strict ? "AAVMF_CODE.secboot.strictnx.fd" : "AAVMF_CODE.fd"),
                 folder / "code");
  create_symlink(images / (setup.secure_boot ? "AAVMF_VARS.snakeoil.fd" : "AAVMF_VARS.fd"),
                 folder / "variables");
  // The variables are a link into the package; snapshot=on keeps the firmware's writes out of it.
  return words_of(
      "-drive if=pflash,format=raw,readonly=on,file=code "
      "-drive if=pflash,format=raw,snapshot=on,file=variables -boot menu=on,splash-time=0");
}

bytes signed_for(const machine_setup& setup, const bytes& image) {
  if (!setup.secure_boot) return image;
  const scratch_folder folder;
  const std::string key =
      package_of(setup.firmware) / "usr/share/qemu-efi-aarch64/PkKek-1-snakeoil";
  write_whole_file(folder / "image", image);
  run({"openssl", "pkey", "-in", key + ".key", "-passin", "pass:snakeoil", "-out", "key"},
      folder.location);
  run({"sbsign", "--key", "key", "--cert", key + ".pem", "--output", "signed", "image"},
      folder.location);
  return read_whole_file(folder / "signed");
}

// One FAT partition, on the PCI function 00:05.0 or 00:06.0.
command attach_disk(int number, const disk_files& files, const scratch_folder& folder) {
  const std::string name = "disk" + std::to_string(number);
  // A master boot record: 440 zero bytes, the number as a 4-byte disk signature with 2 zero bytes,
  // then one partition entry of 16 bytes. Its type ef marks an EFI system partition. Disk 2 thus
  // gets the signature 0x00000002 that second_volume names.
  bytes record = bytes(440, '\0') + little_endian(number, 6) + from_hex("00 000000 ef 000000") +
                 little_endian(partition_start, 4) + little_endian(partition_sectors, 4);
  record.resize(510);
  write_whole_file(folder / name, record + from_hex("55aa"));
  resize_file(folder / name, (partition_start + partition_sectors) * sector_size);

  // mtools takes a byte offset behind the two signs: 0x800 sectors make disk1@@1048576.
  const std::string volume = name + "@@" + std::to_string(partition_start * sector_size);
  run({"mformat", "-i", volume, "-T", std::to_string(partition_sectors), "::"}, folder.location);
  run({"mmd", "-i", volume, "::EFI", "::EFI/BOOT"}, folder.location);
  for (const auto& [file, content] : files) {
    // Each content passes through the same temporary file. Only the root, EFI and EFI/BOOT exist
    // as targets.
    write_whole_file(folder / "file", content);
    run({"mcopy", "-i", volume, "file", "::" + file}, folder.location);
  }
  // Disk 1 sits in slot 5 and disk 2 in slot 6, and the lower bootindex is tried first.
  return {
      "-drive", printed("if=none,format=raw,id=%s,file=%s", name.c_str(), name.c_str()), "-device",
      printed("virtio-blk-pci,drive=%s,addr=%d,bootindex=%d", name.c_str(), 4 + number, number)};
}

bool needs_parent(const machine_setup& setup) {
  const bool has_files = !setup.files.empty() || !setup.second_disk.empty();
  // U-Boot is told on its console which file to start, so files alone need no parent there.
  return !setup.script.empty() || (has_files && setup.firmware != firmware_kind::u_boot_2025);
}

command attach_image(const machine_setup& setup, const scratch_folder& folder) {
  disk_files files = setup.files;
  files["kelvo.efi"] = signed_for(setup, setup.image);
  if (needs_parent(setup)) {
    files["EFI/BOOT/BOOTAA64.EFI"] =
        signed_for(setup, read_whole_file(BUILD_FOLDER "/tests/guest/parent.efi"));
    // The script must end its last line itself, or the start command would be joined to it.
    files["script"] = setup.script + "start kelvo.efi " + setup.load_options + "\n";
  }
  if (needs_parent(setup) || setup.firmware == firmware_kind::u_boot_2025) {
    return attach_disk(1, files, folder);
  }

  // Reached only on EDK II without script or files: QEMU then hands over the image, its options
  // and the initrd directly.
  write_whole_file(folder / "kelvo.efi", files["kelvo.efi"]);
  command words = {"-kernel", "kelvo.efi", "-append", setup.load_options};
  if (setup.provided_initrd) {
    write_whole_file(folder / "initrd", *setup.provided_initrd);
    append(words, {"-initrd", "initrd"});
  }
  return words;
}

// The machine's memory is a file, and the machine outlasts its power-off, so that a test can look.
command attach_board(const machine_setup& setup, const scratch_folder& folder) {
  // QEMU opens both pipes by name when it starts, so they have to exist before.
  mkfifo((folder / "monitor.in").c_str(), 0600);
  mkfifo((folder / "monitor.out").c_str(), 0600);
  // share=on makes the machine's writes reach the file that read() opens.
  return words_of(
      printed("-M virt,memory-backend=ram,dtb-randomness=off,acpi=%s -cpu cortex-a57 "
              "-object memory-backend-file,id=ram,size=512M,mem-path=ram,share=on "
              "-nodefaults -no-shutdown -display none -serial stdio -monitor pipe:monitor",
              setup.acpi ? "on" : "off"));
}

}  // namespace

std::string name_of(firmware_kind firmware) {
  const char* const names[] = {"edk2_2022", "edk2_2025_strict_nx", "u_boot_2025"};
  return names[static_cast<int>(firmware)];
}

virtual_machine::virtual_machine(const machine_setup& setup) {
  command words = {"qemu-system-aarch64"};
  append(words, attach_board(setup, folder_));
  append(words, attach_firmware(setup, folder_));
  append(words, attach_image(setup, folder_));
  if (!setup.second_disk.empty()) append(words, attach_disk(2, setup.second_disk, folder_));
  if (setup.rng) append(words, {"-device", "virtio-rng-pci,romfile="});
  if (setup.tpm) append(words, attach_tpm());
  append(words, setup.devices);
  // Whatever the words name must exist by now: files, pipes and the TPM's sockets.
  qemu_.emplace(words, folder_.location);

  if (setup.firmware != firmware_kind::u_boot_2025) return;
  start_from_u_boot(needs_parent(setup) ? "EFI/BOOT/BOOTAA64.EFI" : "kelvo.efi",
                    needs_parent(setup) ? "" : setup.load_options);
}

virtual_machine::~virtual_machine() {
  // This body runs before the members go. They are destroyed in reverse order, QEMU first and the
  // folder last. Without a TPM, closing -1 merely fails.
  for (const int socket : tpm_sockets_) close(socket);
}

// The two children inherit the ends of a connected pair, so neither has to wait for the other.
command virtual_machine::attach_tpm() {
  // Made without SOCK_CLOEXEC, so that the numbers in both command lines stay valid in the
  // children.
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, tpm_sockets_) != 0) {
    throw std::runtime_error("no sockets");
  }
  tpm_.emplace(command{"swtpm", "socket", "--tpm2", "--tpmstate", "dir=.", "--ctrl",
                       printed("type=unixio,clientfd=%d", tpm_sockets_[0])},
               folder_.location);
  return words_of(
      printed("-chardev socket,id=tpm,fd=%d -tpmdev emulator,id=tpm,chardev=tpm "
              "-device tpm-tis-device,tpmdev=tpm",
              tpm_sockets_[1]));
}

// The commands are typed as one line, because a command that polls the console eats what follows.
void virtual_machine::start_from_u_boot(const std::string& file, const std::string& options) {
  // await moves forward through the output, so these waits must keep the order of the prompts. The
  // options end up in single quotes and must hold none.
  await("Hit any key to stop autoboot");
  type(" ");
  await("=> ");
  type("setenv bootargs '" + options + "'; load virtio 0:1 $kernel_addr_r " + file +
       "; bootefi $kernel_addr_r\n");
}

std::string virtual_machine::console() const {
  // Holds only what some await has already read.
  std::string text = qemu_->output.text_so_far;
  std::erase(text, '\r');
  std::erase(text, '\033');
  return text;
}

std::string virtual_machine::word_after(const std::string& label) const {
  const std::string text = console();
  const size_t found = text.find(label + " ");
  if (found == std::string::npos) {
    throw std::runtime_error("'" + label + "' is not on the console:\n" + text);
  }
  // With "probe base 40200000" on the console, the label "probe base" gives "40200000".
  const size_t start = text.find_first_not_of(' ', found + label.size());
  return text.substr(start, text.find_first_of(" \n", start) - start);
}

uint64_t virtual_machine::number_after(const std::string& label) const {
  return std::stoull(word_after(label), nullptr, 16);
}

bytes virtual_machine::read(uint64_t address, uint64_t size) const {
  std::ifstream ram(folder_ / "ram", std::ios::binary);
  bytes data(size, '\0');
  // 0x40200000 lies at offset 0x200000 of the file. An address below RAM or a range past its end
  // fails the stream and throws.
  ram.seekg(static_cast<std::streamoff>(address - ram_start)).read(data.data(), std::ssize(data));
  if (!ram) throw std::runtime_error(printed("%#lx bytes at %#lx are not in RAM", size, address));
  return data;
}

bytes virtual_machine::screen_dump() {
  // The monitor works through its commands in order, so the answer to "info status" shows that the
  // dump is written.
  write_whole_file(folder_ / "monitor.in", "screendump screen\ninfo status\n");
  output_reader monitor = {.descriptor = open((folder_ / "monitor.out").c_str(), O_RDONLY)};
  monitor.await("VM status");
  close(monitor.descriptor);
  return read_whole_file(folder_ / "screen");
}

bytes packed(const bytes& kernel) {
  const scratch_folder folder;
  write_whole_file(folder / "kernel", kernel);
  run({BUILD_FOLDER "/kelvo-mkimage", "--kernel", "kernel", "--code-size", "0x10000", "--output",
       "image"},
      folder.location);
  return read_whole_file(folder / "image");
}
