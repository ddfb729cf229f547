/*
 * Turns command-line words into global switches. The text is copied into pool memory, the copy is
 * split word by word into a name and an optional value, and each pair is matched against the known
 * names. Words are handled from left to right, so a later one can override an earlier one. The
 * copy is freed before returning.
 */
#include "boot/option_parser.h"

#include "boot_options.h"
#include "platform/graphics_request.h"
#include "support/firmware.h"
#include "support/log.h"
#include "support/memory.h"
#include "support/parameters.h"
#include "support/text.h"

namespace {

bool equal(const char* left, const char* right) { return compare_strings(left, right) == 0; }

// "on" is tested first and wins if both are listed; a list with neither keeps the earlier mode.
void apply_mem_encrypt(const char* list) {
  if (list_has_item(list, "on")) {
    boot_options::memory_encryption_mode = 1;
  } else if (list_has_item(list, "off")) {
    boot_options::memory_encryption_mode = -1;
  }
}

// Every "efi" value decides the first two afresh; the others change only when they are named.
void apply_efi(const char* list) {
  boot_options::no_chunk_requested = list_has_item(list, "nochunk");
  boot_options::soft_reserve_ignored = list_has_item(list, "nosoftreserve");
  if (list_has_item(list, "novamap")) boot_options::skip_virtual_map = true;
  if (list_has_item(list, "disable_early_pci_dma")) boot_options::early_pci_dma_disable = true;
  // Tested after its opposite, so it wins when one list names both, whatever their order there.
  if (list_has_item(list, "no_disable_early_pci_dma")) boot_options::early_pci_dma_disable = false;
  if (list_has_item(list, "debug")) log_level_threshold = debug_log_threshold;
}

void apply_option(const char* name, const char* value) {
  if (equal(name, "nokaslr")) boot_options::kaslr_disabled = true;
  if (equal(name, "quiet")) log_level_threshold = quiet_log_threshold;
  if (equal(name, "noinitrd")) boot_options::initrd_disabled = true;
  // The switches above ignore a value, so "quiet=1" acts like "quiet"; those below need one.
  if (value == nullptr) return;
  if (equal(name, "mem_encrypt")) apply_mem_encrypt(value);
  if (equal(name, "efi")) apply_efi(value);
  if (equal(name, "video") && skip_prefix(value, "efifb:")) parse_framebuffer_options(value);
}

void apply_options_in_place(char* text) {
  for (text = skip_whitespace(text); *text != '\0';) {
    const char* name = nullptr;
    const char* value = nullptr;
    text = split_next_param(text, name, value);
    // Only a bare "--" ends the scan; the words after it change nothing here.
    if (value == nullptr && equal(name, "--")) return;
    apply_option(name, value);
  }
}

}  // namespace

EFI_STATUS apply_boot_options(const char* text) {
  if (text == nullptr) return EFI_SUCCESS;
  // A longer line is cut, not refused: of 3000 characters, the first 2047 are parsed.
  const uint64_t length = bounded_string_length(text, max_command_line_length);
  char* copy = nullptr;
  const EFI_STATUS status = allocate_pool(EfiLoaderData, length + 1, copy);
  if (status != EFI_SUCCESS) return status;
  copy_memory(copy, text, length);
  copy[length] = '\0';
  apply_options_in_place(copy);
  free_pool(copy);
  return EFI_SUCCESS;
}
