#pragma once
// The picture unit's vector paths use SSE2 where the compiler targets it, unless the
// build asks for the plain path (PARVEX_NO_SSE2) to prove both give the same frames.
#if defined(__SSE2__) && !defined(PARVEX_NO_SSE2)
#define PARVEX_SSE2 1
#include <emmintrin.h>
#else
#define PARVEX_SSE2 0
#endif
