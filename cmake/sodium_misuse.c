/* libsodium's parts call sodium_misuse() on a call they cannot serve (never, as this
   program calls them); its own definition lives in core.c with sodium_init(), which
   pulls in every algorithm of the library, so the Windows builds define it here. */
#include <stdlib.h>

void sodium_misuse(void) { abort(); }
