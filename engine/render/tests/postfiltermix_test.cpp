// The camera post-filter event: its contribution list, the palette block and cache, and the
// frame's mix, with tests/fixtures/postfilter.py (numpy) as the oracle of the integer steps.
#include "engine/events/tests/eventstestsupport.h"
#include "engine/objects/zcamera.h"
#include "engine/render/postfilterpalettes.h"
#include "engine/render/zpostfilters.h"
#include "host/gpu/postfiltersdl.h"
#include "tests/support/testsupport.h"

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

// Palette numbers run from 0 to 39. The tests stay in that range, and it must stay above the 37
// slots of the palette cache, or the eviction test could not force a miss on a full cache.
constexpr int kPalettes = 40;

// Writes two lower-case digits per byte, high half first, so 0x0A becomes 0a. PFUnhex is the
// inverse.
std::string PFHex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = static_cast<const uint8_t*>(data)[i];
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Takes digits in pairs, so 0aff gives 10 and 255. A single digit left at the end is ignored, and
// a pair that does not start with a hex digit makes std::stoul throw.
std::vector<uint8_t> PFUnhex(const std::string& text)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

// The string value of "key" in a flat JSON answer.
std::string PFJsonString(const std::string& json, const std::string& key)
{
    // The match needs exactly one space after the colon, which is how Python's json module writes
    // by default. A missing key gives an empty string, which the callers catch by checking the
    // decoded size.
    const size_t at = json.find("\"" + key + "\": \"");
    if (at == std::string::npos)
        return {};
    // The 5 counts the characters around the key: two quotes, the colon, the space and the opening
    // quote of the value. The value ends at the next quote, so escaped quotes are not supported.
    const size_t b = at + key.size() + 5;
    return json.substr(b, json.find('"', b) - b);
}

double PFJsonNumber(const std::string& json, const std::string& key)
{
    const size_t at = json.find("\"" + key + "\": ");
    return at == std::string::npos ? -99.0 : std::stod(json.substr(at + key.size() + 4));
}

