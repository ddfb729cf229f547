# zstd and libfdt, compiled unpatched from their pinned source archives.

set(KELVO_ZSTD_ARCHIVE "" CACHE FILEPATH "libzstd_1.5.7+dfsg.orig.tar.xz")
set(KELVO_LIBFDT_ARCHIVE "" CACHE FILEPATH "device-tree-compiler_1.7.2.orig.tar.xz")

set(unpacked "${PROJECT_BINARY_DIR}/libraries")

function(unpack_pinned variable pinned_hash)
  set(archive "${${variable}}")
  if(NOT EXISTS "${archive}")
    message(FATAL_ERROR "${variable} names no file: '${archive}'")
  endif()
  file(SHA256 "${archive}" hash)
  if(NOT hash STREQUAL pinned_hash)
    message(FATAL_ERROR "${archive} has the SHA-256 ${hash}, not the pinned ${pinned_hash}")
  endif()
  if(NOT EXISTS "${unpacked}/${hash}")
    file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${unpacked}")
    file(TOUCH "${unpacked}/${hash}")
  endif()
endfunction()

unpack_pinned(KELVO_ZSTD_ARCHIVE 0c092ef267edce57ba7f3f2645c861f72eaf5e76273c6c3632869423464b90a5)
unpack_pinned(KELVO_LIBFDT_ARCHIVE 92d8ca769805ae1f176204230438fe52808f4e1c7944053c9eec0e649b237539)

set(zstd_folder "${unpacked}/zstd-1.5.7/lib")
file(GLOB zstd_decompression_sources "${zstd_folder}/common/*.c" "${zstd_folder}/decompress/*.c")
file(GLOB zstd_compression_sources "${zstd_folder}/compress/*.c")
set(zstd_definitions ZSTD_NO_TRACE=1 ZSTD_LEGACY_SUPPORT=0 ZSTD_DISABLE_ASM)

add_library(zstd_headers INTERFACE)
target_include_directories(zstd_headers SYSTEM INTERFACE "${zstd_folder}")

add_library(zstd_freestanding OBJECT ${zstd_decompression_sources})
target_link_libraries(zstd_freestanding PRIVATE freestanding)
target_compile_options(zstd_freestanding PRIVATE -O2)
target_compile_definitions(zstd_freestanding PRIVATE
  ${zstd_definitions} ZSTD_STRIP_ERROR_STRINGS XXH_NO_STDLIB)

add_library(zstd_host STATIC ${zstd_decompression_sources} ${zstd_compression_sources})
target_link_libraries(zstd_host PUBLIC zstd_headers)
target_compile_options(zstd_host PRIVATE -O3)
target_compile_definitions(zstd_host PRIVATE ${zstd_definitions})

set(fdt_folder "${unpacked}/dtc-1.7.2/libfdt")
set(fdt_sources fdt.c fdt_check.c fdt_empty_tree.c fdt_ro.c fdt_rw.c fdt_sw.c fdt_wip.c)
list(TRANSFORM fdt_sources PREPEND "${fdt_folder}/")

add_library(fdt_headers INTERFACE)
target_include_directories(fdt_headers SYSTEM INTERFACE "${fdt_folder}")

add_library(fdt_freestanding OBJECT ${fdt_sources})
target_link_libraries(fdt_freestanding PRIVATE freestanding fdt_headers)
target_compile_options(fdt_freestanding PRIVATE -Os)
