// Writes the fuzzer's first inputs into the folder that its argument names.
#include "tests/harness/process.h"
#include "tests/simulator/samples.h"

int main(int /*argc*/, char** argv) {
  const bytes tree = sample_tree("seed");
  bytes old_tree = tree;
  old_tree[23] = 16;  // A version without the size of the structure block.
  const bytes seeds[] = {
      "\x02"
      "dtb=a<FILE>" +
          tree,
      "\x02"
      "dtb=a<FILE>" +
          old_tree,
      "\x2b"
      "efi=debug initrd=Volume(1)/b initrd=/b dtb=a dtb=b<FILE>" +
          tree + "<FILE>initrd",
      "\x16"
      "nokaslr \"a b\"=c video=efifb:9x7-16,list mem_encrypt=on dtb=a ",
      "\x01" + utf16(u"\u00e9\U0001F600 efi=novamap,disable_early_pci_dma\ninitrd=a") + "x<FILE>a",
  };
  const path folder = argv[1];
  create_directories(folder);
  for (const bytes& seed : seeds) write_whole_file(folder / std::to_string(&seed - seeds), seed);
}
