// The vector operations the processing's loop is written in, for two widths:
// four lanes in SSE registers, which every x86-64 processor has, and eight
// in AVX registers, taken where the processor has them. Each operation is
// the single-precision one the written steps make, lane by lane, so the two
// widths give the same bits.
//
// The eight-lane operations are compiled for AVX on their own; they are
// only ever inlined into code that is itself compiled for AVX and entered
// after the processor has been asked.
#pragma once

#include <immintrin.h>

#include <cstdint>

struct Lanes4 {
    using Floats = __m128;
    static constexpr int kWidth = 4;

    static Floats splat(float x) { return _mm_set1_ps(x); }
    static Floats zero() { return _mm_setzero_ps(); }
    static Floats load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, Floats v) { _mm_storeu_ps(p, v); }
    static Floats add(Floats a, Floats b) { return _mm_add_ps(a, b); }
    static Floats sub(Floats a, Floats b) { return _mm_sub_ps(a, b); }
    static Floats mul(Floats a, Floats b) { return _mm_mul_ps(a, b); }
    // a where a < b, else b: NaN in either gives b.
    static Floats min(Floats a, Floats b) { return _mm_min_ps(a, b); }
    // a where a > b, else b: NaN in either gives b.
    static Floats max(Floats a, Floats b) { return _mm_max_ps(a, b); }
    static Floats gather(const float* table, const int64_t k[kWidth]) {
        return _mm_setr_ps(table[k[0]], table[k[1]], table[k[2]], table[k[3]]);
    }
    // One read of the 16 aligned bytes at `block`, compared lane by lane with
    // `expected`: all ones where they are equal. The read is a single load
    // the compiler can neither merge with another nor leave out; each
    // aligned four-byte value in it is read whole.
    static __m128i readEquals(const void* block, __m128i expected) {
        __m128i equal = expected;
        asm volatile("pcmpeqd %1, %0" : "+x"(equal) : "m"(*static_cast<const __m128i*>(block)));
        return equal;
    }
    static __m128i both(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
};

struct Lanes8 {
    using Floats = __m256;
    static constexpr int kWidth = 8;

    [[gnu::target("avx")]] static Floats splat(float x) { return _mm256_set1_ps(x); }
    [[gnu::target("avx")]] static Floats zero() { return _mm256_setzero_ps(); }
    [[gnu::target("avx")]] static Floats load(const float* p) { return _mm256_loadu_ps(p); }
    [[gnu::target("avx")]] static void store(float* p, Floats v) { _mm256_storeu_ps(p, v); }
    [[gnu::target("avx")]] static Floats add(Floats a, Floats b) { return _mm256_add_ps(a, b); }
    [[gnu::target("avx")]] static Floats sub(Floats a, Floats b) { return _mm256_sub_ps(a, b); }
    [[gnu::target("avx")]] static Floats mul(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
    [[gnu::target("avx")]] static Floats min(Floats a, Floats b) { return _mm256_min_ps(a, b); }
    [[gnu::target("avx")]] static Floats max(Floats a, Floats b) { return _mm256_max_ps(a, b); }
    [[gnu::target("avx")]] static Floats gather(const float* table, const int64_t k[kWidth]) {
        return _mm256_setr_ps(table[k[0]], table[k[1]], table[k[2]], table[k[3]], table[k[4]],
                              table[k[5]], table[k[6]], table[k[7]]);
    }
    [[gnu::target("avx")]] static __m128i readEquals(const void* block, __m128i expected) {
        __m128i equal;
        asm volatile("vpcmpeqd %2, %1, %0"
                     : "=x"(equal)
                     : "x"(expected), "m"(*static_cast<const __m128i*>(block)));
        return equal;
    }
    [[gnu::target("avx")]] static __m128i both(__m128i a, __m128i b) {
        return _mm_and_si128(a, b);
    }
};
