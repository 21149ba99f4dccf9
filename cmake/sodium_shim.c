/* What libsodium's signature parts need from the rest of the library, for the Windows
   builds that compile only those parts. Its own definitions live in core.c and
   randombytes.c, which pull in every algorithm of the library (sodium_init() picks an
   implementation of each; the random generator's deterministic mode needs ChaCha20). */
#include <stdlib.h>
#include <windows.h>

/* A call the parts cannot serve; never made by this program's calls. */
void sodium_misuse(void) { abort(); }

/* The system's generator, as libsodium's own Windows implementation takes it. */
#define RtlGenRandom SystemFunction036
BOOLEAN NTAPI RtlGenRandom(PVOID buffer, ULONG length);

void randombytes_buf(void* const buffer, const size_t size) {
  if (size > (size_t)0xffffffffu || !RtlGenRandom(buffer, (ULONG)size)) abort();
}
