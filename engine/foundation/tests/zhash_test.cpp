#include "engine/foundation/fastlookup.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/zhash.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(FoundationZHash, InitialSizesGrowthAndClear)
{
    struct { unsigned asked; unsigned slots; } sizes[] = {
        {0, 32}, {20, 32}, {32, 32}, {33, 64}, {63, 64}, {64, 64}, {65, 128}, {100, 128}, {128, 128}, {1024, 1024},
    };
    for (const auto& c : sizes) {
        ZIntHash<unsigned> hash(c.asked);
        EXPECT_EQ(hash.Slots(), c.slots) << c.asked;
        EXPECT_EQ(hash.InitialSlots(), c.slots);
    }

    ZIntHash<unsigned> hash(32);
    EXPECT_EQ(hash.NodeSize(), 8u);
    for (unsigned k = 0; k < 32; ++k)
        EXPECT_TRUE(hash.Put(k * 7, k, true));
    EXPECT_EQ(hash.Slots(), 32u);
    EXPECT_EQ(hash.Count(), 32u);
    // A full table without growth stores nothing new, but still replaces.
    EXPECT_FALSE(hash.Put(1000, 1, false));
    EXPECT_TRUE(hash.Put(7, 70, false));
    EXPECT_EQ(*hash.Get(7), 70u);
    EXPECT_EQ(hash.Count(), 32u);
    // The 33rd distinct key doubles the table first.
    EXPECT_TRUE(hash.Put(1000, 1, true));
    EXPECT_EQ(hash.Slots(), 64u);
    EXPECT_EQ(hash.Count(), 33u);
    for (unsigned k = 1; k < 32; ++k)
        EXPECT_EQ(*hash.Get(k * 7), k == 1 ? 70u : k);
    EXPECT_EQ(hash.Get(5), nullptr);
    hash.Clear();
    EXPECT_EQ(hash.Slots(), 32u);
    EXPECT_EQ(hash.Count(), 0u);
    EXPECT_EQ(hash.LongestProbe(), 0u);
    EXPECT_EQ(hash.Get(7), nullptr);
}

// The hash words of longer texts against the per-byte rule written out plainly: every length
// up to 40 (so every remainder of the four-byte steps), with bytes above 0x7F among them.
TEST(FoundationZHash, HashWordsOfLongTextsFollowThePerByteRule)
{
    auto rotl = [](unsigned x, unsigned n) { return (x << n) | (x >> (32 - n)); };
    std::mt19937 rng(124);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        size_t length = static_cast<size_t>(round % 41);
        for (size_t i = 0; i < length; ++i)
            text.push_back(static_cast<char>(1 + rng() % (round % 3 == 0 ? 255 : 127)));
        unsigned w1 = 0, w2 = 0;
        for (char ch : text) {
            unsigned c = static_cast<unsigned>(static_cast<int>(static_cast<signed char>(ch)));
            w1 = rotl(w1 ^ c, 8);
            w2 = rotl(w2 ^ c, 9);
        }
        unsigned h1 = 1, h2 = 1;
        StrToI64(text.c_str(), h1, h2);
        ASSERT_EQ(h1, w1) << round;
        ASSERT_EQ(h2, w2) << round;
    }
}

TEST(FoundationZHash, HashWordsAndFirstSlots)
{
    unsigned h1 = 1, h2 = 1;
    StrToI64("", h1, h2);
    EXPECT_EQ(h1, 0u);
    EXPECT_EQ(h2, 0u);
    StrToI64("A", h1, h2);
    EXPECT_EQ(h1, 0x4100u);
    EXPECT_EQ(h2, 0x8200u);
    StrToI64("\xFF", h1, h2);  // bytes are signed: 0xFFFFFFFF rotated
    EXPECT_EQ(h1, 0xFFFFFFFFu);
    EXPECT_EQ(h2, 0xFFFFFFFFu);

    ZIntHash<unsigned> hash(32);
    EXPECT_EQ(hash.hf1(0), 0u);
    EXPECT_EQ(hash.hf1(1), 19u);
    EXPECT_EQ(hash.hf1(32), 24u);
    EXPECT_EQ(ZHashBase::hf2(4), 5u);
    EXPECT_EQ(ZHashBase::hf2(7), 7u);
    // The first key stored lands in its first slot.
    hash.Put(32, 5, true);
    EXPECT_TRUE(hash.IsOccupied(24));
    unsigned key = 0;
    unsigned* k = nullptr;
    unsigned* v = nullptr;
    unsigned pos = hash.First(&k, &v);
    EXPECT_EQ(pos, 25u);
    EXPECT_EQ(*k, 32u);
    EXPECT_EQ(*v, 5u);
    EXPECT_EQ(hash.Next(pos, &k, &v), 0u);
    (void)key;
}

