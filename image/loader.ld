/*
 * The loader, laid out as in the image file but with an empty payload. The packing tool opens a gap
 * of whole pages before the trailer; see image_file.cpp. File offsets equal addresses.
 */
ENTRY(loader_entry)

/* A test sets this, to compare the packing tool's gap with one that the linker made. */
PROVIDE(payload_gap = 0);

SECTIONS
{
  /* struct loader_landmarks */
  .landmarks 0 : {
    LONG(loader_entry)
    LONG(ADDR(.text) + SIZEOF(.text))
    LONG(image_trailer)
    LONG(ADDR(.data))
  }

  .text 0x1000 : { *(.text .text.*) }

  /* On a page of its own, so that it can move while the code stays. */
  .rodata ALIGN(0x1000) + payload_gap : {
    HIDDEN(image_trailer = .);
    LONG(0) LONG(0) LONG(0) /* struct payload_trailer */
    *(.rodata .rodata.*)
  }

  .data ALIGN(0x1000) : {
    KEEP(*(.data.framebuffer_info_table_guid))
    KEEP(*(.data.log_level_threshold))
    *(.data .data.*)
  }

  .bss ADDR(.data) + 0x200 (NOLOAD) : { *(.bss .bss.* COMMON) }

  /* The firmware applies no relocation and runs no constructor, so these must stay empty. */
  .rela.dyn : { *(.rela.dyn .rela.plt) }
  .got : { *(.got .got.plt) }
  .init_array : { KEEP(*(.init_array .init_array.* .preinit_array .ctors .ctors.*)) }

  /DISCARD/ : { *(.dynamic .dynsym .dynstr .hash .gnu.* .eh_frame .comment .note.*) }

  /* Whatever is still left would end up where the packing tool does not expect it. */
  .unplaced : { INPUT_SECTION_FLAGS(SHF_ALLOC) *(*) }
}

ASSERT(SIZEOF(.rela.dyn) == 0, "the loader needs a relocation: is there a pointer in its data?")
ASSERT(SIZEOF(.got) == 0, "the loader needs a GOT: is a symbol weak or not hidden?")
ASSERT(SIZEOF(.init_array) == 0, "the loader needs a static constructor")
ASSERT(SIZEOF(.unplaced) == 0, "the loader has a section that the image has no place for")
ASSERT(SIZEOF(.data) <= 0x200, "the loader's data outgrows 0x200 bytes in the file")
ASSERT(ADDR(.bss) + SIZEOF(.bss) <= ADDR(.data) + 0x400,
       "the loader's data outgrows 0x400 bytes in memory")
