# Compiling and linking code that runs on the AArch64 machine, with no operating system below it.

find_program(KELVO_LINKER ld.lld-19 REQUIRED)
find_program(KELVO_OBJCOPY llvm-objcopy-19 REQUIRED)

# UEFI reserves x18. It also enables unaligned access, and -mstrict-align would double the time
# that unpacking takes.
set(freestanding_flags
  --target=aarch64-none-elf -ffreestanding -nostdlibinc -fpie -fvisibility=hidden
  -ffunction-sections -fdata-sections -ffixed-x18 -mgeneral-regs-only -munaligned-access
  -fno-exceptions -fno-unwind-tables -fno-asynchronous-unwind-tables -fno-stack-protector)

# Without --no-relax the linker turns ADRP into ADR, which the packing tool cannot retarget.
set(freestanding_link_flags
  -pie --no-dynamic-linker --gc-sections --no-relax --fix-cortex-a53-843419 --fatal-warnings
  -z norelro -z max-page-size=0x1000)

add_library(freestanding INTERFACE)
target_compile_options(freestanding INTERFACE ${freestanding_flags})
target_include_directories(freestanding SYSTEM INTERFACE "${PROJECT_SOURCE_DIR}/support/c_library")

# add_freestanding_code(NAME sources...): the project's own code for the machine. It is optimised
# at link time, so that the one-instruction functions of boot/processor.h cost no call.
function(add_freestanding_code name)
  add_library(${name} OBJECT ${ARGN})
  target_link_libraries(${name} PRIVATE project freestanding)
  target_compile_options(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-Os;-flto;-fno-rtti>")
endfunction()

# add_flat_binary(NAME SCRIPT file OBJECTS libraries... [FLAGS linker flags...]) makes NAME.elf, for
# the debugger, and NAME.bin.
function(add_flat_binary name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" SCRIPT "OBJECTS;FLAGS")
  list(TRANSFORM arg_OBJECTS REPLACE ".+" "$<TARGET_OBJECTS:\\0>" OUTPUT_VARIABLE objects)
  add_custom_command(OUTPUT ${name}.elf ${name}.bin
    COMMAND "${KELVO_LINKER}" ${freestanding_link_flags} ${arg_FLAGS} -T "${arg_SCRIPT}"
            ${objects} -o ${name}.elf
    COMMAND "${KELVO_OBJCOPY}" -O binary ${name}.elf ${name}.bin
    DEPENDS "${arg_SCRIPT}" ${arg_OBJECTS} ${objects}
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${name}.bin)
endfunction()
