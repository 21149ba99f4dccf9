# libbz2: the system's library natively; for the Windows builds compiled from
# Debian's bzip2 source package, which scripts/fetch-bzip2.sh unpacks.
if(NOT WIN32)
  find_package(BZip2 REQUIRED)
  add_library(sentrel_bz2 INTERFACE)
  target_link_libraries(sentrel_bz2 INTERFACE BZip2::BZip2)
  return()
endif()

if(NOT EXISTS "${SENTREL_BZIP2_SOURCE}/bzlib.h")
  message(FATAL_ERROR "SENTREL_BZIP2_SOURCE must name the unpacked bzip2 source (run scripts/fetch-bzip2.sh)")
endif()
add_library(sentrel_bz2 STATIC
  ${SENTREL_BZIP2_SOURCE}/blocksort.c ${SENTREL_BZIP2_SOURCE}/huffman.c ${SENTREL_BZIP2_SOURCE}/crctable.c
  ${SENTREL_BZIP2_SOURCE}/randtable.c ${SENTREL_BZIP2_SOURCE}/compress.c ${SENTREL_BZIP2_SOURCE}/decompress.c
  ${SENTREL_BZIP2_SOURCE}/bzlib.c)
target_include_directories(sentrel_bz2 SYSTEM PUBLIC ${SENTREL_BZIP2_SOURCE})
target_compile_options(sentrel_bz2 PRIVATE -w)