// Runs the script with one command and the JSON text as its input. A non-zero exit is recorded
// with the script's error text, but the output is still returned, so callers must check what they
// decode from it.
std::string PFOracle(const char* command, const std::string& input)
{
    SProcessOptions options;
    options.input = input;
    SProcessResult r = RunPython({FixturePath("postfilter.py"), command}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

// Palettes of smooth curves with repeats, so the block uses both literals and back-copies.
std::vector<std::vector<int>> PFMakePalettes()
{
    // The fixed seed gives the same palettes on every platform, since the standard defines this
    // generator's output. Reducing it with % keeps that true; the standard distributions may
    // differ between libraries.
    std::mt19937 rng(38);
    std::vector<std::vector<int>> palettes(kPalettes, std::vector<int>(256));
    for (auto& p : palettes) {
        // Within a run of 16 entries the difference is constant, 0, 1 or 2, with an extra 0 to 6
        // at the start of each run. These repeated differences are what the block can store as
        // back-copies.
        const int step = int(rng() % 3);
        int v = int(rng() % 256);
        for (int i = 0; i < 256; ++i) {
            if (i % 16 == 0)
                v += int(rng() % 7);
            v += step;
            p[i] = v & 255;
        }
    }
    return palettes;
}

// A record that starts blank and is filled by chained setters. Contributions keep a pointer to
// data, so a record must outlive each mix that uses it.
struct SPFRecord {
    ZPostFilterData data;
    SPFRecord() { data.SetNone(); }
    // Palettes first .. first + 8 take numbers base .. base + 8.
    SPFRecord& Set(int first, int base)
    {
        // Nine palettes make one set: three inputs for each of the three output channels. The sets
        // start at 0, 9, 18 and 27, and index 36 is the Z palette.
        for (int p = 0; p < 9; ++p)
            data.m_anPalettes[first + p] = uint16_t(base + p);
        return *this;
    }
    SPFRecord& Z(int number, float depth)
    {
        data.m_anPalettes[36] = uint16_t(number);
        data.m_fDepthBlurriness = depth;
        return *this;
    }
};

// Leaves out the surrounding braces so that MixAndCompare can add blend, priority and weights to
// the same JSON object.
std::string PFRecordJson(const ZPostFilterData& d)
{
    std::ostringstream s;
    s << "\"palettes\": [";
    for (int i = 0; i < 37; ++i)
        s << (i ? ", " : "") << d.m_anPalettes[i];
    s << "], \"depth\": " << d.m_fDepthBlurriness;
    return s.str();
}

// Fixture for the camera event's mix. The encoded block is made once for the suite, since it costs
// a Python run; each test then gets its own scene, camera event, own record and output filter.
class RenderPostFilterMix : public EventsTest {
protected:
    static void SetUpTestSuite()
    {
        s_Palettes = PFMakePalettes();
        std::ostringstream doc;
        doc << "{\"palettes\": [";
        for (size_t i = 0; i < s_Palettes.size(); ++i) {
            doc << (i ? ", " : "") << "[";
            for (int v = 0; v < 256; ++v)
                doc << (v ? ", " : "") << s_Palettes[i][v];
            doc << "]";
        }
        doc << "]}";
        s_Block = PFUnhex(PFJsonString(PFOracle("block", doc.str()), "block"));
    }
    void SetUp() override
    {
        EventsTest::SetUp();
        // If the oracle failed in SetUpTestSuite the block is empty, and each test stops here
        // instead of mixing without palettes.
        ASSERT_FALSE(s_Block.empty());
        // The event class keeps this pointer and does not copy the block, so s_Block must not
        // change or move while a test runs.
        ZPostFilterEvent::SetPaletteBlock(s_Block.data(), uint32_t(s_Block.size()));
        m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
        m_pEvent = Add<ZPostFilterEvent>(m_pCamera, "PostFilter");
        ASSERT_NE(m_pEvent, nullptr);
        m_pEvent->m_pData = &m_Own.data;
    }
    void TearDown() override
    {
        // The block pointer is static and would otherwise stay set for whatever test runs next.
        ZPostFilterEvent::SetPaletteBlock(nullptr, 0);
        EventsTest::TearDown();
    }
    // The event lists the address it is given. The contribution must therefore stay in place while
    // it is mixed, and later changes to it count without another send.
    void Send(ZPostFilterContribution& c) { m_pEvent->Command(PostFilterMsgUpdate(), &c); }
    static ZPostFilterContribution Contribution(SPFRecord& r, float blend, uint32_t priority, float weight = 1.0f)
    {
        ZPostFilterContribution c;
        c.m_fBlend = blend;
        for (float& w : c.m_afWeights)
            w = weight;
        c.m_ePriority = priority;
        c.m_pData = &r.data;
        return c;
    }
    // Mixes into a fresh desktop post filter and compares its palettes with the oracle's.
    void MixAndCompare(const char* what)
    {
        // Describes the event's current state to the oracle: the block, the own record and the
        // contributions in list order. Call it after the sends, as it reads the list and not the
        // test's variables.
        std::ostringstream doc;
        doc << "{\"block\": \"" << PFHex(s_Block.data(), s_Block.size()) << "\", \"own\": {" << PFRecordJson(m_Own.data)
            << "}, \"contributions\": [";
        for (uint32_t i = 0; i < m_pEvent->m_lContributions; ++i) {
            const ZPostFilterContribution& c = *m_pEvent->m_apContributions[i];
            doc << (i ? ", " : "") << "{" << PFRecordJson(*c.m_pData) << ", \"blend\": " << c.m_fBlend
                << ", \"priority\": " << c.m_ePriority << ", \"weights\": [";
            for (int w = 0; w < 8; ++w)
                doc << (w ? ", " : "") << c.m_afWeights[w];
            doc << "]}";
        }
        doc << "]}";
        const std::string answer = PFOracle("mix", doc.str());
        const std::vector<uint8_t> sets = PFUnhex(PFJsonString(answer, "sets"));
        const std::vector<uint8_t> z = PFUnhex(PFJsonString(answer, "z"));
        // 4 sets of 3 channels with 256 entries of 4 bytes, 12288 bytes in all. Checking this
        // first keeps the comparisons below from reading past a short answer.
        ASSERT_EQ(sets.size(), 4u * 3 * 256 * 4) << what;
        m_pEvent->MixPalettes(m_Filter);
        for (int set = 0; set < 4; ++set) {
            for (int ch = 0; ch < 3; ++ch) {
                const uint32_t* got = ch == 0 ? m_Filter.GetRedPalette(set)
                                      : ch == 1 ? m_Filter.GetGreenPalette(set)
                                                : m_Filter.GetBluePalette(set);
                // Each channel palette takes 1024 bytes, ordered by set and then by channel: set
                // 2, channel 1 starts at 7 * 1024 = 7168. Whole entries are compared, so the
                // packing of the three inputs is covered too.
                EXPECT_EQ(std::memcmp(got, sets.data() + (set * 3 + ch) * 1024, 1024), 0)
                    << what << ": set " << set << " channel " << ch;
            }
        }
        ASSERT_EQ(z.size(), 256u);
        EXPECT_EQ(std::memcmp(m_Filter.GetZBufferPalette(), z.data(), 256), 0) << what << ": Z palette";
        EXPECT_FLOAT_EQ(m_Filter.m_fDepthBlurriness, PostFilterClamp(float(PFJsonNumber(answer, "depth")))) << what;
    }
    // Red palette entry l of set 0 built from decoded palettes a, b, c (inputs to r, g, b).
    static uint32_t Merged(int a, int b, int c, int l)
    {
        // Input a goes to the low byte, b to the next and c to the third: values 10, 20 and 30
        // give 0x1E140A. This holds only when one record has the full share, as nothing is
        // blended.
        return uint32_t(s_Palettes[a][l]) | uint32_t(s_Palettes[b][l]) << 8 | uint32_t(s_Palettes[c][l]) << 16;
    }

    static std::vector<std::vector<int>> s_Palettes;
    static std::vector<uint8_t> s_Block;
    ZCAMERA* m_pCamera = nullptr;
    ZPostFilterEvent* m_pEvent = nullptr;
    SPFRecord m_Own;
    ZPostFilterSDL m_Filter;
};

std::vector<std::vector<int>> RenderPostFilterMix::s_Palettes;
std::vector<uint8_t> RenderPostFilterMix::s_Block;

TEST_F(RenderPostFilterMix, BlockDecodesToThePalettesItWasMadeFrom)
{
    uint8_t out[256];
    for (int n = 0; n < kPalettes; ++n) {
        ASSERT_TRUE(PostFilterUnpackPalette(s_Block.data(), uint32_t(s_Block.size()), uint32_t(n), out));
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(out[i], s_Palettes[n][i]) << n << " " << i;
    }
}

TEST_F(RenderPostFilterMix, LoneCameraEffectShowsItsPalettesOnly)
{
    // The own record fills the same set with palettes 20 to 28. A contribution with blend 1 leaves
    // it no share, so none of these may show in the result.
    m_Own.Set(0, 20);
    SPFRecord r;
    r.Set(0, 0);
    ZPostFilterContribution c = Contribution(r, 1.0f, CAMERAEFFECT);
    Send(c);
    MixAndCompare("lone");
    for (int l : {0, 77, 255}) {
        // The inputs of one output channel lie three apart: red reads palettes 0, 3 and 6, green
        // 1, 4 and 7, blue 2, 5 and 8.
        EXPECT_EQ(m_Filter.GetRedPalette(0)[l], Merged(0, 3, 6, l));
        EXPECT_EQ(m_Filter.GetGreenPalette(0)[l], Merged(1, 4, 7, l));
        EXPECT_EQ(m_Filter.GetBluePalette(0)[l], Merged(2, 5, 8, l));
    }
}

TEST_F(RenderPostFilterMix, HalfBlendLetsTheOwnRecordFillTheOtherHalf)
{
    m_Own.Set(0, 20);
    SPFRecord r;
    r.Set(0, 0);
    ZPostFilterContribution c = Contribution(r, 0.5f, CAMERAEFFECT);
    Send(c);
    MixAndCompare("half");
    const int l = 100;
    const uint32_t red = m_Filter.GetRedPalette(0)[l] & 0xFF;
    // A share of 0.5 becomes the factor 128 of 256, and each product is cut to an integer before
    // the sum. Values 101 and 51 give 50 + 25 = 75, where adding first would give 76.
    EXPECT_EQ(red, uint32_t((s_Palettes[0][l] * 128 / 256 + s_Palettes[20][l] * 128 / 256) & 0xFF));
}

TEST_F(RenderPostFilterMix, WeightsOneToThreeAverageWithFactors64And192)
{
    SPFRecord a, b;
    a.Set(9, 0);
    b.Set(9, 10);
    // Both contributions have the same priority and full blend, so only their weights divide the
    // share: 1/4 of 256 is 64 and 3/4 is 192.
    ZPostFilterContribution ca = Contribution(a, 1.0f, CAMERA, 1.0f);
    ZPostFilterContribution cb = Contribution(b, 1.0f, CAMERA, 3.0f);
    Send(ca);
    Send(cb);
    MixAndCompare("1:3");
    const int l = 200;
    // Inside one priority the products are summed before the shift, unlike the shares in the
    // half-blend test, which are cut one by one.
    EXPECT_EQ(m_Filter.GetRedPalette(1)[l] & 0xFF, uint32_t(((s_Palettes[0][l] * 64 + s_Palettes[10][l] * 192) >> 8) & 0xFF));
}

TEST_F(RenderPostFilterMix, PrioritiesSetsAndDepthAgreeWithTheModel)
{
    m_Own.Set(0, 30).Set(27, 31).Z(39, 0.25f);
    m_Own.data.m_anPalettes[31] = kPostFilterNoPalette;   // a palette the own record lacks: the ramp
    SPFRecord a, b, c, d;
    a.Set(0, 1).Set(18, 5).Z(33, 0.5f);
    b.Set(0, 12).Set(9, 3).Z(34, 0.75f);
    c.Set(27, 14).Set(9, 22).Z(35, 0.1f);
    d.Set(0, 7).Z(33, 1.0f);
    // Two contributions share CAMERAEFFECT while CAMERA and SCENEEFFECT have one each, so the mix
    // has to average inside a priority and also combine priorities. They are sent out of priority
    // order on purpose of coverage: the list keeps the order of sending.
    ZPostFilterContribution ca = Contribution(a, 0.3f, CAMERAEFFECT, 1.0f);
    ZPostFilterContribution cb = Contribution(b, 0.6f, CAMERA, 2.0f);
    ZPostFilterContribution cc = Contribution(c, 0.8f, SCENEEFFECT, 0.7f);
    ZPostFilterContribution cd = Contribution(d, 0.4f, CAMERAEFFECT, 0.25f);
    for (ZPostFilterContribution* x : {&ca, &cb, &cc, &cd})
        Send(*x);
    MixAndCompare("mixed");
    // The same again: the cache now answers hits.
    MixAndCompare("mixed, cached");
    // No new send is needed, because the list points at cb itself. A blend of 2 asks for more than
    // the whole share, and the result must still agree with the oracle.
    cb.m_fBlend = 2.0f;
    MixAndCompare("over-full share");
}

TEST_F(RenderPostFilterMix, CacheMissWithEverySlotWeightedTakesSlotZero)
{
    // A weight above 0 marks a slot as part of the current blend, which protects it from eviction.
    // With all of them marked there is no proper candidate, and slot 0 is the fallback.
    for (auto& slot : ZPostFilterEvent::m_PaletteCache)
        slot.m_fWeight = 1.0f;
    EXPECT_EQ(ZPostFilterEvent::GetCachePalette(5), 0);
    EXPECT_EQ(ZPostFilterEvent::m_PaletteCache[0].m_nPalette, 5);
    EXPECT_EQ(ZPostFilterEvent::GetCachePalette(5), 0) << "now a hit";
    EXPECT_EQ(ZPostFilterEvent::m_PaletteCache[0].m_nUseCount, 2);
    for (auto& slot : ZPostFilterEvent::m_PaletteCache)
        slot.m_fWeight = 0.0f;
    // Fresh slots are taken in order; then the least used one not in the blend is evicted.
    EXPECT_EQ(ZPostFilterEvent::GetCachePalette(6), 1);
    EXPECT_EQ(ZPostFilterEvent::GetCachePalette(6), 1);
    // The numbers 7 to 41 wrap at 40 into 7 to 39, 0 and 1: 35 different palettes that fill slots
    // 2 to 36 with one use each. Slots 0 and 1 have two uses, and palette 2 is still not cached.
    for (int n = 7; n < 7 + 35; ++n)
        ZPostFilterEvent::GetCachePalette(uint32_t(n % kPalettes));
    EXPECT_EQ(ZPostFilterEvent::m_pRevLookup[7], 2) << "every slot is in use now";
    EXPECT_EQ(ZPostFilterEvent::GetCachePalette(2), 2) << "the first slot used least";
    // 255 in the reverse lookup means that the palette has no slot. Eviction must write it, or a
    // later request for palette 7 would be answered with the slot that now holds palette 2.
    EXPECT_EQ(ZPostFilterEvent::m_pRevLookup[7], 255) << "its palette is forgotten";
    EXPECT_EQ(ZPostFilterEvent::m_pRevLookup[6], 1) << "used twice: kept";
}

TEST_F(RenderPostFilterMix, ListTakesEachContributionOnceAndDropsItAtBlendZero)
{
    SPFRecord r;
    ZPostFilterContribution a = Contribution(r, 0.0f, SCENE), b = Contribution(r, 1.0f, SCENE),
                            c = Contribution(r, 1.0f, SCENE);
    Send(a);
    EXPECT_EQ(m_pEvent->m_lContributions, 0u) << "blend 0 is never listed";
    a.m_fBlend = 0.5f;
    Send(a);
    // Sending a listed contribution again with another blend must not add a second entry, or it
    // would count twice in the mix.
    a.m_fBlend = 0.7f;
    Send(a);
    EXPECT_EQ(m_pEvent->m_lContributions, 1u) << "the same pointer once";
    Send(b);
    Send(c);
    b.m_fBlend = 0.0f;
    Send(b);
    ASSERT_EQ(m_pEvent->m_lContributions, 2u);
    EXPECT_EQ(m_pEvent->m_apContributions[0], &a);
    EXPECT_EQ(m_pEvent->m_apContributions[1], &c) << "the third moves up";
    ZPostFilterContribution none = Contribution(r, 1.0f, SCENE);
    none.m_pData = nullptr;
    Send(none);
    EXPECT_EQ(m_pEvent->m_lContributions, 2u) << "no record: refused";
    // The vector is built at full size before the first send, so its elements do not move while
    // the list points at them. Two entries are already listed; 30 of the 40 fit and the other 10
    // are refused.
    std::vector<ZPostFilterContribution> many(40, Contribution(r, 1.0f, SCENE));
    for (auto& m : many)
        Send(m);
    EXPECT_EQ(m_pEvent->m_lContributions, 32u) << "a 33rd is refused";
}

TEST_F(RenderPostFilterMix, AveragesAndClampedValues)
{
    m_Own.data.m_fLastAmount = 0.0001f;
    m_Own.data.m_fLastFrame = 0.0001f;
    m_Own.data.m_fBloomAmount = 0.0001f;
    SPFRecord offsetA, offsetNone;
    for (int i = 0; i < 6; ++i)
        offsetA.data.m_afColorOffset[i] = float(i + 1);
    // An offset whose first value is -1 marks a record without a colour offset. The 100 beside it
    // would show up in the average if the record were counted.
    offsetNone.data.m_afColorOffset[0] = -1.0f;
    offsetNone.data.m_afColorOffset[1] = 100.0f;
    ZPostFilterContribution a = Contribution(offsetA, 0.5f, SCENE), n = Contribution(offsetNone, 1.0f, CAMERA);
    Send(a);
    Send(n);
    m_pEvent->MixPalettes(m_Filter);
    EXPECT_EQ(m_Filter.m_fLastAmount, 0.0f) << "clamped";
    EXPECT_EQ(m_Filter.m_fLastFrame, 0.0001f) << "not clamped";
    EXPECT_EQ(m_Filter.m_fBloomAmount, 0.0f);
    // The expected value is the whole 2 from offsetA, although its blend is only 0.5.
    EXPECT_FLOAT_EQ(m_Filter.m_afColorOffset[1], 2.0f) << "the -1.0 record takes no part";
    EXPECT_EQ(m_Filter.m_fNoiseScale, 1.0f) << "no noise anywhere";
}

TEST_F(RenderPostFilterMix, LastGroupMovesTowardEachPrioritysAverage)
{
    m_Own.data.m_fLastAmount = 0.2f;
    SPFRecord a, b;
    a.Set(18, 0).data.m_fLastAmount = 1.0f;
    b.Set(18, 9).data.m_fLastAmount = 0.6f;
    ZPostFilterContribution ca = Contribution(a, 0.5f, SCENE, 1.0f);
    ZPostFilterContribution cb = Contribution(b, 0.25f, CAMERA, 1.0f);
    Send(ca);
    Send(cb);
    m_pEvent->MixPalettes(m_Filter);
    // The priorities are applied in turn, SCENE first: 0.2 moves halfway to 1.0 and gives 0.6,
    // then CAMERA moves a quarter of the way to 0.6 and stays there. The other order would give
    // 0.3 and then 0.65, so the result also fixes the order.
    const float afterScene = 0.2f * 0.5f + 1.0f * 0.5f;
    EXPECT_FLOAT_EQ(m_Filter.m_fLastAmount, afterScene * 0.75f + 0.6f * 0.25f);
}

}  // namespace

TEST(RenderPostFilterPalettes, StreamWithBackCopyRepeatsItsDifferences)
{
    // The first two bytes are the offset table, low byte first, and point to byte 2. There 3
    // announces three literal differences; -3 copies three differences from 3 back, and 0 ends the
    // stream. The running sum gives 10, 30, 60, then 70, 90, 120.
    const uint8_t block[] = {2, 0, 3, 10, 20, 30, uint8_t(-3), 3, 0};
    uint8_t out[256];
    ASSERT_TRUE(PostFilterUnpackPalette(block, sizeof(block), 0, out));
    const uint8_t expected[] = {10, 30, 60, 70, 90, 120};
    EXPECT_EQ(std::memcmp(out, expected, 6), 0);
    EXPECT_EQ(out[255], 120) << "no more differences after the end";
}

TEST(RenderPostFilterPalettes, DamagedStreamsStayInsideTheBlockAndThePalette)
{
    const struct {
        std::vector<uint8_t> block;
        uint32_t palette;
        int valid;   // entries decoded before the damage
    } cases[] = {
        {{2, 0, 5, 1, 2}, 0, 0},                        // literals past the block
        {{2, 0, 2, 1, 1, uint8_t(-4), 3, 0}, 0, 2},     // copies from before the start
        {{2, 0, 1, 1, uint8_t(-128), 1, uint8_t(-128), 1}, 0, 129},   // more than 256
        {{2, 0, 0}, 1, 0},                              // a palette past the table
        {{9, 0}, 0, 0},                                 // an offset past the block
        {{2}, 0, 0},                                    // no table
    };
    for (const auto& c : cases) {
        uint8_t out[256];
        // The fill pattern makes an entry that was never written visible. From the valid count on
        // each entry must be 0, even when decoding fails.
        std::memset(out, 0xAA, sizeof(out));
        EXPECT_FALSE(PostFilterUnpackPalette(c.block.data(), uint32_t(c.block.size()), c.palette, out));
        // A run that does not fit is refused whole. In the third case 1 literal and a copy of 128
        // give 129 entries; the next 128 would make 257, so none of them is written.
        for (int i = c.valid; i < 256; ++i)
            ASSERT_EQ(out[i], 0) << i;
    }
}

TEST_F(RenderPostFilterMix, PaletteBlockStaysWhileACameraEventLivesAndGoesWithTheLast)
{
    ZCAMERA* other = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Other", ZCAMERA::kClass, false));
    ZPostFilterEvent* second = Add<ZPostFilterEvent>(other, "PostFilter");
    ASSERT_NE(second, nullptr);
    ZEventBase::Delete(second);
    EXPECT_EQ(ZPostFilterEvent::m_pPostFilterPalettes, s_Block.data()) << "another camera still mixes with it";
    // This is the last camera event, so deleting it must clear both the block pointer and the
    // reverse lookup. Both are static and would otherwise outlive the events that use them.
    ZEventBase::Delete(m_pEvent);
    m_pEvent = nullptr;
    EXPECT_EQ(ZPostFilterEvent::m_pPostFilterPalettes, nullptr) << "no camera event is left to read it";
    EXPECT_EQ(ZPostFilterEvent::m_pRevLookup, nullptr);
}
