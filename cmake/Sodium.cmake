# libsodium, for the update's signatures: the system's library natively; for the Windows
# builds the few parts a signature check needs (Ed25519, SHA-512, BLAKE2b) and the SHA-256
# of the autostart listing, compiled from Debian's libsodium source package, which
# scripts/fetch-sodium.sh unpacks.
if(NOT WIN32)
  find_path(SODIUM_INCLUDE_DIR sodium.h REQUIRED)
  find_library(SODIUM_LIBRARY sodium REQUIRED)
  add_library(sentrel_sodium INTERFACE)
  target_include_directories(sentrel_sodium SYSTEM INTERFACE ${SODIUM_INCLUDE_DIR})
  target_link_libraries(sentrel_sodium INTERFACE ${SODIUM_LIBRARY})
  return()
endif()

set(sodium "${SENTREL_SODIUM_SOURCE}/src/libsodium")
if(NOT EXISTS "${sodium}/include/sodium.h")
  message(FATAL_ERROR "SENTREL_SODIUM_SOURCE must name the unpacked libsodium source (run scripts/fetch-sodium.sh)")
endif()
# The version header is made by libsodium's configure, beside the headers it includes;
# these builds make it there, in the unpacked source.
file(READ "${sodium}/include/sodium/version.h.in" version_header)
string(REPLACE "@VERSION@" "1.0.18" version_header "${version_header}")
string(REPLACE "@SODIUM_LIBRARY_VERSION_MAJOR@" "10" version_header "${version_header}")
string(REPLACE "@SODIUM_LIBRARY_VERSION_MINOR@" "3" version_header "${version_header}")
string(REPLACE "@SODIUM_LIBRARY_MINIMAL_DEF@" "" version_header "${version_header}")
if(NOT EXISTS "${sodium}/include/sodium/version.h")
  file(WRITE "${sodium}/include/sodium/version.h" "${version_header}")
endif()
add_library(sentrel_sodium STATIC
  ${sodium}/crypto_sign/ed25519/ref10/open.c
  ${sodium}/crypto_sign/ed25519/ref10/sign.c
  ${sodium}/crypto_sign/ed25519/ref10/keypair.c
  ${sodium}/crypto_core/ed25519/ref10/ed25519_ref10.c
  ${sodium}/crypto_hash/sha512/cp/hash_sha512_cp.c
  ${sodium}/crypto_hash/sha256/cp/hash_sha256_cp.c
  ${sodium}/crypto_generichash/blake2b/ref/blake2b-ref.c
  ${sodium}/crypto_generichash/blake2b/ref/blake2b-compress-ref.c
  ${sodium}/crypto_generichash/blake2b/ref/generichash_blake2b.c
  ${sodium}/crypto_verify/sodium/verify.c
  ${sodium}/sodium/utils.c
  ${sodium}/sodium/runtime.c
  ${CMAKE_CURRENT_LIST_DIR}/sodium_shim.c)
target_include_directories(sentrel_sodium SYSTEM PUBLIC "${sodium}/include")
target_include_directories(sentrel_sodium PRIVATE "${sodium}/include/sodium")
target_compile_definitions(sentrel_sodium PUBLIC SODIUM_STATIC PRIVATE CONFIGURED=1 NATIVE_LITTLE_ENDIAN=1
                                                                     $<$<EQUAL:${CMAKE_SIZEOF_VOID_P},8>:HAVE_TI_MODE=1>)
target_compile_options(sentrel_sodium PRIVATE -w)
target_link_libraries(sentrel_sodium PUBLIC advapi32)
