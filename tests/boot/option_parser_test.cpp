#include "boot/option_parser.h"

#include "boot_options.h"
#include "platform/graphics_request.h"
#include "support/log.h"
#include "tests/simulator/fixture.h"

namespace {

using option_parser = simulated;

// Everything that differs from its value at start.
std::string settings() {
  const std::pair<const char*, int> values[] = {
      {"kaslr_disabled", boot_options::kaslr_disabled},
      {"soft_reserve_ignored", soft_reserve_honoured() ? 0 : 1},
      {"initrd_disabled", boot_options::initrd_disabled},
      {"encryption", boot_options::memory_encryption_mode},
      {"no_chunk", boot_options::no_chunk_requested},
      {"skip_virtual_map", boot_options::skip_virtual_map},
      {"pci_dma_disable", boot_options::early_pci_dma_disable},
      {"threshold", log_level_threshold == 5 ? 0 : log_level_threshold},
      {"graphics", requested_graphics.kind},
  };
  std::string text;
  for (const auto& [name, value] : values) {
    if (value != 0) text += printed("%s%s=%d", text.empty() ? "" : " ", name, value);
  }
  return text;
}

TEST_F(option_parser, sets_each_switch_by_its_own_rule) {
  const std::pair<std::string, const char*> cases[] = {
      {" \tnokaslr=0 \"noinitrd\"", "kaslr_disabled=1 initrd_disabled=1"},
      {"Quiet nokaslrx efi mem_encrypt video a=\"b quiet\"", ""},
      {"noinitrd -- nokaslr", "initrd_disabled=1"},
      {"--= nokaslr", "kaslr_disabled=1"},
      {"mem_encrypt=off,on", "encryption=1"},
      {"mem_encrypt=on mem_encrypt=off mem_encrypt=x", "encryption=-1"},
      {"efi=nochunk,nosoftreserve", "soft_reserve_ignored=1 no_chunk=1"},
      {"efi=nochunk,nosoftreserve,novamap,disable_early_pci_dma efi=",
       "skip_virtual_map=1 pci_dma_disable=1"},
      {"efi=no_disable_early_pci_dma,disable_early_pci_dma", ""},
      {"quiet efi=debug", "threshold=10"},
      {"efi=debug quiet", "threshold=3"},
      {"video=efifb:auto video=list video=vesa:efifb:list", "graphics=3"},
      {std::string(2042, ' ') + "quietly", "threshold=3"},
  };
  for (const auto& [text, expected] : cases) {
    restart();
    EXPECT_EQ(apply_boot_options(text.c_str()), EFI_SUCCESS);
    EXPECT_EQ(settings(), expected) << text;
    EXPECT_THAT(firmware.holdings(), IsEmpty());
  }
  EXPECT_EQ(apply_boot_options(nullptr), EFI_SUCCESS);
}

}  // namespace
