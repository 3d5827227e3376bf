// Look-ups in ZHash and CFastLookup2 against std::unordered_map on the same keys, and ZRTString
// interning against a std::string set. Each benchmark times our code and its reference in the
// same run and reports both per operation and their ratio (ours / reference).
#include "engine/foundation/fastlookup.h"
#include "engine/foundation/rtstring.h"
#include "engine/foundation/zhash.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Texts shaped like member names of a game archive.
std::vector<std::string> MakeKeys(size_t n, unsigned seed)
{
    // The fixed seed and plain modulo on mt19937 make the key list reproducible for a given n and
    // seed.
    static const char* folders[] = {"data/", "textures/", "scenes/m03/", "sounds/ambient/", "menus/"};
    static const char* extensions[] = {".tex", ".prm", ".wav", ".xml", ".anm"};
    std::mt19937 rng(seed);
    std::vector<std::string> keys;
    std::unordered_set<std::string> seen;
    while (keys.size() < n) {
        std::string key = folders[rng() % 5];
        // Between 4 and 23 letters. The shortest key is therefore 13 characters (data/ plus 4
        // letters plus an extension) and the longest 42 (sounds/ambient/ plus 23 plus 4).
        size_t len = 4 + rng() % 20;
        for (size_t i = 0; i < len; ++i)
            key.push_back(static_cast<char>('a' + rng() % 26));
        key += extensions[rng() % 5];
        // A repeated text is dropped and drawn again, so the result holds exactly n distinct keys
        // and every index has its own entry in the containers.
        if (seen.insert(key).second)
            keys.push_back(key);
    }
    return keys;
}

// Names like those that get pooled (bones, animations, messages): identifiers of 6 to 24
// characters.
std::vector<std::string> MakeNames(size_t n, unsigned seed)
{
    // Subtracting 1 from sizeof below leaves out the terminating null, so the draw covers 63
    // characters and no name contains an embedded null that would cut it short as a C string.
    static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    std::mt19937 rng(seed);
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    while (names.size() < n) {
        std::string name;
        size_t len = 6 + rng() % 19;
        for (size_t i = 0; i < len; ++i)
            name.push_back(chars[rng() % (sizeof chars - 1)]);
        if (seen.insert(name).second)
            names.push_back(name);
    }
    return names;
}

// The order in which keys are looked up: random, the same for every container.
std::vector<unsigned> MakeOrder(size_t keys, size_t n)
{
    // Every index is below keys, which must not be 0 because it is the divisor. Indices repeat:
    // 100000 look-ups touch each of 1000 keys about 100 times, but each of 50000 keys only about
    // twice.
    std::mt19937 rng(99);
    std::vector<unsigned> order(n);
    for (unsigned& i : order)
        i = static_cast<unsigned>(rng() % keys);
    return order;
}

// Takes totals over all iterations, not averages. With 10 iterations of 100000 look-ups, ops is
// 1000000, so 25000000 ns comes out as 25 ns per operation.
void Report(benchmark::State& state, double oursNs, double refNs, double ops)
{
    state.counters["ours_ns"] = oursNs / ops;
    state.counters["ref_ns"] = refNs / ops;
    state.counters["ratio"] = refNs > 0 ? oursNs / refNs : 0;
}

