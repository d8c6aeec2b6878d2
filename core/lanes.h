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
    // v in L's lanes, which are these.
    template <class L>
    static Floats as(Floats v) {
        return v;
    }
    template <class L>
    static Floats lastAs(Floats v) {
        return v;
    }
    static Floats zero() { return _mm_setzero_ps(); }
    static Floats load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, Floats v) { _mm_storeu_ps(p, v); }
    // The first n (1 to 4) floats at p, 0 in the lanes past them; nothing
    // past p[n - 1] is read.
    static Floats loadFirst(const float* p, int n) {
        if (n == 4) return _mm_loadu_ps(p);
        if (n == 1) return _mm_load_ss(p);
        // Two floats as one 8-byte load (of a type that asks no alignment).
        const Floats two = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(p)));
        return n == 2 ? two : _mm_movelh_ps(two, _mm_load_ss(p + 2));
    }
    // The first n (1 to 4) lanes of v at p; nothing past p[n - 1] is
    // written.
    static void storeFirst(float* p, Floats v, int n) {
        if (n == 4) {
            _mm_storeu_ps(p, v);
            return;
        }
        if (n == 1) {
            _mm_store_ss(p, v);
            return;
        }
        _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
        if (n == 3) _mm_store_ss(p + 2, _mm_movehl_ps(v, v));
    }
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
    // The four floats of `e` in lanes 0 to 3, from wherever they are kept.
    static Floats of(const float e[kWidth]) { return _mm_setr_ps(e[0], e[1], e[2], e[3]); }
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
    // One read of the 16 aligned bytes at `block`, of the same kind as
    // readEquals's, into each 16 bytes of a vector (four lanes: the one).
    static Floats readTwice(const void* block) {
        Floats bits;
        asm volatile("movaps %1, %0" : "=x"(bits) : "m"(*static_cast<const __m128*>(block)));
        return bits;
    }
    // `v` in each 16 bytes of a vector, and the first 16 bytes of one.
    static Floats twice(__m128 v) { return v; }
    static __m128 low(Floats v) { return v; }
    // Lane K (0 to 3) of each 16 bytes in all four of them.
    template <int K>
    static Floats spread(Floats v) {
        return _mm_shuffle_ps(v, v, K * 0x55);
    }
};

struct Lanes8 {
    using Floats = __m256;
    static constexpr int kWidth = 8;

    [[gnu::target("avx")]] static Floats splat(float x) { return _mm256_set1_ps(x); }
    [[gnu::target("avx")]] static Floats zero() { return _mm256_setzero_ps(); }
    // v in L's lanes: itself, or its lanes 0 to 3 as four lanes.
    template <class L>
    [[gnu::target("avx")]] static typename L::Floats as(Floats v) {
        if constexpr (L::kWidth == kWidth)
            return v;
        else
            return _mm256_castps256_ps128(v);
    }
    // v's last lanes in L's: itself, or its lanes 4 to 7 as four lanes.
    template <class L>
    [[gnu::target("avx")]] static typename L::Floats lastAs(Floats v) {
        if constexpr (L::kWidth == kWidth)
            return v;
        else
            return _mm256_extractf128_ps(v, 1);
    }
    [[gnu::target("avx")]] static Floats load(const float* p) { return _mm256_loadu_ps(p); }
    [[gnu::target("avx")]] static void store(float* p, Floats v) { _mm256_storeu_ps(p, v); }
    // The first n (1 to 7) floats at p, 0 in the lanes past them: a masked
    // load, so that nothing past p[n - 1] is read (a masked lane cannot
    // fault).
    [[gnu::target("avx")]] static Floats loadFirst(const float* p, int n) {
        return _mm256_maskload_ps(p, firstLanes(n));
    }
    // The first n (1 to 7) lanes of v at p, nothing written past p[n - 1]:
    // by halves from the registers, as masked stores are slow on some
    // processors and a trip through memory waits for the wide store.
    [[gnu::target("avx")]] static void storeFirst(float* p, Floats v, int n) {
        const __m128 low = _mm256_castps256_ps128(v);
        if (n < 4) {
            Lanes4::storeFirst(p, low, n);
            return;
        }
        _mm_storeu_ps(p, low);
        if (n > 4) Lanes4::storeFirst(p + 4, _mm256_extractf128_ps(v, 1), n - 4);
    }
    [[gnu::target("avx")]] static Floats add(Floats a, Floats b) { return _mm256_add_ps(a, b); }
    [[gnu::target("avx")]] static Floats sub(Floats a, Floats b) { return _mm256_sub_ps(a, b); }
    [[gnu::target("avx")]] static Floats mul(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
    [[gnu::target("avx")]] static Floats min(Floats a, Floats b) { return _mm256_min_ps(a, b); }
    [[gnu::target("avx")]] static Floats max(Floats a, Floats b) { return _mm256_max_ps(a, b); }
    [[gnu::target("avx")]] static Floats gather(const float* table, const int64_t k[kWidth]) {
        return _mm256_setr_ps(table[k[0]], table[k[1]], table[k[2]], table[k[3]], table[k[4]],
                              table[k[5]], table[k[6]], table[k[7]]);
    }
    // The float `v` into lane `Lane` (0 to 3) of `x`, read from memory
    // right there (for lane 0, the other lanes cleared): one instruction
    // each, in the order they are written.
    template <int Lane>
    [[gnu::target("avx")]] static void put(__m128& x, const float& v) {
        if constexpr (Lane == 0)
            asm("vmovss %1, %0" : "=x"(x) : "m"(v));
        else
            asm("vinsertps %2, %1, %0, %0" : "+x"(x) : "m"(v), "i"(Lane << 4));
    }
    // Lanes 0 to 3 from `low`, 4 to 7 from `high`.
    [[gnu::target("avx")]] static Floats join(__m128 low, __m128 high) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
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
    [[gnu::target("avx")]] static Floats readTwice(const void* block) {
        Floats bits;
        asm volatile("vbroadcastf128 %1, %0"
                     : "=x"(bits)
                     : "m"(*static_cast<const __m128*>(block)));
        return bits;
    }
    [[gnu::target("avx")]] static Floats twice(__m128 v) { return join(v, v); }
    [[gnu::target("avx")]] static __m128 low(Floats v) { return _mm256_castps256_ps128(v); }
    template <int K>
    [[gnu::target("avx")]] static Floats spread(Floats v) {
        return _mm256_permute_ps(v, K * 0x55);
    }

private:
    // All ones in lanes 0 to n - 1, zeros above.
    [[gnu::target("avx")]] static __m256i firstLanes(int n) {
        alignas(64) static constexpr int32_t kOnesThenZeros[16] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                                   0,  0,  0,  0,  0,  0,  0,  0};
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kOnesThenZeros + 8 - n));
    }
};