// A table filled up to its slot count holds many keys far along their probe sequences: each is
// found at the slot the plain walk of its sequence reaches, and the average probe takes that
// walk's step count, before and after Clear (key 0 is among them: a free slot's key bytes are
// zero) and in every table size growth passes through.
TEST(FoundationZHash, KeysFarAlongTheirProbeSequences)
{
    using SNode = ZIntHash<unsigned>::SNode;
    ZIntHash<unsigned> hash(32);
    std::vector<unsigned> keys;
    auto check = [&hash, &keys](unsigned count) {
        unsigned far = 0;
        for (unsigned i = 0; i < count; ++i) {
            const unsigned key = keys[i];
            const SNode* nodes = static_cast<const SNode*>(hash.GetArray());
            unsigned slot = hash.hf1(key);
            unsigned steps = 0;
            while (!(hash.IsOccupied(slot) && nodes[slot].m_Key == key)) {
                slot = (slot + ZHashBase::hf2(key)) & (hash.Slots() - 1);
                ASSERT_LE(++steps, hash.LongestProbe()) << key;
            }
            const float before = hash.AverageProbe();
            ASSERT_EQ(hash.Find(key), nodes + slot) << key;
            EXPECT_FLOAT_EQ(hash.AverageProbe(), 0.1f * static_cast<float>(steps) + 0.9f * before);
            far += steps >= 4;
        }
        EXPECT_GT(far, 0u);
        for (unsigned i = count; i < keys.size(); ++i)
            EXPECT_EQ(hash.Find(keys[i]), nullptr) << keys[i];
    };
    for (unsigned k = 0; k < 256; ++k)
        keys.push_back(k * 0x9E3779B1u);
    for (unsigned i = 0; i < 32; ++i)
        hash.Put(keys[i], i, true);
    ASSERT_EQ(hash.Slots(), 32u);
    check(32);
    hash.Clear();
    for (unsigned i = 32; i-- > 8;)
        hash.Put(keys[i], i, true);
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(hash.Find(keys[i]), nullptr) << keys[i];
    for (unsigned i = 0; i < 8; ++i)
        hash.Put(keys[i], i, true);
    check(32);
    for (unsigned count : {64u, 128u, 256u}) {
        for (unsigned i = 0; i < count; ++i)
            hash.Put(keys[i], i, true);
        ASSERT_EQ(hash.Slots(), count);
        check(count);
    }
}

TEST(FoundationZHash, StringKeysAndIteration)
{
    ZPStrHash<int> byPointer(0);
    EXPECT_EQ(byPointer.NodeSize(), 16u);
    std::string a = "alpha";
    std::string a2 = "alpha";
    EXPECT_TRUE(byPointer.Put(a.c_str(), 1, true));
    EXPECT_TRUE(byPointer.Put(a2.c_str(), 2, true));  // equal text: the same key
    EXPECT_EQ(byPointer.Count(), 1u);
    EXPECT_EQ(*byPointer.Get("alpha"), 2);
    EXPECT_EQ(byPointer.Get("ALPHA"), nullptr);  // exact comparison

    ZStrHash<int> byValue(32);
    for (int i = 0; i < 200; ++i) {
        std::string text = "name" + std::to_string(i) + std::string(static_cast<size_t>(i % 130), 'x');
        byValue.Put(MYSTR(text.c_str()), i, true);
    }
    EXPECT_EQ(byValue.Count(), 200u);
    EXPECT_EQ(byValue.Slots(), 256u);
    // Walk in slot order: every entry once.
    std::set<int> seen;
    unsigned position = 0;
    while (auto* node = byValue.Next(&position))
        EXPECT_TRUE(seen.insert(node->m_Value).second);
    EXPECT_EQ(seen.size(), 200u);
    MYSTR* key = nullptr;
    int* value = nullptr;
    int visited = 0;
    for (unsigned pos = byValue.First(&key, &value); pos; pos = byValue.Next(pos, &key, &value)) {
        EXPECT_EQ(*byValue.Get(*key), *value);
        ++visited;
    }
    EXPECT_EQ(visited, 200);
    byValue.Clear();
    EXPECT_EQ(byValue.Slots(), 32u);
    EXPECT_EQ(byValue.First(&key, &value), 0u);
}

