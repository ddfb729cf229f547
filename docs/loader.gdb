# Loads the loader's symbols into a gdb that has stopped anywhere in its code. See design.md.

# The image starts at the nearest page below the program counter that opens with "MZ\0\0zimg".
set $base = (unsigned long) $pc & ~0xfff
while *(unsigned long *) $base != 0x676d697a00005a4d
  set $base = $base - 0x1000
end

# The payload has moved everything behind the code.
set $rodata = $base + *(unsigned *) ($base + 0x08) + *(unsigned *) ($base + 0x0c)
set $data = $base + *(unsigned *) ($base + 0x12c)
add-symbol-file build/loader.elf $base+0x1000 -s .rodata $rodata -s .data $data -s .bss $data+0x200
