// The desktop post filter's frame preparation: its generators, tables and colour steps against
// a Python transcription of their formulas (tests/fixtures/postfilter_oracle.py), and the frame
// flags of neutral and partial settings.
#include "host/gpu/postfilterblur.h"
#include "host/gpu/postfilternumbers.h"
#include "host/gpu/postfilterrandom.h"
#include "host/gpu/postfiltersdl.h"
#include "host/gpu/highlight.h"
#include "host/mods/modshader.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pfsdltest {

std::vector<std::string> Oracle(const std::vector<std::string>& args)
{
    // Runs the script with the given arguments and returns its output one line per element. A
    // failed run is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
    // value; callers check the line count before they index.
    std::vector<std::string> argv{kvntest::FixturePath("postfilter_oracle.py")};
    argv.insert(argv.end(), args.begin(), args.end());
    const kvntest::SProcessResult r = kvntest::RunPython(argv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Words(const std::string& line)
{
    // Splits at any run of white space, so the column spacing of the script's output does not
    // matter.
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

uint32_t Bits(float f)
{
    // Copies the bit pattern, so a comparison is exact to the last bit and even tells 0 from -0.
    // 1.0f gives 0x3F800000.
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

std::string Hex(uint32_t v, int digits)
{
    char text[16];
    // Pads with zeros up to the given width but never cuts: Hex(10, 2) is "0a", while a larger
    // value simply comes out longer. Eight digits fit the buffer easily.
    std::snprintf(text, sizeof(text), "%0*x", digits, v);
    return text;
}

// A filter on the heap (its frame record is large) with no mod effects around it.
struct SFilterScope {
    SFilterScope()
    {
        // The mod and highlight settings are global, so they are made neutral before the filter
        // exists and again at the end; a test that stops at a failed assertion then leaves nothing
        // behind for the next.
        ModShaderSet(nullptr);
        ModAtmosphereSet(nullptr);
        HighlightSetSaturation(1.0f);
        filter = std::make_unique<ZPostFilterSDL>();
        frame = std::make_unique<SPostFrameSDL>();
        // Some tests call a geometry step on the frame without PrepareFrame, so its counts and
        // offsets have to start at 0.
        SDL_zerop(frame.get());
    }
    ~SFilterScope()
    {
        // A destructor's body runs before the members are destroyed, so the filter is still alive
        // while the effects are switched off.
        ModShaderSet(nullptr);
        ModAtmosphereSet(nullptr);
        HighlightSetSaturation(1.0f);
    }
    std::unique_ptr<ZPostFilterSDL> filter;
    std::unique_ptr<SPostFrameSDL> frame;
};

TEST(PostFilterOracle, RandomSourcesAndNoiseTextureMatchTranscription)
{
    const auto lines = Oracle({"random"});
    // One line for the plain generator, one for the shift generator and one for each of two noise
    // textures.
    ASSERT_EQ(lines.size(), 4u);
    uint32_t s = 0x025bd1ea;
    std::string rand = "rand";
    for (int i = 0; i < 8; ++i)
        rand += " " + Hex(PostNoiseRand(&s), 8);
    EXPECT_EQ(rand, lines[0]);
    uint32_t x = 0x12345;
    std::string shift = "shift";
    for (int i = 0; i < 30; ++i)
        shift += " " + Hex(x = PostShiftStep(x), 6);
    EXPECT_EQ(shift, lines[1]);
    SFilterScope scope;
    // Two calls on one filter: the random state carries over, so the second texture has its own
    // expected line. An extra call before this loop would shift both.
    for (int call = 0; call < 2; ++call) {
        uint8_t bytes[4096];
        scope.filter->CalcNoiseTexture(bytes);
        std::string tex = "tex ";
        for (uint8_t b : bytes)
            tex += Hex(b, 2);
        EXPECT_EQ(tex, lines[2 + call]) << "call " << call;
    }
}

TEST(PostFilterOracle, NoiseCellsMatchTranscription)
{
    SFilterScope scope;
    ZPostFilterSDL& f = *scope.filter;
    f.m_fNoiseMin = 0.2f;
    f.m_fNoiseMax = 0.9f;
    f.m_fNoiseScale = 1.5f;
    f.m_afNoiseColor[0] = 0.5f;
    f.m_afNoiseColor[1] = 0.25f;
    f.m_afNoiseColor[2] = 2.5f;   // clamped to 255
    f.AddNoiseGeometry(scope.frame.get());
    ASSERT_EQ(scope.frame->m_lNoiseCount, 336);
    // The arguments repeat the settings above as text, so a change to one has to be made in the
    // other.
    const auto lines = Oracle({"noisegeo", "0.2", "0.9", "1.5", "0.5", "0.25", "2.5"});
    ASSERT_EQ(lines.size(), 336u);
    // Geometry() is one vertex buffer shared by the effects; the frame record says where the noise
    // vertices start in it.
    const SPostVertexSDL* v = f.Geometry() + scope.frame->m_lNoiseFirst;
    for (int i = 0; i < 336; ++i) {
        // Positions and texture coordinates are compared by their bits, so even a reordered float
        // operation in the generator can fail here.
        const std::string ours = Hex(Bits(v[i].x), 8) + " " + Hex(Bits(v[i].y), 8) + " " + Hex(Bits(v[i].u), 8) +
                                 " " + Hex(Bits(v[i].v), 8) + " " + Hex(v[i].colour, 8);
        ASSERT_EQ(ours, lines[i]) << "vertex " << i;
    }
}

TEST(PostFilterOracle, LevelBlurStepLists)
{
    struct SCase {
        float x;
        int intensity;
        std::vector<float> radii;   // from the documented examples; empty: the oracle alone
    };
    const SCase cases[] = {
        {0, 0, {0}}, {1, 0, {1}}, {2, 0, {2, 2}}, {3, 0, {2, 4, 4, 8, 4}}, {5, 0, {2, 4, 8, 16, 16, 32, 16, 8, 4}},
        {3, 64, {2, 4, 4, 8, 4}}, {2.5f, 40, {}}, {9.3f, 100, {}}, {30, 10, {}},
    };
    for (const SCase& c : cases) {
        SPcBlurStateSDL state{};
        state.m_lIntensity = c.intensity;
        PcBlurLevel(&state, 0, c.x);
        // The state holds more than one list, and m_lResult tells which one has the finished
        // steps.
        const SPcBlurListSDL& list = state.m_aLists[state.m_lResult];
        char x[32];
        // Nine significant digits carry a float through text without loss, so the script works on
        // the same value: 9.3f is passed as 9.30000019.
        std::snprintf(x, sizeof(x), "%.9g", double(c.x));
        const auto lines = Oracle({"blur", x, std::to_string(c.intensity)});
        ASSERT_EQ(size_t(list.m_lCount), lines.size()) << "x " << c.x;
        for (int i = 0; i < list.m_lCount; ++i) {
            const auto w = Words(lines[i]);
            EXPECT_NEAR(list.m_aafSteps[i][0], std::atof(w[0].c_str()), 1e-5) << "x " << c.x << " step " << i;
            EXPECT_NEAR(list.m_aafSteps[i][1], std::atof(w[1].c_str()), 1e-6) << "x " << c.x << " step " << i;
            // The documented radii have to match exactly, whereas the script's numbers get a small
            // tolerance. The count was checked against the script, so a radii list must be as long
            // as its output.
            if (!c.radii.empty())
                EXPECT_EQ(list.m_aafSteps[i][0], c.radii[size_t(i)]);
        }
    }
    // Intensity changes the weights and not the radii: for x = 3 both give 2, 4, 4, 8, 4, but the
    // first weight is 115/255 at intensity 64 and 64/255 at 0.
    SPcBlurStateSDL whole{};
    whole.m_lIntensity = 64;
    PcBlurLevel(&whole, 0, 3);
    EXPECT_FLOAT_EQ(whole.m_aLists[whole.m_lResult].m_aafSteps[0][1], 115.0f / 255.0f);
    SPcBlurStateSDL plain{};
    PcBlurLevel(&plain, 0, 3);
    EXPECT_FLOAT_EQ(plain.m_aLists[plain.m_lResult].m_aafSteps[0][1], 64.0f / 255.0f);
}

TEST(PostFilterOracle, ColourCorrectionShares)
{
    struct SCase {
        uint32_t lowest;
        std::vector<SPostShareEntrySDL> entries;
    };
    // The fields are weight, priority and which of the four palettes the entry affects. The heavy
    // entry has a weight above 1 to test the limit.
    const SPostShareEntrySDL p3{0.6f, 3, {true, false, true, false}};
    const SPostShareEntrySDL p2{0.5f, 2, {true, true, false, false}};
    const SPostShareEntrySDL p1{0.7f, 1, {true, true, true, true}};
    const SPostShareEntrySDL heavy{1.5f, 2, {false, false, false, true}};
    const SCase cases[] = {
        {1, {p3, p2}}, {4, {p3, p2, p1}}, {3, {p3, p2, p1}}, {2, {p3, p2, p1}}, {1, {p3, p2, p1, heavy}}, {0, {p1}},
        {1, {}},
    };
    for (const SCase& c : cases) {
        float shares[4];
        // With no entries data() may be null; the count of 0 goes with it.
        PostFilterShares(c.entries.data(), uint32_t(c.entries.size()), c.lowest, shares);
        std::vector<std::string> args{"shares", std::to_string(c.lowest)};
        for (const SPostShareEntrySDL& e : c.entries) {
            char text[64];
            // Each entry becomes one argument: p3 is written as 0.600000024,3,1010.
            std::snprintf(text, sizeof(text), "%.9g,%u,%d%d%d%d", double(e.m_fWeight), e.m_lPriority, e.m_abSets[0],
                          e.m_abSets[1], e.m_abSets[2], e.m_abSets[3]);
            args.push_back(text);
        }
        // at(0) throws when the script printed nothing, which fails the test instead of reading
        // past the end.
        const auto w = Words(Oracle(args).at(0));
        for (int p = 0; p < 4; ++p)
            EXPECT_NEAR(shares[p], std::atof(w[size_t(p)].c_str()), 1e-6) << "lowest " << c.lowest << " palette " << p;
    }
    // The documented example and the cut-off.
    float shares[4];
    const SPostShareEntrySDL example[2] = {p3, p2};
    PostFilterShares(example, 2, 1, shares);
    // Both entries affect palette 0, and the second works on what the first leaves: 0.6 + 0.5 x (1
    // - 0.6) = 0.8.
    EXPECT_NEAR(shares[0], 0.8f, 1e-6);
    // Priorities 3 and 2 are both below the lowest allowed 4, so nothing is left.
    PostFilterShares(example, 2, 4, shares);
    EXPECT_EQ(shares[0], 0.0f);
}

TEST(PostFilterSDL, ColourCorrectionWithoutEntriesGivesIdentityPalettes)
{
    SFilterScope scope;
    ZPostFilterSDL& f = *scope.filter;
    // Fills all four palettes with inverted and mixed channels, far from identity, so that any
    // table left uncorrected shows.
    for (int p = 0; p < 4; ++p) {
        for (uint32_t v = 0; v < 256; ++v) {
            f.GetRedPalette(p)[v] = (255 - v) | (v / 2) << 8 | 0x40u << 16;
            f.GetGreenPalette(p)[v] = (v / 3) | (255 - v) << 8;
            f.GetBluePalette(p)[v] = (v & 0xF0) << 16 | 0x11u;
        }
    }
    f.m_fFinishAmount = 0.5f;
    // Copies the palettes into the frame's lookup tables and sets the flags; CorrectColours then
    // works on that copy and so must come second.
    f.PrepareFrame(scope.frame.get(), nullptr);
    SPostFrameSDL& frame = *scope.frame;
    EXPECT_TRUE(frame.m_abCurves[0] && frame.m_abCurves[3] && frame.m_bFinish);
    // Starts at 1 so that the zeros checked below prove that the function wrote them.
    float shares[4] = {1, 1, 1, 1};
    f.CorrectColours(&frame, nullptr, shares);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(shares[p], 0.0f);
        EXPECT_EQ(frame.m_abCurves[p], 0) << p;
        for (uint32_t v = 0; v < 256; ++v) {
            // Palette p owns three tables in a row: red at 3p, green at 3p + 1, blue at 3p + 2. An
            // identity word holds the input in its own channel only: 200 is 0xC8, 0xC800 and
            // 0xC80000.
            ASSERT_EQ(frame.m_aalLookup[3 * p][v], v) << p;
            ASSERT_EQ(frame.m_aalLookup[3 * p + 1][v], v << 8) << p;
            ASSERT_EQ(frame.m_aalLookup[3 * p + 2][v], v << 16) << p;
        }
    }
    EXPECT_EQ(frame.m_bFinish, 0);
    // The palettes the events wrote are left as they were.
    EXPECT_EQ(f.GetRedPalette(2)[0], 255u | 0x40u << 16);
}

TEST(PostFilterOracle, ShaderPresetsMatchNumpy)
{
    const auto lines = Oracle({"presets"});
    ASSERT_EQ(lines.size(), 6u);
    for (int preset = 1; preset <= 6; ++preset) {
        SFilterScope scope;
        ZPostFilterSDL& f = *scope.filter;
        SModShaderSDL config{};
        config.m_lPreset = preset;
        ModShaderSet(&config);
        f.m_fNoiseScale = 0.0f;
        // A bloom entry is present so that the bloom amount counts and the preset that raises it
        // can be told from the others.
        f.m_BloomList.m_lCount = 1;
        f.m_fBloomAmount = 0.25f;
        f.PrepareFrame(scope.frame.get(), nullptr);
        const SPostFrameSDL& frame = *scope.frame;
        EXPECT_TRUE(frame.m_abCurves[0]);
        const auto expected = Words(lines[size_t(preset - 1)]);
        ASSERT_EQ(expected.size(), 768u);
        int exact = 0;
        for (int i = 0; i < 768; ++i) {
            // The 768 words are the red, green and blue tables one after the other: i = 300 is
            // table 1, input 44.
            const uint32_t ours = frame.m_aalLookup[i / 256][i % 256];
            const uint32_t theirs = uint32_t(std::strtoul(expected[size_t(i)].c_str(), nullptr, 16));
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_LE(std::abs(int((ours >> (8 * ch)) & 0xFF) - int((theirs >> (8 * ch)) & 0xFF)), 1)
                    << "preset " << preset << " table " << i / 256 << " input " << i % 256;
            exact += ours == theirs;
        }
        // Each channel may be off by one from rounding, but at most 8 of the 768 words may differ
        // at all, so a formula that is slightly off everywhere still fails.
        EXPECT_GE(exact, 760) << "preset " << preset;
        // Noise is raised for this frame only; the base keeps its own values.
        const bool noisy = preset == 1 || preset == 2 || preset == 4;
        EXPECT_EQ(frame.m_bNoise, noisy ? 1 : 0) << preset;
        EXPECT_EQ(frame.m_lNoiseCount, noisy ? 336 : 0) << preset;
        EXPECT_EQ(f.m_fNoiseMax, 0.0f);
        EXPECT_EQ(f.m_fNoiseScale, 0.0f);
        // Preset 2 lifts the bloom from 0.25 to 0.7; the others pass the filter's own amount
        // through.
        EXPECT_FLOAT_EQ(frame.m_fBloomAmount, preset == 2 ? 0.7f : 0.25f);
    }
}

TEST(PostFilterOracle, ShimmerAtFullFrequencyMatchesTranscription)
{
    SFilterScope scope;
    ZPostFilterSDL& f = *scope.filter;
    f.m_fShimmerDensity = 1.01f;
    f.m_fShimmerAmplitude = 0.3f;
    f.m_fShimmerScroll = -1.25f;
    f.AddShimmerGeometry(scope.frame.get());
    // Density 1.01 gives the least strip height, 4, so 448 lines need 112 strips. At 108 vertices
    // each, plus 216 more, that makes 12312.
    EXPECT_EQ(scope.frame->m_lShimmerCount, 12312);
    std::vector<std::string> args{"shimmer", "1.01", "0.3", "-1.25"};
    // The row offsets come from the filter's own random table, so they are handed to the script as
    // exact bits instead of being generated twice.
    for (float r : f.m_afShimmerRows)
        args.push_back(Hex(Bits(r), 8));
    const auto lines = Oracle(args);
    ASSERT_EQ(lines.size(), 12313u);
    EXPECT_EQ(lines[0], "12312");
    const SPostVertexSDL* v = f.Geometry() + scope.frame->m_lShimmerFirst;
    for (int i = 0; i < 12312; ++i) {
        const auto w = Words(lines[size_t(i) + 1]);
        ASSERT_NEAR(v[i].x, std::atof(w[0].c_str()), 1e-6) << i;
        ASSERT_NEAR(v[i].y, std::atof(w[1].c_str()), 1e-6) << i;
        ASSERT_NEAR(v[i].u, std::atof(w[2].c_str()), 1e-6) << i;
        ASSERT_NEAR(v[i].v, std::atof(w[3].c_str()), 1e-6) << i;
        ASSERT_EQ(v[i].colour, 0x80808080u);
    }
}

TEST(PostFilterSDL, FrameFlagsFollowTheSettings)
{
    SFilterScope scope;
    ZPostFilterSDL& f = *scope.filter;
    SPostFrameSDL& frame = *scope.frame;
    // Neutral settings: every flag off, nothing for the main pass.
    f.PrepareFrame(&frame, nullptr);
    // Walks the flags as bytes, which relies on fifteen one-byte flags lying in a row from
    // m_bBloom. Moving or adding a flag in the record means changing this loop.
    const uint8_t* flags = &frame.m_bBloom;
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(flags[i], 0) << "flag " << i;
    EXPECT_EQ(frame.m_lVertexCount, 0);
    EXPECT_FALSE(PostWantsMain(&frame));
    // Noise needs a maximum; a minimum alone does nothing.
    f.m_fNoiseMin = 0.5f;
    f.PrepareFrame(&frame, nullptr);
    EXPECT_EQ(frame.m_bNoise, 0);
    // Last frame: the previous flag trails by one frame; rotate only for a turn or a zoom below 1.
    f.m_fLastAmount = 0.5f;
    f.m_fZoomX = 1.5f;
    // The filter remembers from one PrepareFrame to the next whether last-frame was on. This is
    // the first call with it on, so the previous flag is still 0; an extra call before it would
    // change that.
    f.PrepareFrame(&frame, nullptr);
    EXPECT_EQ(frame.m_bLast, 1);
    EXPECT_EQ(frame.m_bLastPrevious, 0);
    EXPECT_EQ(frame.m_bRotate, 0);
    // Amounts are scaled by 128: 0.5 becomes 64, and the weight, which was not touched, is at its
    // full 128.
    EXPECT_EQ(frame.m_lLastAmount, 64);
    EXPECT_EQ(frame.m_lLastWeight, 128);
    f.m_fAngleY = 360.0f;
    f.m_fZoomX = 0.5f;
    f.PrepareFrame(&frame, nullptr);
    EXPECT_EQ(frame.m_bLastPrevious, 1);
    EXPECT_EQ(frame.m_bRotate, 1);
    // Six vertices are two triangles, one rectangle.
    EXPECT_EQ(frame.m_lRotateCount, 6);
    // A Z palette alone turns depth on only where there are z-blur entries (no depth texture
    // here); with entries the alpha comes from drawing them.
    f.GetZBufferPalette()[0] = 200;
    f.UpdateCurvePalettes();
    // The table runs the other way round and at half the value: Z entry 0 with 200 lands in entry
    // 255 as 100, in the alpha byte.
    EXPECT_EQ(f.m_alDepthAlpha[255], 100u << 24);
    f.m_DepthBlurList.m_lCount = 1;
    f.m_fHeatShimmerSpeed = 1.0f;
    f.PrepareFrame(&frame, nullptr);
    EXPECT_EQ(frame.m_bDepth, 1);
    EXPECT_EQ(frame.m_bDepthFromBuffer, 0);
    EXPECT_GT(frame.m_lShimmerCount, 0);
    f.m_DepthBlurList.m_lCount = 0;
}

TEST(PostFilterSDL, FinishPaletteAndAtmosphere)
{
    SFilterScope scope;
    ZPostFilterSDL& f = *scope.filter;
    f.m_fFinishAmount = 0.5f;
    f.m_fFinishSelect = 0.25f;
    // Builds the finish palette from the amount and selection set just above, so it has to be
    // called again after either changes.
    f.UpdateBlurPalette();
    EXPECT_EQ(f.m_alFinishPalette[127], 0u);      // h <= 0
    // 63.75 + 108.75 = 172.5 is cut to 172, which is 0xAC, and the same byte fills all four
    // channels.
    EXPECT_EQ(f.m_alFinishPalette[200], 0xACACACACu);   // h = 145, o = trunc(63.75 + 108.75)
    EXPECT_EQ(f.m_alFinishPalette[255], 0xFFFFFFFFu);   // o = 255 + ... > 255
    SModAtmosphereSDL atmosphere{1, 1.0f, 0.5f, 0.0f, 0.1f, 1.2f, 0.0f, 0.3f, 0.05f};
    ModAtmosphereSet(&atmosphere);
    f.m_BloomList.m_lCount = 2;
    f.PrepareFrame(scope.frame.get(), nullptr);
    const SPostFrameSDL& frame = *scope.frame;
    EXPECT_EQ(frame.m_abCurves[0], 1);
    // Saturation 0: every table turns grey by its weight.
    EXPECT_EQ(frame.m_aalLookup[0][255] & 0xFF, frame.m_aalLookup[0][255] >> 8 & 0xFF);
    EXPECT_EQ(frame.m_bBloom, 1);
    // The filter's own bloom amount was never set; the 0.3 comes from the atmosphere. The noise is
    // likewise raised for the frame while the filter's maximum stays 0.
    EXPECT_FLOAT_EQ(frame.m_fBloomAmount, 0.3f);
    EXPECT_EQ(frame.m_bNoise, 1);
    EXPECT_EQ(f.m_fNoiseMax, 0.0f);
    // Red input 255 through the atmosphere: (0.1 + 0.5 * 1.2 + 0.5) * 1 clamps to 1; then the
    // grey weights of saturation 0 give 0.299 in every channel.
    EXPECT_EQ(frame.m_aalLookup[0][255], 0x4C4C4Cu);
}

TEST(PostFilterSDL, GaussianBlurParameters)
{
    // No blur at intensity 1 would just copy the picture, so the pass is skipped. At intensity 2
    // it still brightens and has to run.
    EXPECT_TRUE(PostGaussParameters(0.0f, 1.0f, 1024, 896).m_bSkip);
    EXPECT_FALSE(PostGaussParameters(0.0f, 2.0f, 1024, 896).m_bSkip);
    // Amount 0.2 at intensity 1 on a 1024 x 896 target: q = sqrt(0.2 x 1.67 x 4), two console
    // pixels per texel of the half-size texture in each direction.
    const SPostGaussSDL g = PostGaussParameters(0.2f, 1.0f, 1024, 896);
    // q is sqrt(1.336), about 1.156, so sigma is about 2.31 and the taps are the ceiling of 6.94,
    // which is 7. A step is one texel of the half-size texture: 1/512 across and 1/448 down.
    const float q = std::sqrt(0.2f * 1.67f * 4.0f);
    EXPECT_FLOAT_EQ(g.m_fTint, 1.0f);
    EXPECT_FLOAT_EQ(g.m_Horizontal.m_fSigma, 2.0f * q);
    EXPECT_FLOAT_EQ(g.m_Horizontal.m_fTaps, std::ceil(6.0f * q));
    EXPECT_FLOAT_EQ(g.m_Horizontal.m_fStep, 1.0f / 512.0f);
    EXPECT_FLOAT_EQ(g.m_Vertical.m_fStep, 1.0f / 448.0f);
    // Wide blurs cap at 48 taps and widen the step; intensity 0.5 to the eighth power.
    const SPostGaussSDL wide = PostGaussParameters(1.0f, 0.5f, 4096, 448);
    EXPECT_EQ(wide.m_Horizontal.m_fTaps, 48.0f);
    // One texel of the half-size texture would be 1/2048 here. With the taps held at 48 the step
    // has to grow beyond that to keep the blur's width.
    EXPECT_GT(wide.m_Horizontal.m_fStep, 1.0f / 2048.0f);
    EXPECT_FLOAT_EQ(wide.m_fTint, std::pow(0.5f, 8.0f));
}

// Settings come from scene data, keyed animations and mods: values that are not numbers or
// far out of range still give a frame whose integers and bytes are in range.
TEST(PostFilterSDL, OutOfRangeSettingsStillGiveABoundedFrame)
{
    // Supplies the frame time that UpdateDynamic animates with, here a thirtieth of a second.
    kvntest::TestSysInterface system;
    system.m_fDeltaFrameTime = 1.0f / 30.0f;
    SFilterScope scope;
    ZPostFilterSDL& f = *scope.filter;
    SPostFrameSDL& frame = *scope.frame;
    const float nan = std::nanf("");
    const float inf = INFINITY;
    f.GetRedPalette(3)[10] = 99;
    f.GetZBufferPalette()[0] = 200;
    f.UpdateCurvePalettes();
    f.m_DepthBlurList.m_lCount = 1;
    f.m_BloomList.m_lCount = 1;
    f.m_fLastAmount = 3.0e38f;
    f.m_fLastFrame = nan;
    f.m_fFinishAmount = 0.5f;
    f.m_fFinishSelect = nan;
    f.m_fNoiseMin = inf;
    f.m_fNoiseMax = inf;
    f.m_afNoiseColor[0] = nan;
    f.m_afNoiseColor[1] = -inf;
    f.m_afNoiseColor[2] = 1.0e30f;
    f.m_fHeatShimmerSpeed = 1.0f;
    f.m_fShimmerDensity = nan;
    SModAtmosphereSDL atmosphere{1, nan, 1.0f, inf, nan, 1.0f, 1.0f, 2.0e38f, 0.0f};
    ModAtmosphereSet(&atmosphere);
    f.UpdateDynamic();
    f.PrepareFrame(&frame, nullptr);
    EXPECT_EQ(frame.m_bLast, 1);
    // 3.0e38 x 128 is beyond a float and becomes infinity, which has to end at the largest int32.
    // A value that is no number gives 0, as the weight shows.
    EXPECT_EQ(frame.m_lLastAmount, INT32_MAX);
    EXPECT_EQ(frame.m_lLastWeight, 0);
    // A density that is no number falls back to the least strip height, giving the same 12312
    // vertices as density 1.01.
    EXPECT_EQ(frame.m_lShimmerCount, 108 * 112 + 216) << "strips of the least height";
    EXPECT_EQ(frame.m_lNoiseCount, 336);
    const SPostVertexSDL* noise = f.Geometry() + frame.m_lNoiseFirst;
    // Red is no number and green is minus infinity, so both give 0; blue is far too large and
    // stops at 255, the third byte.
    EXPECT_EQ(noise[0].colour & 0xFFFFFFu, 0xFF0000u) << "colour bytes clamp, NaN gives 0";
    // Red table of palette 0 through the atmosphere with no brightness: 0.
    EXPECT_EQ(frame.m_aalLookup[0][128] & 0xFFu, 0u);
    // The blurs of a bloom far past its range.
    const SPostGaussSDL g = PostGaussParameters(0.5f, 2.0f * frame.m_fBloomAmount, 1024, 896);
    // Doubling 2.0e38 overflows to infinity, and the tint still ends at (255/128) to the fourth
    // power, about 15.75.
    EXPECT_FLOAT_EQ(g.m_fTint, std::pow(255.0f / 128.0f, 4.0f));
    EXPECT_EQ(PostBloomLevel(frame.m_fBloomAmount), -1) << "int32 maximum as a signed byte";
    EXPECT_EQ(PostBloomLevel(nan), 0);
    // This result and the next fit (amount - 0.5) x 128: 0.25 gives -32, and 1.5 gives 128, which
    // a signed byte reads as -128.
    EXPECT_EQ(PostBloomLevel(0.25f), -32);
    EXPECT_EQ(PostBloomLevel(1.5f), -128) << "128 wraps as a signed byte";
    // Shares out of range (negative weights, weights that are no number) keep every byte in
    // range: palettes of white pulled by -5, by no number, by 2 and kept.
    for (auto& row : frame.m_aalLookup)
        std::fill(std::begin(row), std::end(row), 0xFFFFFFu);
    const float shares[4] = {-5.0f, nan, 2.0f, 1.0f};
    PostPullPalettes(&frame, shares);
    // Rows 0, 3, 6 and 9 are the red tables of the four palettes. Entry 0 has identity 0, so the
    // result is the share times 255: -1275 stops at 0, no number gives 0, 510 stops at 255 and
    // share 1 keeps 255.
    EXPECT_EQ(frame.m_aalLookup[0][0], 0u);
    EXPECT_EQ(frame.m_aalLookup[3][0], 0u);
    EXPECT_EQ(frame.m_aalLookup[6][0], 0xFFFFFFu);
    EXPECT_EQ(frame.m_aalLookup[9][0], 0xFFFFFFu);
}

TEST(PostFilterSDL, ShimmerAnimationKeepsItsStripsAtFullFrequency)
{
    kvntest::TestSysInterface system;
    system.m_fDeltaFrameTime = 1.0f / 30.0f;
    SFilterScope scope;
    ZPostFilterSDL& f = *scope.filter;
    f.m_fHeatShimmerSpeed = 0.01f;
    // All three frequencies run on one filter, so the phase reached with tall strips carries over
    // to short ones and has to be back in range after the first update.
    for (float frequency : {0.5f, 1.01f, 1.4f}) {
        f.m_fShimmerDensity = frequency;
        // Strip height in lines, never less than 4: 0.5 gives 0.51 x 448 = 228.48, while 1.01 and
        // 1.4 both end at 4.
        const float a = std::max((1.01f - frequency) * 448.0f, 4.0f);
        for (int frame = 0; frame < 40; ++frame) {
            f.UpdateDynamic();
            ASSERT_TRUE(std::isfinite(f.m_fShimmerPhase) && std::isfinite(f.m_fShimmerScroll)) << frequency;
            // The scroll stays within one strip, above -a and up to 0, and the phase within 32
            // strips. The small margin allows for float rounding.
            EXPECT_GT(f.m_fShimmerScroll, -a - 1e-3f) << frequency;
            EXPECT_LE(f.m_fShimmerScroll, 0.0f) << frequency;
            EXPECT_LT(f.m_fShimmerPhase, 32.0f * a) << frequency;
        }
        // The rows follow the strip index through the random table.
        for (int j = 0; j < 32; ++j)
            EXPECT_EQ(f.m_afShimmerRows[j], f.m_afShimmerRandom[(f.m_lShimmerStrip + j) % 31]);
    }
    f.m_fHeatShimmerSpeed = 0.0f;
    // Speed 0 puts the phase back to 0 instead of freezing it where it was.
    f.UpdateDynamic();
    EXPECT_EQ(f.m_fShimmerPhase, 0.0f);
}

}  // namespace pfsdltest