struct SDictCase {
    std::vector<std::pair<std::string, unsigned long>> puts;     // in order, with repeats
    std::vector<std::pair<std::string, unsigned long>> final;    // Python's dictionary
    std::vector<std::string> absent;
    std::vector<std::pair<unsigned, unsigned>> intPuts;
    std::vector<std::pair<unsigned, unsigned>> intFinal;
    std::vector<unsigned> intAbsent;
};

// Python makes 100,000 random puts (text keys with repeats, anagrams and bytes from 0x80;
// 32-bit integer keys) and writes them with its dictionaries' final contents as records: a
// kind byte, the key's length (2 bytes) and bytes, the value (8 bytes), little-endian.
const SDictCase& DictCase()
{
    static SDictCase s_Case;
    static bool s_bLoaded = false;
    if (s_bLoaded)
        return s_Case;
    s_bLoaded = true;
    kvntest::TempDir dir;
    std::string path = dir / "dict.bin";
    kvntest::SProcessResult r = kvntest::RunPython(
        {"-c",
         "import random, struct, sys\n"
         "rnd = random.Random(4242)\n"
         "puts, keys, d = [], [], {}\n"
         "for i in range(100000):\n"
         "    x = rnd.random()\n"
         "    if keys and x < 0.2:\n"
         "        k = rnd.choice(keys)\n"
         "    elif keys and x < 0.3:\n"
         "        k = bytearray(rnd.choice(keys)); rnd.shuffle(k); k = bytes(k)\n"
         "    else:\n"
         "        k = rnd.randbytes(rnd.choice([1, 2, 3, 4, 5, 8, 12, 20, 40])).replace(b'\\0', b'\\1')\n"
         "    v = rnd.getrandbits(40) + 1\n"
         "    keys.append(k); d[k] = v; puts.append((k, v))\n"
         "absent = []\n"
         "while len(absent) < 20000:\n"
         "    k = rnd.randbytes(rnd.choice([1, 2, 3, 6, 9])).replace(b'\\0', b'\\1')\n"
         "    if k not in d: absent.append(k)\n"
         "ints, di = [], {}\n"
         "for i in range(100000):\n"
         "    k = rnd.getrandbits(32) if rnd.random() < 0.7 or not ints else rnd.choice(ints)[0]\n"
         "    v = rnd.getrandbits(32); ints.append((k, v)); di[k] = v\n"
         "iabsent = [k for k in (rnd.getrandbits(32) for _ in range(20000)) if k not in di]\n"
         "out = bytearray()\n"
         "def rec(kind, key, value=0):\n"
         "    out.extend(kind + struct.pack('<H', len(key)) + key + struct.pack('<Q', value))\n"
         "for k, v in puts: rec(b'P', k, v)\n"
         "for k, v in d.items(): rec(b'F', k, v)\n"
         "for k in absent: rec(b'A', k)\n"
         "for k, v in ints: rec(b'p', struct.pack('<I', k), v)\n"
         "for k, v in di.items(): rec(b'f', struct.pack('<I', k), v)\n"
         "for k in iabsent: rec(b'a', struct.pack('<I', k))\n"
         "open(sys.argv[1], 'wb').write(out)\n",
         path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string data;
    EXPECT_TRUE(kvntest::ReadFile(path, &data));
    size_t pos = 0;
    while (pos + 3 <= data.size()) {
        char kind = data[pos];
        unsigned len = static_cast<unsigned char>(data[pos + 1]) | (static_cast<unsigned char>(data[pos + 2]) << 8);
        if (pos + 3 + len + 8 > data.size())
            break;
        std::string key = data.substr(pos + 3, len);
        unsigned long value = 0;
        std::memcpy(&value, data.data() + pos + 3 + len, 8);
        pos += 3 + len + 8;
        unsigned intKey = 0;
        if (len == 4)
            std::memcpy(&intKey, key.data(), 4);
        switch (kind) {
        case 'P': s_Case.puts.push_back({key, value}); break;
        case 'F': s_Case.final.push_back({key, value}); break;
        case 'A': s_Case.absent.push_back(key); break;
        case 'p': s_Case.intPuts.push_back({intKey, static_cast<unsigned>(value)}); break;
        case 'f': s_Case.intFinal.push_back({intKey, static_cast<unsigned>(value)}); break;
        default: s_Case.intAbsent.push_back(intKey); break;
        }
    }
    EXPECT_EQ(pos, data.size());
    return s_Case;
}

TEST(FoundationZHash, AgreesWithPythonDictionary)
{
    const SDictCase& c = DictCase();
    ASSERT_EQ(c.puts.size(), 100000u);
    ASSERT_FALSE(c.final.empty());

    // Text keys by pointer: the texts live in c.puts for the table's lifetime.
    ZPStrHash<unsigned long> texts(0);
    for (const auto& [key, value] : c.puts)
        ASSERT_TRUE(texts.Put(key.c_str(), value, true));
    EXPECT_EQ(texts.Count(), c.final.size());
    size_t wrong = 0;
    for (const auto& [key, value] : c.final) {
        unsigned long* got = texts.Get(key.c_str());
        wrong += !got || *got != value;
    }
    EXPECT_EQ(wrong, 0u);
    size_t found = 0;
    for (const auto& key : c.absent)
        found += texts.Get(key.c_str()) != nullptr;
    EXPECT_EQ(found, 0u);
    size_t walked = 0;
    unsigned position = 0;
    while (texts.Next(&position))
        ++walked;
    EXPECT_EQ(walked, c.final.size());

    ZIntHash<unsigned> ints(128);
    for (const auto& [key, value] : c.intPuts)
        ASSERT_TRUE(ints.Put(key, value, true));
    EXPECT_EQ(ints.Count(), c.intFinal.size());
    wrong = 0;
    for (const auto& [key, value] : c.intFinal) {
        unsigned* got = ints.Get(key);
        wrong += !got || *got != value;
    }
    EXPECT_EQ(wrong, 0u);
    found = 0;
    for (unsigned key : c.intAbsent)
        found += ints.Get(key) != nullptr;
    EXPECT_EQ(found, 0u);
}

TEST(FoundationFastLookup, AgreesWithPythonDictionary)
{
    const SDictCase& c = DictCase();
    CFastLookup2 lookup(64);
    for (const auto& [key, value] : c.puts)
        ASSERT_NE(lookup.Set(key.c_str(), value), nullptr);
    size_t wrong = 0;
    for (const auto& [key, value] : c.final)
        wrong += lookup.Get(key.c_str()) != value;
    EXPECT_EQ(wrong, 0u);
    size_t found = 0;
    for (const auto& key : c.absent)
        found += lookup.Get(key.c_str()) != 0;
    EXPECT_EQ(found, 0u);
    // Remove half of the keys; the others stay.
    for (size_t i = 0; i < c.final.size(); i += 2)
        lookup.Remove(c.final[i].first.c_str(), static_cast<unsigned>(c.final[i].first.size()));
    wrong = 0;
    for (size_t i = 0; i < c.final.size(); ++i)
        wrong += lookup.Get(c.final[i].first.c_str()) != (i % 2 ? c.final[i].second : 0);
    EXPECT_EQ(wrong, 0u);
    lookup.Clear();
    EXPECT_TRUE(lookup.Tree()->IsEmpty());
}

// Interleaved sets and removals of texts that share checksums in clusters: after every step the
// chain found for each checksum is the one the tree holds, and every text has its model value.
TEST(FoundationFastLookup, ChainIndexFollowsTheTreeThroughRemovals)
{
    std::mt19937 rng(1124);
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        std::string t = "k" + std::to_string(rng() % 400);
        if (i % 3 == 0)
            std::swap(t[0], t[t.size() - 1]);  // same checksum as another text, often
        texts.push_back(t);
    }
    CFastLookup2 lookup(16);
    std::map<std::string, REF> model;
    for (int round = 0; round < 2; ++round) {
        for (int step = 0; step < 20000; ++step) {
            const std::string& t = texts[rng() % texts.size()];
            if (rng() % 3) {
                REF value = 1 + rng() % 1000;
                lookup.Set(t.c_str(), value);
                model[t] = value;
            } else {
                lookup.Remove(t.c_str(), static_cast<unsigned>(t.size()));
                model.erase(t);
            }
            if (step % 500 == 0) {
                for (const std::string& u : texts) {
                    unsigned sum = CFastLookup2::CalcChkSum(u.c_str(), static_cast<unsigned>(u.size()));
                    ASSERT_EQ(reinterpret_cast<REF>(lookup.Chain(sum)), lookup.Tree()->GetKeyVal(static_cast<int>(sum)));
                    auto it = model.find(u);
                    ASSERT_EQ(lookup.Get(u.c_str()), it == model.end() ? 0 : it->second) << u;
                }
            }
        }
        lookup.Clear();
        model.clear();
        for (const std::string& u : texts)
            ASSERT_EQ(lookup.Get(u.c_str()), 0u);
    }
}

TEST(FoundationFastLookup, ChainsAndCase)
{
    CFastLookup2 lookup(8);
    EXPECT_FALSE(lookup.m_bKeepsNoText);
    EXPECT_FALSE(lookup.m_bChanged);
    EXPECT_EQ(lookup.Get("never"), 0u);

    EXPECT_EQ(CFastLookup2::CalcChkSum("ab", 2), 2u + 'a' + 'b');
    EXPECT_EQ(CFastLookup2::CalcChkSum("ba", 2), 2u + 'a' + 'b');
    EXPECT_EQ(CFastLookup2::CalcChkSum("abcd", 4), 4u + 0x64636261u);
    EXPECT_EQ(CFastLookup2::CalcChkSum("abcd\xFF", 5), 5u + 0x64636261u - 1u);
    EXPECT_EQ(CFastLookup2::CalcChkSum("", 0), 0u);

    lookup.Set("ab", 1);
    EXPECT_TRUE(lookup.m_bChanged);
    lookup.Set("ba", 2);
    LINKREFTAB* chain = lookup.Chain(CFastLookup2::CalcChkSum("ab", 2));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->Count(), 2);
    EXPECT_EQ(lookup.Get("ab"), 1u);
    EXPECT_EQ(lookup.Get("ba"), 2u);
    // Setting a text again replaces its value and keeps one entry.
    lookup.Set("ab", 3);
    EXPECT_EQ(chain->Count(), 2);
    EXPECT_EQ(lookup.Get("ab"), 3u);
    // Removing the last entry of a chain deletes the chain and its tree node.
    lookup.Remove("ab", 2);
    EXPECT_EQ(lookup.Get("ab"), 0u);
    EXPECT_EQ(lookup.Get("ba"), 2u);
    lookup.Remove("ba", 2);
    EXPECT_EQ(lookup.Chain(CFastLookup2::CalcChkSum("ab", 2)), nullptr);
    EXPECT_TRUE(lookup.Tree()->IsEmpty());
    lookup.Remove("ba", 2);  // absent: nothing happens

    lookup.SetLowerCase("Data/File.TXT", 77);
    EXPECT_EQ(lookup.GetLowerCase("DATA/file.txt"), 77u);
    EXPECT_EQ(lookup.Get("data/file.txt"), 77u);
    EXPECT_EQ(lookup.Get("Data/File.TXT"), 0u);
    std::string longName(400, 'Q');
    lookup.SetLowerCase(longName.c_str(), 5);
    EXPECT_EQ(lookup.GetLowerCase(std::string(400, 'q').c_str()), 5u);
    lookup.RemoveLowerCase("DATA/FILE.txt");
    EXPECT_EQ(lookup.GetLowerCase("data/file.txt"), 0u);
    // Only ASCII letters fold.
    lookup.SetLowerCase("\xC3\x89T\xC3\x89", 9);
    EXPECT_EQ(lookup.Get("\xC3\x89t\xC3\x89"), 9u);
    lookup.Reset();
    EXPECT_FALSE(lookup.m_bChanged);
    EXPECT_TRUE(lookup.Tree()->IsEmpty());
}

}  // namespace

