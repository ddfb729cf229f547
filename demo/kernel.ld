/* A flat kernel that runs at any address: 64 KiB of code and constants, then its data. */
ENTRY(kernel_start)

SECTIONS
{
  .text 0 : { KEEP(*(.text.kernel_start)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }

  .data 0x10000 : { *(.data .data.* .bss .bss.*) }

  /* The loader clears nothing, so a last word draws the zeroed data into the file. */
  .end : { QUAD(0) }

  .rela.dyn : { *(.rela.dyn) }
  /DISCARD/ : { *(.dynamic .dynsym .dynstr .hash .gnu.hash .eh_frame .comment .note.*) }
}

ASSERT(SIZEOF(.rela.dyn) == 0, "the kernel needs a relocation")
