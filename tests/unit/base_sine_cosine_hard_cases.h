#pragma once

// Arguments in [0, 6.3] whose sine or cosine lies extremely near a midpoint
// between doubles. The first group is where the fast path's own error is
// largest and the value within 2^-15 ulp of a midpoint (found by running the
// fast path against MPFR over 8e8 random arguments); the second the nearest
// to a midpoint among 3.2e7 random arguments measured with MPFR at 256 bits
// (down to 2^-28 ulp).
struct hard_case {
    double x;
    bool cosine;
};
constexpr hard_case hard_cases[] = {
    {0x1.86a10530e3e3cp+1, true},
    {0x1.d296d68075321p+1, true},
    {0x1.c19662ca54c2fp+1, true},
    {0x1.1a567bd10c8fep+2, false},
    {0x1.3a9cd5636596bp+1, false},
    {0x1.34483af56223fp+2, false},
    {0x1.b0affdeb6f8f5p+1, true},
    {0x1.315b644816acbp+2, true},
    {0x1.c67ebe501be7ep+1, true},
    {0x1.4654fc50cea86p+2, false},
    {0x1.425ce8d818865p+2, false},
    {0x1.8edbe2702593ep+2, true},
    {0x1.abb0ce7c90083p+1, false},
    {0x1.4bd6401e75803p+2, true},
    {0x1.45e6c29e52873p+2, true},
    {0x1.3cd33d473add4p+2, false},
    {0x1.29dd45c92634ep+2, false},
    {0x1.7690e2f5ac7fap+1, true},
    {0x1.9b830ed42482p+1, true},
    {0x1.919653d5c44d1p+1, false},
    {0x1.5a442d6da048fp+1, false},
    {0x1.e4e0bc4366f7fp+1, true},
    {0x1.7ccef11d13e2bp+2, false},
    {0x1.fdafcf729eb54p+1, true},
    {0x1.e70d83ef84e15p-2, true},
    {0x1.4c2b949151c27p+2, false},
    {0x1.eee04093040dbp+1, true},
    {0x1.602f0e585c11p+2, false},
    {0x1.6941c340d825cp+1, true},
    {0x1.b5fc16e68b382p-1, true},
    {0x1.0179aeadae53fp+2, true},
    {0x1.c3eb6c0a853cp+1, false},
    {0x1.184a190818fdbp+2, true},
    {0x1.e947716b99292p+1, false},
    {0x1.51a726c04da37p+2, false},
    {0x1.fe2ab15cd0b7ap+1, true},
    {0x1.3fcf6d31e3272p+0, false},
    {0x1.54b8e6d513d6ap+1, false},
    {0x1.9fae9bbfb47b3p-1, false},
    {0x1.19ae25510fc4p+0, true},
    {0x1.b2462fea1e51fp-5, false},
    {0x1.7aad39a2651bep+2, true},
    {0x1.01bf22106d0c4p+2, true},
    {0x1.4eab4da5e18bfp-1, false},
};