namespace {

// Texts of every length up to 60 with bytes from 1 to 255, lower-cased by Python's bytes.lower()
// (ASCII letters only): SetLowerCase of each is found by Get of Python's result, and by
// GetLowerCase of the text itself.
TEST(FoundationFastLookup, LowerCaseFoldsLikePython)
{
    kvntest::TempDir dir;
    std::string path = dir / "lower.bin";
    kvntest::SProcessResult r = kvntest::RunPython(
        {"-c",
         "import random, sys\n"
         "rnd = random.Random(1124)\n"
         "out = bytearray()\n"
         "for i in range(600):\n"
         "    t = bytes(rnd.choice([rnd.randrange(1, 256), rnd.randrange(64, 96), rnd.randrange(91, 128)])\n"
         "              for _ in range(1 + i % 60))\n"
         "    out += bytes([len(t)]) + t + t.lower()\n"
         "open(sys.argv[1], 'wb').write(out)\n",
         path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string data;
    ASSERT_TRUE(kvntest::ReadFile(path, &data));
    CFastLookup2 lookup(16);
    std::vector<std::pair<std::string, std::string>> cases;
    for (size_t pos = 0; pos < data.size();) {
        size_t len = static_cast<unsigned char>(data[pos]);
        cases.push_back({data.substr(pos + 1, len), data.substr(pos + 1 + len, len)});
        pos += 1 + 2 * len;
    }
    ASSERT_EQ(cases.size(), 600u);
    for (size_t i = 0; i < cases.size(); ++i)
        lookup.SetLowerCase(cases[i].first.c_str(), i + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        // A text may fold to one set before it; the later Set holds the value.
        size_t last = i;
        for (size_t k = i + 1; k < cases.size(); ++k)
            last = cases[k].second == cases[i].second ? k : last;
        EXPECT_EQ(lookup.Get(cases[i].second.c_str()), last + 1) << i;
        EXPECT_EQ(lookup.GetLowerCase(cases[i].first.c_str()), last + 1) << i;
    }
}

// Texts whose bytes i and i + 4 are exchanged have the same length and checksum, so they share a
// chain and only their bytes tell them apart: every such pair, for lengths 5 to 48.
TEST(FoundationFastLookup, TextsOfOneChainDifferingInOneExchange)
{
    for (unsigned length = 5; length <= 48; ++length) {
        std::string base;
        for (unsigned k = 0; k < length; ++k)
            base.push_back(static_cast<char>('a' + (k * 7) % 26));
        CFastLookup2 lookup(8);
        std::vector<std::string> texts = {base};
        for (unsigned i = 0; i + 4 < length / 4 * 4; ++i) {
            std::string t = base;
            std::swap(t[i], t[i + 4]);
            if (t == base)
                continue;
            ASSERT_EQ(CFastLookup2::CalcChkSum(t.c_str(), length), CFastLookup2::CalcChkSum(base.c_str(), length));
            texts.push_back(t);
        }
        for (size_t n = 0; n < texts.size(); ++n)
            lookup.Set(texts[n].c_str(), n + 1);
        for (size_t n = 0; n < texts.size(); ++n)
            EXPECT_EQ(lookup.Get(texts[n].c_str()), n + 1) << length << " " << n;
        // Removing the chain's first entry leaves the others answering from the chain.
        lookup.Remove(base.c_str(), length);
        EXPECT_EQ(lookup.Get(base.c_str()), 0u) << length;
        for (size_t n = 1; n < texts.size(); ++n)
            EXPECT_EQ(lookup.Get(texts[n].c_str()), n + 1) << length << " " << n;
    }
}

}  // namespace

namespace {

// The table as the plain rules describe it: no tags, no shortcut at free slots, every search
// walked slot by slot up to the longest probe. Keys are compared with ==.
template <class K>
struct SPlainHash {
    std::vector<bool> used;
    std::vector<K> keys;
    std::vector<unsigned> values;
    unsigned initSlots = 0;
    unsigned entries = 0;
    unsigned longest = 0;
    float avg = 0.0f;

    unsigned First(unsigned h1) const
    {
        return static_cast<unsigned>((static_cast<unsigned long long>(h1 * 0x9E3779B9u) * used.size()) >> 32);
    }
    void Alloc(unsigned n)
    {
        used.assign(n, false);
        keys.assign(n, K());
        values.assign(n, 0);
        entries = 0;
        longest = 0;
    }
    // The slot of the key, or -1.
    int Find(const K& key, unsigned h1, unsigned h2)
    {
        const unsigned mask = static_cast<unsigned>(used.size()) - 1;
        unsigned slot = First(h1);
        for (unsigned j = 0; j <= longest; ++j) {
            if (used[slot] && keys[slot] == key) {
                avg = 0.1f * static_cast<float>(j) + 0.9f * avg;
                return static_cast<int>(slot);
            }
            slot = (slot + (h2 | 1u)) & mask;
        }
        return -1;
    }
    template <class HashOf>
    bool Put(const K& key, unsigned value, bool mayGrow, HashOf hashOf)
    {
        if (mayGrow && entries >= used.size())
            SetSize(2 * static_cast<unsigned>(used.size()), hashOf);
        unsigned h1, h2;
        hashOf(key, h1, h2);
        if (int at = Find(key, h1, h2); at >= 0) {
            values[static_cast<unsigned>(at)] = value;
            return true;
        }
        const unsigned mask = static_cast<unsigned>(used.size()) - 1;
        unsigned slot = First(h1);
        unsigned j = 0;
        while (used[slot] && !(keys[slot] == key)) {
            if (++j > used.size())
                return false;
            slot = (slot + (h2 | 1u)) & mask;
        }
        longest = std::max(longest, j);
        avg = 0.1f * static_cast<float>(j) + 0.9f * avg;
        entries += !used[slot];
        used[slot] = true;
        keys[slot] = key;
        values[slot] = value;
        return true;
    }
    template <class HashOf>
    void SetSize(unsigned n, HashOf hashOf)
    {
        if (n < entries)
            return;
        SPlainHash old = *this;
        Alloc(n);
        avg = 0.0f;
        for (unsigned slot = 0; slot < old.used.size(); ++slot) {
            if (old.used[slot])
                Put(old.keys[slot], old.values[slot], false, hashOf);
        }
    }
    void Clear() { Alloc(initSlots); }  // the average probe stays
};

// Random puts (with and without growth), look-ups, clears and resizes (to sizes from 1 slot up,
// full tables among them) on the table and on the plain model: every answer, every slot a key
// is found in, the entry count, the longest and the average probe and the slot order agree.
// The keys collide on purpose: few of them, with shared first slots and tags (integer keys
// whose hash words are the key), pairs differing only in the top bit, key 0, and texts whose
// two hash words are equal (bytes 0 and 32 of a 33-byte text exchanged).
template <class Table, class K, class HashOf, class KeyOf>
void ReplayAgainstPlainRules(unsigned initial, const std::vector<K>& universe, HashOf hashOf, KeyOf keyOf)
{
    std::mt19937 rng(initial * 7919u + static_cast<unsigned>(universe.size()));
    Table table(initial);
    SPlainHash<K> plain;
    plain.initSlots = table.InitialSlots();
    plain.Alloc(plain.initSlots);
    using SNode = typename Table::SNode;
    auto slotOf = [&table](const SNode* node) {
        return node ? static_cast<int>(node - static_cast<const SNode*>(table.GetArray())) : -1;
    };
    for (int step = 0; step < 40000; ++step) {
        const unsigned op = rng() % 1000;
        const K& key = universe[rng() % universe.size()];
        unsigned h1, h2;
        hashOf(key, h1, h2);
        if (op < 600) {
            const bool mayGrow = op < 450;
            const unsigned value = rng();
            ASSERT_EQ(table.Put(keyOf(key), value, mayGrow), plain.Put(key, value, mayGrow, hashOf)) << step;
        } else if (op < 990) {
            ASSERT_EQ(slotOf(table.Find(keyOf(key))), plain.Find(key, h1, h2)) << step;
        } else if (op < 993) {
            table.Clear();
            plain.Clear();
        } else {
            unsigned n = 1u << (rng() % 10);
            table.SetSize(n);
            plain.SetSize(n, hashOf);
        }
        ASSERT_EQ(table.Slots(), plain.used.size()) << step;
        ASSERT_EQ(table.Count(), plain.entries) << step;
        ASSERT_EQ(table.LongestProbe(), plain.longest) << step;
        ASSERT_EQ(table.AverageProbe(), plain.avg) << step;
        if (step % 1000 == 999) {
            unsigned position = 0;
            for (unsigned slot = 0; slot < plain.used.size(); ++slot) {
                if (!plain.used[slot])
                    continue;
                const SNode* node = table.Next(&position);
                ASSERT_EQ(slotOf(node), static_cast<int>(slot)) << step;
                ASSERT_EQ(node->m_Value, plain.values[slot]) << step;
            }
            ASSERT_EQ(table.Next(&position), nullptr) << step;
        }
    }
}

TEST(FoundationZHash, AgreesWithThePlainRulesUnderCollisions)
{
    auto intHash = [](unsigned key, unsigned& h1, unsigned& h2) { h1 = h2 = key; };
    auto same = [](unsigned key) { return key; };
    for (unsigned size : {0u, 64u, 1000u}) {
        for (unsigned count : {40u, 200u, 3000u}) {
            std::vector<unsigned> keys = {0u, 0x80000000u};
            std::mt19937 rng(count);
            while (keys.size() < count) {
                const unsigned k = rng() % 4 ? rng() : keys[rng() % keys.size()] ^ (rng() % 2 ? 0x80000000u : 32u);
                keys.push_back(k);
                keys.push_back(k ^ 0x80000000u);
            }
            ReplayAgainstPlainRules<ZIntHash<unsigned>>(size, keys, intHash, same);
        }
    }

    std::vector<std::string> texts;
    for (unsigned i = 0; texts.size() < 600; ++i) {
        std::string t(33, 'a');
        for (unsigned k = 0; k < 33; ++k)
            t[k] = static_cast<char>('a' + (i * 31 + k * k * 7 + i / 26 * k) % 26);
        texts.push_back(t);
        std::swap(t[0], t[32]);
        if (t != texts.back())
            texts.push_back(t);
    }
    unsigned a1, a2, b1, b2;
    StrToI64(texts[0].c_str(), a1, a2);
    StrToI64(texts[1].c_str(), b1, b2);
    ASSERT_NE(texts[0], texts[1]);
    ASSERT_TRUE(a1 == b1 && a2 == b2);
    auto textHash = [](const std::string& key, unsigned& h1, unsigned& h2) { StrToI64(key.c_str(), h1, h2); };
    auto pointer = [](const std::string& key) { return key.c_str(); };
    for (unsigned size : {0u, 256u})
        ReplayAgainstPlainRules<ZPStrHash<unsigned>>(size, texts, textHash, pointer);
}

}  // namespace

namespace {

// Texts whose last byte (the terminator, or the last counted byte of a text passed with its
// length) is the last readable byte before an inaccessible page: the checksum, the comparisons,
// the lower-casing and the hash words read only the text's own bytes, for every length up to 48
// (the sanitizer cannot see reads past a text inside a larger buffer; the page can).
TEST(FoundationFastLookup, TextsEndingWhereReadableMemoryEnds)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(map) + page, page, PROT_NONE), 0);
    char* const end = static_cast<char*>(map) + page;
    for (unsigned length = 0; length <= 48; ++length) {
        std::string text;
        std::string lower;
        for (unsigned k = 0; k < length; ++k) {
            const char c = static_cast<char>((k % 3 ? 'a' : 'A') + (k * 5 + length) % 26);
            text.push_back(k % 7 == 6 ? '/' : c);
            lower.push_back(static_cast<char>(AsciiToLower(static_cast<unsigned char>(text.back()))));
        }
        const bool folded = text == lower;
        char* const bare = end - length;  // not terminated
        char* const terminated = end - length - 1;

        CFastLookup2 lookup(16);
        lookup.Set(lower.c_str(), 1);
        lookup.Set(text.c_str(), 2);
        std::memcpy(bare, text.data(), length);
        EXPECT_EQ(CFastLookup2::CalcChkSum(bare, length), CFastLookup2::CalcChkSum(text.c_str(), length)) << length;
        std::memcpy(terminated, text.c_str(), length + 1);
        EXPECT_EQ(lookup.Get(terminated), 2u) << length;
        EXPECT_EQ(lookup.GetLowerCase(terminated), folded ? 2u : 1u) << length;
        std::memcpy(bare, text.data(), length);
        lookup.Remove(bare, length);
        EXPECT_EQ(lookup.Get(text.c_str()), 0u) << length;
        EXPECT_EQ(lookup.Get(lower.c_str()), folded ? 0u : 1u) << length;
        std::memcpy(terminated, text.c_str(), length + 1);
        lookup.RemoveLowerCase(terminated);
        EXPECT_EQ(lookup.Get(lower.c_str()), 0u) << length;
        EXPECT_NE(lookup.SetLowerCase(terminated, 3), nullptr);
        EXPECT_EQ(lookup.Get(lower.c_str()), 3u) << length;

        unsigned h1, h2, w1, w2;
        StrToI64(terminated, h1, h2);
        StrToI64(text.c_str(), w1, w2);
        EXPECT_TRUE(h1 == w1 && h2 == w2) << length;
        ZPStrHash<unsigned> hash(0);
        hash.Put(text.c_str(), 4, true);
        ASSERT_NE(hash.Get(terminated), nullptr) << length;
        EXPECT_EQ(*hash.Get(terminated), 4u);
    }
    munmap(map, 2 * page);
}

}  // namespace

namespace {

// PrepareFastLink hands back an existing entry with its text freed, for the caller to fill: a
// look-up afterwards answers from what the caller wrote, also when the entry is its chain's first.
TEST(FoundationFastLookup, EntryRefilledAfterPrepareFastLink)
{
    CFastLookup2 lookup(8);
    lookup.Set("ab", 1);
    lookup.Set("ba", 2);  // same checksum: the second entry of the chain
    for (const char* text : {"ab", "ba"}) {
        REF* entry = lookup.PrepareFastLink(text, 2);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry[0], 0u);
        char* copy = new char[3];
        std::memcpy(copy, text, 3);
        entry[0] = reinterpret_cast<REF>(copy);
        entry[1] = 2;
        entry[2] = text[0] == 'a' ? 10 : 20;
    }
    EXPECT_EQ(lookup.Get("ab"), 10u);
    EXPECT_EQ(lookup.Get("ba"), 20u);
    EXPECT_EQ(lookup.Tree()->GetKeyVal(static_cast<int>(CFastLookup2::CalcChkSum("ab", 2))),
              reinterpret_cast<REF>(lookup.Chain(CFastLookup2::CalcChkSum("ab", 2))));
}

}  // namespace
