// The engine's fast trigonometry against the C library, and the matrix and bone-transform
// kernels against plain reference loops, per element.
#include "engine/foundation/bonekernel.h"
#include "engine/foundation/fasttrig.h"
#include "engine/foundation/zmathmatrix.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Elements per pass. At twelve 4-byte floats each, a matrix array takes 196608 bytes.
constexpr int kCount = 4096;

// Filled once on first use and then shared, so the engine function and its C library counterpart
// get identical arguments. The range of 12 radians either way is almost two full turns, which
// brings in angles well outside one period.
const std::vector<float>& Angles()
{
    static std::vector<float> v = [] {
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> d(-12.0f, 12.0f);
        std::vector<float> a(kCount);
        for (float& x : a)
            x = d(rng);
        return a;
    }();
    return v;
}

// Taking the tangent of evenly spread angles makes the arc tangent results evenly spread too. The
// angles stop at 1.5, short of pi/2, which keeps the arguments within about 14.1 either way.
const std::vector<float>& Tangents()
{
    static std::vector<float> v = [] {
        std::mt19937 rng(2);
        std::uniform_real_distribution<float> d(-1.5f, 1.5f);
        std::vector<float> a(kCount);
        for (float& x : a)
            x = std::tan(d(rng));
        return a;
    }();
    return v;
}

// The function is a template argument, so each instance calls a known function and the compiler
// may inline it. The sum makes every result count.
template <float (*F)(float)>
void RunUnary(benchmark::State& state, const std::vector<float>& args)
{
    for (auto _ : state) {
        float sum = 0;
        for (float x : args)
            sum += F(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(args.size()));
}

// The float argument selects the single-precision overload, so these wrappers compare like with
// like and have the signature RunUnary expects.
float LibmSin(float x) { return std::sin(x); }
float LibmCos(float x) { return std::cos(x); }
float LibmAtan(float x) { return std::atan(x); }

void BM_FastSin(benchmark::State& s) { RunUnary<fast_sin>(s, Angles()); }
void BM_LibmSinf(benchmark::State& s) { RunUnary<LibmSin>(s, Angles()); }
void BM_FastCos(benchmark::State& s) { RunUnary<fast_cos>(s, Angles()); }
void BM_LibmCosf(benchmark::State& s) { RunUnary<LibmCos>(s, Angles()); }
void BM_FastAtanf(benchmark::State& s) { RunUnary<fast_atanf>(s, Tangents()); }
void BM_LibmAtanf(benchmark::State& s) { RunUnary<LibmAtan>(s, Tangents()); }

BENCHMARK(BM_FastSin);
BENCHMARK(BM_LibmSinf);
BENCHMARK(BM_FastCos);
BENCHMARK(BM_LibmCosf);
BENCHMARK(BM_FastAtanf);
BENCHMARK(BM_LibmAtanf);

// MatPos pairs (twelve floats each) for the matrix and bone benchmarks.
std::vector<float> MatPosArray(unsigned seed)
{
    // In each group of twelve, floats 0 to 8 are the matrix and 9 to 11 the position. The entries
    // are plain random numbers, so the matrices are not rotations.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(size_t(kCount) * 12);
    for (float& x : v)
        x = d(rng);
    return v;
}

// Reference: the logical product written out with index arithmetic on the reversed rows, called
// like the engine function (not inlined).
[[gnu::noinline]] void ReferenceMatMul(float* out, const float* a, const float* b)
{
    // Logical row r is stored at (2 - r) * 3, so row 0 sits in floats 6 to 8. For r = 0 and c = 1:
    // out[7] = a[6] * b[7] + a[7] * b[4] + a[8] * b[1]. Because out is written while a and b are
    // still being read, it must not overlap them. Its position floats are left alone.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            float s = 0;
            for (int k = 0; k < 3; ++k)
                s += a[(2 - r) * 3 + k] * b[(2 - k) * 3 + c];
            out[(2 - r) * 3 + c] = s;
        }
}

// Replaces child by child times parent. Both results go to locals first, since the position step
// still needs the child's old values.
[[gnu::noinline]] void ReferenceTransform(float* child, const float* parent)
{
    float m[9], p[3];
    ReferenceMatMul(m, child, parent);
    for (int c = 0; c < 3; ++c) {
        // The child position is taken as a row vector through the parent matrix, then offset by
        // the parent position: p[0] = parent[9] + child[9] * parent[6] + child[10] * parent[3] +
        // child[11] * parent[0].
        p[c] = parent[9 + c];
        for (int k = 0; k < 3; ++k)
            p[c] += child[9 + k] * parent[(2 - k) * 3 + c];
    }
    for (int i = 0; i < 9; ++i)
        child[i] = m[i];
    for (int i = 0; i < 3; ++i)
        child[9 + i] = p[i];
}

template <void (*F)(float*, const float*, const float*)>
void RunMatMul(benchmark::State& state)
{
    auto a = MatPosArray(3), b = MatPosArray(4);
    std::vector<float> out(a.size());
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i)
            F(out.data() + i * 12, a.data() + i * 12, b.data() + i * 12);
        // Exposing the pointer and then clobbering memory forces the products to be really written
        // on each pass.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void EngineMatMul(float* out, const float* a, const float* b) { mmmul(out, a, b); }

void BM_Mmmul(benchmark::State& s) { RunMatMul<EngineMatMul>(s); }
void BM_MmmulReference(benchmark::State& s) { RunMatMul<ReferenceMatMul>(s); }
BENCHMARK(BM_Mmmul);
BENCHMARK(BM_MmmulReference);

// The kernels work in place, so bones is restored from start before every pass; otherwise each
// pass would transform the previous result and the values would drift. The copy is made with the
// timer paused and reuses the existing storage.
template <void (*F)(float*, const float*)>
void RunTransform(benchmark::State& state)
{
    auto parents = MatPosArray(5);
    auto start = MatPosArray(6);
    std::vector<float> bones(start.size());
    for (auto _ : state) {
        state.PauseTiming();
        bones = start;
        state.ResumeTiming();
        for (int i = 0; i < kCount; ++i)
            F(bones.data() + i * 12, parents.data() + i * 12);
        benchmark::DoNotOptimize(bones.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_AnimationTransform(benchmark::State& s) { RunTransform<Animation_Transform>(s); }
void BM_AnimationTransformReference(benchmark::State& s) { RunTransform<ReferenceTransform>(s); }
BENCHMARK(BM_AnimationTransform);
BENCHMARK(BM_AnimationTransformReference);

}  // namespace
