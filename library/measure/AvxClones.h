#pragma once

// A hot loop built twice, for AVX2 and for the base instruction set, the
// processor choosing between them when the library loads. Only loops whose
// every operation rounds alike in both serve: whole numbers, conversions,
// single operations; no product is ever folded into a sum (the library is
// built without contraction). GCC makes the clones; another compiler builds
// the base loop alone.
#if defined(__GNUC__) && !defined(__clang__)
#define HARLO_AVX2_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define HARLO_AVX2_CLONES
#endif
