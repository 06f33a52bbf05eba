// How the kit's hot loops (and the pedals' own, such as the phaser's stage loop) are built for more
// than one processor. A function marked ZKIT_CLONES is compiled twice, for AVX2 and for the x86-64
// baseline, and the loader picks one per machine. Both versions do the same IEEE operations (no
// contraction into fused multiply-add), so the choice changes speed only. Defining ZKIT_NO_CLONES
// builds the baseline alone.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(ZKIT_NO_CLONES)
#define ZKIT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZKIT_CLONES
#endif