// Runs the callable once between two clock readings. Callers pass a whole batch of look-ups, which
// spreads the cost of reading the clock over 100000 operations.
template <class Fn>
double TimeNs(Fn&& fn)
{
    auto start = Clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Fills both containers with the same key and index pairs before any timing, then alternates one
// batch on ours and one on the reference, so both see similar machine conditions.
void BM_ZHashLookupVsUnorderedMap(benchmark::State& state)
{
    size_t n = static_cast<size_t>(state.range(0));
    std::vector<std::string> keys = MakeKeys(n, 1);
    std::vector<unsigned> order = MakeOrder(n, 100000);
    ZPStrHash<unsigned> ours(0);
    // The views point into the strings of keys, so that vector must stay alive and unmodified for
    // as long as the map is used.
    std::unordered_map<std::string_view, unsigned> ref;
    for (unsigned i = 0; i < n; ++i) {
        ours.Put(keys[i].c_str(), i, true);
        ref.emplace(keys[i], i);
    }
    double oursNs = 0, refNs = 0, ops = 0;
    for (auto _ : state) {
        unsigned sumOurs = 0, sumRef = 0;
        // The result of Get is dereferenced without a test. This relies on every index in order
        // being below n and every key having been put in above.
        oursNs += TimeNs([&] {
            for (unsigned i : order)
                sumOurs += *ours.Get(keys[i].c_str());
        });
        refNs += TimeNs([&] {
            for (unsigned i : order)
                sumRef += ref.find(std::string_view(keys[i]))->second;
        });
        // The sums exist only to make each look-up's result count; without this the loops could be
        // optimised away. Unsigned wrap-around in them does no harm.
        benchmark::DoNotOptimize(sumOurs);
        benchmark::DoNotOptimize(sumRef);
        ops += static_cast<double>(order.size());
    }
    Report(state, oursNs, refNs, ops);
}
BENCHMARK(BM_ZHashLookupVsUnorderedMap)->Arg(1000)->Arg(50000);

// Same scheme as the string version, with random 32-bit keys. They are not filtered for
// duplicates; should one occur, the reference keeps the last index, and the look-up still finds an
// entry.
void BM_ZIntHashLookupVsUnorderedMap(benchmark::State& state)
{
    size_t n = static_cast<size_t>(state.range(0));
    std::mt19937 rng(5);
    std::vector<unsigned> keys(n);
    for (unsigned& k : keys)
        k = static_cast<unsigned>(rng());
    std::vector<unsigned> order = MakeOrder(n, 100000);
    ZIntHash<unsigned> ours(0);
    std::unordered_map<unsigned, unsigned> ref;
    for (unsigned i = 0; i < n; ++i) {
        ours.Put(keys[i], i, true);
        ref[keys[i]] = i;
    }
    double oursNs = 0, refNs = 0, ops = 0;
    for (auto _ : state) {
        unsigned sumOurs = 0, sumRef = 0;
        oursNs += TimeNs([&] {
            for (unsigned i : order)
                sumOurs += *ours.Get(keys[i]);
        });
        refNs += TimeNs([&] {
            for (unsigned i : order)
                sumRef += ref.find(keys[i])->second;
        });
        benchmark::DoNotOptimize(sumOurs);
        benchmark::DoNotOptimize(sumRef);
        ops += static_cast<double>(order.size());
    }
    Report(state, oursNs, refNs, ops);
}
BENCHMARK(BM_ZIntHashLookupVsUnorderedMap)->Arg(1000)->Arg(50000);

// Here Get hands back the value itself, not a pointer to it, so the timed loop adds it up
// directly.
void BM_FastLookupVsUnorderedMap(benchmark::State& state)
{
    size_t n = static_cast<size_t>(state.range(0));
    std::vector<std::string> keys = MakeKeys(n, 2);
    std::vector<unsigned> order = MakeOrder(n, 100000);
    CFastLookup2 ours(64);
    std::unordered_map<std::string_view, unsigned long> ref;
    for (unsigned i = 0; i < n; ++i) {
        // Storing i + 1 keeps 0 from being the value of any key; the reference stores the same
        // numbers.
        ours.Set(keys[i].c_str(), i + 1);
        ref.emplace(keys[i], i + 1);
    }
    double oursNs = 0, refNs = 0, ops = 0;
    for (auto _ : state) {
        unsigned long sumOurs = 0, sumRef = 0;
        oursNs += TimeNs([&] {
            for (unsigned i : order)
                sumOurs += ours.Get(keys[i].c_str());
        });
        refNs += TimeNs([&] {
            for (unsigned i : order)
                sumRef += ref.find(std::string_view(keys[i]))->second;
        });
        benchmark::DoNotOptimize(sumOurs);
        benchmark::DoNotOptimize(sumRef);
        ops += static_cast<double>(order.size());
    }
    Report(state, oursNs, refNs, ops);
}
BENCHMARK(BM_FastLookupVsUnorderedMap)->Arg(1000)->Arg(50000);

// Interning a text that is already pooled (held elsewhere): our pooled string against finding
// or inserting the text in a std::string set.
void BM_RTStringInternVsStringSet(benchmark::State& state)
{
    // Starting from a reset pool keeps strings interned earlier from affecting the measurement.
    ResetGameStringPool();
    std::vector<std::string> texts = MakeNames(1000, 3);
    std::vector<unsigned> order = MakeOrder(texts.size(), 100000);
    // Holding one ZRTString per text for the whole run keeps the texts pooled, so the timed loop
    // measures finding an entry rather than creating it.
    std::vector<ZRTString> held;
    held.reserve(texts.size());
    std::unordered_set<std::string> ref;
    for (const std::string& t : texts) {
        held.emplace_back(t.c_str());
        ref.insert(t);
    }
    double oursNs = 0, refNs = 0, ops = 0;
    for (auto _ : state) {
        size_t sumOurs = 0, sumRef = 0;
        // Each step covers both the construction and the destruction of a temporary ZRTString.
        // Summing the text pointers keeps the work observable.
        oursNs += TimeNs([&] {
            for (unsigned i : order) {
                ZRTString s(texts[i].c_str());
                sumOurs += reinterpret_cast<size_t>(s.GetText());
            }
        });
        // Inserting from a C string first builds a temporary std::string, which is part of the
        // measured cost. All texts are already in the set, so nothing new is added.
        refNs += TimeNs([&] {
            for (unsigned i : order)
                sumRef += reinterpret_cast<size_t>(ref.insert(texts[i].c_str()).first->c_str());
        });
        benchmark::DoNotOptimize(sumOurs);
        benchmark::DoNotOptimize(sumRef);
        ops += static_cast<double>(order.size());
    }
    Report(state, oursNs, refNs, ops);
    // The held strings must be released before the pool is reset, so that none of them outlives
    // the entries it refers to.
    held.clear();
    ResetGameStringPool();
}
BENCHMARK(BM_RTStringInternVsStringSet);

}  // namespace
