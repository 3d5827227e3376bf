// Particle templates and the particle controller: class init, creation in the fixed pool, the
// closed-form motion against numpy, the frame update's drift, deaths and death spawns, and the
// groups handed to the draw buffer.
#include <gtest/gtest.h>

#include "engine/objects/particlecontroller.h"
#include "engine/objects/particlemath.h"
#include "engine/objects/particletemplate.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

// A system object whose FRand answers from a script (then 0.5), counting its draws.
class SScriptedRandom : public TestSysInterface {
public:
    // A draw is counted even when the script has run out, so a test can check how many draws were
    // made without scripting them. The file and line arguments are ignored.
    float FRand(const char*, int) override
    {
        ++m_iDraws;
        if (m_Script.empty())
            return 0.5f;
        const float v = m_Script.front();
        m_Script.pop_front();
        return v;
    }
    std::deque<float> m_Script;
    int m_iDraws = 0;
};

// A draw buffer that records the sprite arrays handed to it.
class SRecordingDrawBuffer : public ZDrawBuffer {
public:
    // The base gets null for both of its pointers, which is enough here because the override below
    // records the call without using the base.
    SRecordingDrawBuffer() : ZDrawBuffer(nullptr, nullptr) {}
    ZPrimInstViewEntry* DrawSpriteArray(int32_t id, uint32_t* array, const float*, const float*, uint8_t kind,
                                        bool forList, uint32_t value) override
    {
        // The array is really a sprite array header, and its address is stored rather than a copy.
        // A test that reads it later sees the header's current contents and must do so while the
        // group is still in use.
        m_Calls.push_back({id, reinterpret_cast<SParticleSpriteArray*>(array), kind, forList, value});
        return nullptr;
    }
    struct SCall {
        int32_t id;
        SParticleSpriteArray* header;
        uint8_t kind;
        bool forList;
        uint32_t value;
    };
    std::vector<SCall> m_Calls;
};

// Gives each test a new controller and a scripted random source. The helpers build on one another:
// Template initialises a template and so gets it a controller index, Create passes that index on,
// First uses it to find the head of the template's group chain, and Frame sets the clock and runs
// one update.
class Particles : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        // The fixture's system object answers FRand from a script.
        delete m_pSys;
        // Both pointers name the same object; m_pRandom just gives access to the script. The swap
        // comes before the controller is created, and the engine data has to be set again on the
        // new object.
        m_pSys = m_pRandom = new SScriptedRandom();
        m_pRandom->SetEngineData(m_pDb);
        m_pController = static_cast<ZParticleController*>(
            m_pRoot->CreateGeom("Particles", ZParticleController::kClass, false));
        ASSERT_NE(m_pController, nullptr);
        m_pController->ClassInit();
        // The drift generator's seed is a global that outlives a test, so it is reset here;
        // otherwise the drift vectors would depend on which tests ran before.
        g_seed = kParticleDriftSeed;
    }
    // The defaults come first, the setup function may override them, and the two init calls then
    // convert units, limit values and register the template. A field changed after this call skips
    // that conversion. The setup is a plain function pointer, so a lambda passed here cannot
    // capture.
    ZParticleTemplate* Template(const char* name, void (*setup)(ZParticleTemplate&) = nullptr)
    {
        auto* t = static_cast<ZParticleTemplate*>(m_pRoot->CreateGeom(name, ZParticleTemplate::kClass, false));
        EXPECT_NE(t, nullptr);
        t->m_fLifeTime = 1.0f;
        t->m_fSize = 2.0f;
        t->m_lPrim = 5;
        if (setup)
            setup(*t);
        t->ClassInit();
        t->ClassInit2();
        return t;
    }
    // Birth is in ticks of 1024 to the second, so 2048 means 2 seconds.
    void Create(ZParticleTemplate* t, const float* p, const float* v, int32_t birth)
    {
        m_pController->CreateParticle(t->m_lControllerIndex, p, v, TIMETYPE(birth));
    }
    // Controller indices count from 1, hence the minus 1 for the table. Group index 0 means no
    // group and gives null. The template must be registered, as an index of 0 would wrap round to
    // a slot far outside the table.
    SParticleGroup* First(ZParticleTemplate* t)
    {
        return m_pController->Group(m_pController->m_aTemplates[t->m_lControllerIndex - 1].m_lFirstGroup);
    }
    // The ticks are an absolute time, which decides births and deaths, while dt scales the drift;
    // the two are set independently and need not agree.
    void Frame(int32_t ticks, float dt = 1.0f / 30.0f)
    {
        m_pRandom->SetTime(ticks);
        m_pRandom->m_fDeltaFrameTime = dt;
        m_pController->DrawUpdate();
    }

    SScriptedRandom* m_pRandom = nullptr;
    ZParticleController* m_pController = nullptr;
};

const float kZero[3] = {0.0f, 0.0f, 0.0f};

}  // namespace

TEST_F(Particles, ClassInitConvertsAndRegisters)
{
    ZParticleTemplate* t = Template("Smoke", [](ZParticleTemplate& s) {
        s.m_fDrag = 0.0f;
        s.m_vAcceleration[1] = -0.5f;
        s.m_fSizeAcceleration = 180.0f;
        s.m_fSpinSpeed = 90.0f;
        s.m_fFraction1 = 3.0f;
        // NaN fails every comparison, so a limit made of plain less-than and greater-than tests
        // would let it through; it has to come out as 0.
        s.m_fFraction2 = std::nanf("");
        s.m_aColorKeys[2][0] = 200.0f;
        s.m_aColorKeys[2][3] = 200.0f;
        // The template names itself, so the lookup by name must already find it during its own
        // initialisation.
        s.m_szDeathTemplateName = "Smoke";
    });
    EXPECT_EQ(t->m_fDrag, 0.01f) << "drag 0 behaves as 0.01";
    // Terminal velocity is acceleration divided by drag, -0.5 / 0.01 = -50, so the drag has to be
    // raised from 0 before the division.
    EXPECT_FLOAT_EQ(t->m_vTerminalVelocity[1], -50.0f);
    // Angles are given in degrees and kept in radians: 180 becomes pi, and the spin of 90 becomes
    // half of it.
    EXPECT_FLOAT_EQ(t->m_fSizeAcceleration, 3.1415927f);
    EXPECT_FLOAT_EQ(t->m_fSpinSpeed, 3.1415927f / 2.0f);
    EXPECT_EQ(t->m_fFraction1, 1.0f);
    EXPECT_EQ(t->m_fFraction2, 0.0f);
    // The limits differ within a key: the same 200 is cut to 100 in the first component and to 50
    // in the fourth.
    EXPECT_EQ(t->m_aColorKeys[2][0], 100.0f);
    EXPECT_EQ(t->m_aColorKeys[2][3], 50.0f);
    EXPECT_EQ(t->m_rDeathTemplate, t->GetRef()) << "found by name";
    EXPECT_EQ(t->m_lControllerIndex, 1u);
    uint64_t ref = 0;
    uint32_t index = 0;
    t->GetController(&ref, &index);
    EXPECT_EQ(ref, m_pController->GetRef());
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(ZParticleTemplate::FindTemplate("Nothing"), 0u);
    EXPECT_EQ(m_pController->RegisterParticleTemplate(t->GetRef()), 1u) << "a second registration keeps the slot";
}

TEST_F(Particles, ThreeColourLinesChangeKeysZeroToTwo)
{
    ZParticleTemplate* t = Template("Dust");
    // A value the text does not contain, so that an untouched key can be told from a parsed one.
    for (auto& key : t->m_aColorKeys)
        key[0] = key[1] = key[2] = key[3] = 9.0f;
    const std::string text = "1,2,3,4\n5.5,6,7,8\n10,20,30,40\n";
    EXPECT_EQ(t->ParseColorKeys(text.data(), text.size()), 3);
    EXPECT_EQ(t->m_aColorKeys[0][3], 4.0f);
    EXPECT_EQ(t->m_aColorKeys[1][0], 5.5f);
    EXPECT_EQ(t->m_aColorKeys[2][2], 30.0f);
    EXPECT_EQ(t->m_aColorKeys[3][0], 9.0f);
    // Ten lines fill eight keys; text without a final newline or zero stays within its length.
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += std::to_string(i) + ",0,0,0\n";
    EXPECT_EQ(t->ParseColorKeys(ten.data(), ten.size()), 8);
    EXPECT_EQ(t->m_aColorKeys[7][0], 7.0f);
    // The array has no terminating zero, and its 4 bytes are the whole text "12,3", so reading on
    // past the given size would leave the array.
    const char cut[] = {'1', '2', ',', '3'};
    EXPECT_EQ(t->ParseColorKeys(cut, sizeof cut), 1);
    EXPECT_EQ(t->m_aColorKeys[0][0], 12.0f);
    EXPECT_EQ(t->m_aColorKeys[0][1], 3.0f);
}

TEST_F(Particles, BirthStateAndRandomDrawOrder)
{
    ZParticleTemplate* t = Template("Sparks", [](ZParticleTemplate& s) {
        s.m_fDrag = 2.0f;
        s.m_vAcceleration[1] = -10.0f;
        s.m_fLifeTimeVariation = 0.5f;
        s.m_fSizeVariation = 0.5f;
        s.m_bRandomAngle = true;
        s.m_bParticleFlag2 = true;
        s.m_bParticleFlag4 = true;
    });
    // The group's start size, then r1 (life), r2 (size), r3 (angle).
    m_pRandom->m_Script = {0.2f, 0.5f, 0.25f, 0.75f};
    const float p[3] = {1, 2, 3}, v[3] = {4, 0, 0};
    Create(t, p, v, 2048);
    // One draw for the new group's start size and three for the particle itself.
    EXPECT_EQ(m_pRandom->m_iDraws, 4);
    SParticleGroup* g = First(t);
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->m_Header.m_fStartSize, 2.0f * (1.0f - 0.2f * 0.5f));
    const SParticleRecord& r = g->m_aParticles[0];
    // W = (0, -5, 0); V = (W - v0) / k; B = p0 - V.
    EXPECT_FLOAT_EQ(r.m_vDamped[0], -2.0f);
    // Worked through: W is -10 / 2 = -5 on y, V is (0 - 4) / 2 = -2 on x and (-5 - 0) / 2 = -2.5
    // on y, and B is 1 + 2 = 3 and 2 + 2.5 = 4.5.
    EXPECT_FLOAT_EQ(r.m_vDamped[1], -2.5f);
    EXPECT_FLOAT_EQ(r.m_vBase[0], 3.0f);
    EXPECT_FLOAT_EQ(r.m_vBase[1], 4.5f);
    EXPECT_EQ(r.m_fBirth, 2.0f);
    // The life is 1 - 0.5 * 0.5 = 0.75 seconds, cut to 768 whole ticks, so the death is at (2048 +
    // 768) / 1024 = 2.75.
    EXPECT_EQ(r.m_fDeath, (2048 + int(1.0f * (1 - 0.5f * 0.5f) * 1024)) / 1024.0f);
    EXPECT_FLOAT_EQ(r.m_fBirthSize, 2.0f * (1.0f - 0.25f * 0.5f));
    EXPECT_FLOAT_EQ(r.m_fStartAngle, 0.75f * 2.0f * 3.1415927f);
    // The two flags set in the template contribute 2 and 4.
    EXPECT_EQ(r.m_Flags, 6);
    EXPECT_LT(r.m_Random, 180);
    // A birth leaves the next check at 0; the frame update later replaces it with the earliest
    // death in the group.
    EXPECT_EQ(g->m_fNextCheck, 0.0f);
    // A second particle of the group draws no start size and no angle without the flag.
    t->m_bRandomAngle = false;
    t->m_bAngleFromVelocity = true;
    m_pRandom->m_iDraws = 0;
    const float up[3] = {0, 3, 0}, left[3] = {-1, 0, 0};
    Create(t, p, up, 2048);
    Create(t, p, left, 2048);
    Create(t, p, kZero, 2048);
    // Three particles with two draws each, for life and size: the group already has its start
    // size, and an angle taken from the velocity needs no draw.
    EXPECT_EQ(m_pRandom->m_iDraws, 6);
    EXPECT_NEAR(g->m_aParticles[1].m_fStartAngle, 0.0f, 1e-3f);
    // Upward motion is angle 0 and motion to the left is minus a quarter turn. A particle at rest
    // has no direction and gets exactly 0.
    EXPECT_NEAR(g->m_aParticles[2].m_fStartAngle, -3.1415927f / 2.0f, 2e-3f);
    EXPECT_EQ(g->m_aParticles[3].m_fStartAngle, 0.0f);
}

TEST_F(Particles, AStartAtTheTerminalVelocityKeepsVZero)
{
    ZParticleTemplate* t = Template("Rain", [](ZParticleTemplate& s) {
        s.m_fDrag = 0.5f;
        s.m_vAcceleration[2] = -4.0f;
    });
    // The start velocity equals the terminal velocity, -4 / 0.5 = -8, so V is 0 and the particle
    // moves in a straight line: after 2.5 seconds it is at -8 * 2.5 = -20.
    const float p[3] = {10, 0, 0}, w[3] = {0, 0, -8.0f};
    Create(t, p, w, 0);
    const SParticleRecord& r = First(t)->m_aParticles[0];
    EXPECT_EQ(r.m_vDamped[0], 0.0f);
    EXPECT_EQ(r.m_vDamped[2], 0.0f);
    float at[3], vel[3];
    ParticleStateAt(r.m_vBase, r.m_vDamped, t->m_vTerminalVelocity, t->m_fDrag, 2.5f, at, vel);
    EXPECT_FLOAT_EQ(at[2], -20.0f);
    EXPECT_FLOAT_EQ(vel[2], -8.0f);
}

// p = B + V e + W a against fourth-order Runge-Kutta of dv/dt = g - k v, and EEXP against
// exp(-x), both from numpy.
TEST_F(Particles, TheClosedFormMatchesNumpy)
{
    struct Case {
        float p0[3], v0[3], g[3], k, age;
    } cases[] = {
        {{0, 0, 0}, {10, 20, 0}, {0, -9.8f, 0}, 0.5f, 1.5f},
        {{5, -3, 2}, {0, 0, 0}, {0, -30, 0}, 2.0f, 0.75f},
        {{0, 0, 0}, {100, 0, -50}, {0, 0, 0}, 4.0f, 1.0f},
        {{1, 1, 1}, {-3, 7, 2}, {1, 2, 3}, 0.01f, 3.0f},
        {{0, 100, 0}, {0, 40, 0}, {0, -20, 0}, 1.0f, 2.0f},
    };
    std::ostringstream in;
    // Nine significant digits give a float back exactly, so Python integrates the same numbers
    // that the C++ side uses.
    in.precision(9);
    for (const Case& c : cases) {
        for (float v : c.p0) in << v << ' ';
        for (float v : c.v0) in << v << ' ';
        for (float v : c.g) in << v << ' ';
        in << c.k << ' ' << c.age << '\n';
    }
    SProcessOptions options;
    options.input = in.str();
    const SProcessResult rk = RunPython({FixturePath("particle_oracle.py"), "rk4"}, options);
    ASSERT_EQ(rk.exitCode, 0) << rk.err;
    std::istringstream out(rk.out);
    for (const Case& c : cases) {
        // The reference line holds the position in the first three numbers and the velocity in the
        // last three.
        double ref[6];
        for (double& v : ref)
            out >> v;
        // The birth values are worked out here by the same formulas as in the birth test, so that
        // this check depends on ParticleStateAt alone and not on the controller.
        float w[3], damped[3], base[3], p[3], v[3];
        for (int a = 0; a < 3; ++a) {
            w[a] = c.g[a] / c.k;
            damped[a] = (w[a] - c.v0[a]) / c.k;
            base[a] = c.p0[a] - damped[a];
        }
        ParticleStateAt(base, damped, w, c.k, c.age, p, v);
        double scale = 0, err = 0, vscale = 0, verr = 0;
        for (int a = 0; a < 3; ++a) {
            scale = std::fmax(scale, std::fabs(ref[a]));
            err = std::fmax(err, std::fabs(p[a] - ref[a]));
            vscale = std::fmax(vscale, std::fabs(ref[3 + a]));
            verr = std::fmax(verr, std::fabs(v[a] - ref[3 + a]));
        }
        // The error is measured against the largest component, but never against less than 1, so a
        // reference near zero does not demand an impossible precision.
        EXPECT_LE(err, 1e-3 * std::fmax(scale, 1.0)) << "k " << c.k << " age " << c.age;
        EXPECT_LE(verr, 1e-3 * std::fmax(vscale, 1.0)) << "k " << c.k << " age " << c.age;
    }
    std::ostringstream xs;
    xs.precision(9);
    // 801 points from 0 to 8 in steps of 0.01; the loop below must step through the same values
    // for the pairs to match.
    for (int i = 0; i <= 800; ++i)
        xs << i * 0.01f << '\n';
    options.input = xs.str();
    const SProcessResult ex = RunPython({FixturePath("particle_oracle.py"), "exp"}, options);
    ASSERT_EQ(ex.exitCode, 0) << ex.err;
    std::istringstream exps(ex.out);
    double worst = 0;
    for (int i = 0; i <= 800; ++i) {
        double ref;
        exps >> ref;
        // EEXP takes the positive x of exp(-x), and the error is absolute, not relative to the
        // shrinking result.
        worst = std::fmax(worst, std::fabs(double(EEXP(i * 0.01f)) - ref));
    }
    EXPECT_LE(worst, 1e-6);
}

TEST_F(Particles, GroupsFillOpenAndReturnToThePool)
{
    ZParticleTemplate* t = Template("Dust");
    // Exactly as many particles as one group holds, so just one of the 64 groups is taken.
    for (int i = 0; i < 64; ++i)
        Create(t, kZero, kZero, 0);
    const uint32_t first = m_pController->m_aTemplates[0].m_lFirstGroup;
    EXPECT_EQ(first, 64u) << "taken from the top of the stack";
    EXPECT_EQ(m_pController->FreeGroups(), 63u);
    Create(t, kZero, kZero, 0);  // the 65th opens a second group, first of the chain
    EXPECT_EQ(m_pController->m_aTemplates[0].m_lFirstGroup, 63u);
    EXPECT_EQ(First(t)->m_lNext, first);
    EXPECT_EQ(First(t)->m_lCount, 1u);
    // All particles die at 1 s: both groups go back the same frame.
    Frame(1024 + 1);
    EXPECT_EQ(m_pController->m_aTemplates[0].m_lFirstGroup, 0u);
    EXPECT_EQ(m_pController->FreeGroups(), 64u);
    // The chain ran from group 63 to group 64, so the last one pushed is group 64. It is stored as
    // 63: the stack counts groups from 0, while the chain counts from 1 because 0 ends it.
    EXPECT_EQ(m_pController->m_pFreeStack[63], 63u) << "the chain's last group is pushed last";
    // With every group taken, further particles are dropped silently.
    for (int i = 0; i < 64 * 64 + 5; ++i)
        Create(t, kZero, kZero, 4096);
    EXPECT_EQ(m_pController->FreeGroups(), 0u);
    uint32_t alive = 0;
    // The walk ends when a next index of 0 gives a null group.
    for (SParticleGroup* g = First(t); g; g = m_pController->Group(g->m_lNext))
        alive += g->m_lCount;
    EXPECT_EQ(alive, 64u * 64u);
}

TEST_F(Particles, DriftTurbulenceAndTheNextCheck)
{
    ZParticleTemplate* t = Template("Smoke", [](ZParticleTemplate& s) {
        s.m_vDrift[0] = 3.0f;
        s.m_fTurbulence = 2.0f;
        s.m_fLifeTime = 10.0f;
    });
    ZParticleTemplate* still = Template("Still", [](ZParticleTemplate& s) { s.m_lPrim = 0; });
    Create(t, kZero, kZero, 0);
    Create(still, kZero, kZero, 0);
    // A copy by value, since the updates below work on the record in the group itself.
    const SParticleRecord before = First(still)->m_aParticles[0];
    Frame(512, 0.5f);
    // The first drift vector of a fresh generator, normalised.
    uint32_t seed = kParticleDriftSeed;
    float r[3];
    for (float& c : r) {
        // Repeats the generator step by step: bits 8 to 22 give 0 to 32767, which is shifted and
        // scaled to the range from -1 up to just below 1, once each for x, y and z.
        seed = seed * 69069u + 1u;
        c = float(int((seed >> 8) & 0x7FFF) - 16384) / 16384.0f;
    }
    const float l = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    const SParticleRecord& moved = First(t)->m_aParticles[0];
    const float b0 = 0.0f - (t->m_vTerminalVelocity[0] - 0.0f) / t->m_fDrag;
    // Drift and turbulence move the base point B, which leaves the closed form usable afterwards.
    // On x the step is (3 + 2 * the unit vector's x) * 0.5; on y there is no drift and turbulence
    // acts alone.
    EXPECT_FLOAT_EQ(moved.m_vBase[0], b0 + (3.0f + 2.0f * r[0] / l) * 0.5f);
    EXPECT_FLOAT_EQ(moved.m_vBase[1], 2.0f * r[1] / l * 0.5f);
    EXPECT_EQ(First(t)->m_fNextCheck, 10.0f) << "the earliest death";
    EXPECT_EQ(First(t)->m_Header.m_lCount, 1u);
    // The seed has moved by three steps, so the particle of the template without a prim used no
    // vector.
    EXPECT_EQ(g_seed, seed) << "one vector for one particle";
    // A template without a prim: never moved, retired or counted for drawing.
    Frame(1024 * 20, 0.5f);
    EXPECT_EQ(First(still)->m_aParticles[0].m_vBase[0], before.m_vBase[0]);
    EXPECT_EQ(First(still)->m_lCount, 1u);
    EXPECT_EQ(First(still)->m_Header.m_lCount, 0u);
    EXPECT_EQ(First(t), nullptr);
}

TEST_F(Particles, DeathSpawnsStartAtTheDyingParticlesState)
{
    ZParticleTemplate* drop = Template("Drop", [](ZParticleTemplate& s) {
        s.m_fDrag = 1.5f;
        s.m_vAcceleration[1] = -9.0f;
        s.m_fLifeTime = 0.5f;
        s.m_fDeathSpawnChance = 0.5f;
    });
    ZParticleTemplate* splash = Template("Splash", [](ZParticleTemplate& s) { s.m_fLifeTime = 4.0f; });
    // Splash did not exist yet when Drop was initialised, so the link is set by reference
    // afterwards.
    drop->m_rDeathTemplate = splash->GetRef();
    const float p[3] = {0, 50, 0}, v[3] = {6, 2, 0};
    Create(drop, p, v, 0);
    Create(drop, p, v, 0);
    // Copied before the update, because the dying particle's group goes back to the pool during
    // it.
    const SParticleRecord first = First(drop)->m_aParticles[0];
    // Draws at death: the first dies and spawns (0.25 < 0.5), the second does not (0.75).
    m_pRandom->m_Script = {0.25f, 0.75f};
    Frame(1024);
    ASSERT_EQ(First(drop), nullptr);
    SParticleGroup* g = First(splash);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->m_lCount, 1u);
    float at[3], vel[3];
    // The state is taken at the time of the update, age 1.0, not at the planned death at 0.5
    // seconds; the new particle's birth time below is 1.0 for the same reason.
    ParticleStateAt(first.m_vBase, first.m_vDamped, drop->m_vTerminalVelocity, drop->m_fDrag, 1.0f, at, vel);
    const SParticleRecord& s = g->m_aParticles[0];
    float sAt[3], sVel[3];
    // At age 0 the closed form gives back the start position and velocity. The two templates
    // differ in drag, so their records differ and just the resulting states can be compared.
    ParticleStateAt(s.m_vBase, s.m_vDamped, splash->m_vTerminalVelocity, splash->m_fDrag, 0.0f, sAt, sVel);
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(sAt[a], at[a], 1e-3f);
        EXPECT_NEAR(sVel[a], vel[a], 1e-3f);
    }
    EXPECT_EQ(s.m_fBirth, 1.0f);
}

TEST_F(Particles, ADeathChainThatLoopsEnds)
{
    ZParticleTemplate* loop = Template("Loop", [](ZParticleTemplate& s) {
        // Each particle dies at once and spawns its own successor, so an update that followed
        // every new particle in the same pass would never return. Here a failure would be a hang,
        // not a wrong value.
        s.m_fLifeTime = 0.0f;
        s.m_fDeathSpawnChance = 1.0f;
    });
    loop->m_rDeathTemplate = loop->GetRef();
    Create(loop, kZero, kZero, 0);
    Frame(1);
    SUCCEED() << "the frame ended";
}

TEST_F(Particles, TheActivateCommandAndTheDrawnGroups)
{
    ZParticleTemplate* t = Template("Glow");
    ZParticleController::SActivate a{ZParticleController::kActivateMagic, t->m_lControllerIndex, {1, 2, 3}};
    // The command carries no time, so the particle is born at the current clock, 100 ticks.
    m_pRandom->SetTime(100);
    m_pController->ClassCommand(m_pController->m_msgActivate, &a);
    // A wrong magic number and a missing payload must both be ignored: one particle is expected
    // after three commands.
    ZParticleController::SActivate wrong = a;
    wrong.m_lMagic = 1;
    m_pController->ClassCommand(m_pController->m_msgActivate, &wrong);
    m_pController->ClassCommand(m_pController->m_msgActivate, nullptr);
    ASSERT_NE(First(t), nullptr);
    EXPECT_EQ(First(t)->m_lCount, 1u);
    EXPECT_EQ(First(t)->m_aParticles[0].m_fBirth, 100.0f / 1024.0f);
    SRecordingDrawBuffer buffer;
    m_pController->DrawBufferViewUpdate(&buffer, nullptr);
    EXPECT_TRUE(buffer.m_Calls.empty()) << "the sprite count is set by the frame update";
    Frame(200);
    m_pController->DrawBufferViewUpdate(&buffer, nullptr);
    ASSERT_EQ(buffer.m_Calls.size(), 1u);
    EXPECT_EQ(buffer.m_Calls[0].id, 5);
    EXPECT_EQ(buffer.m_Calls[0].kind, 7);
    EXPECT_FALSE(buffer.m_Calls[0].forList);
    EXPECT_EQ(buffer.m_Calls[0].header->m_lCount, 1u);
    // The header points straight at the group's records and the template's colour keys instead of
    // copying them, so both must stay in place while the header is in use.
    EXPECT_EQ(buffer.m_Calls[0].header->m_pRecords, First(t)->m_aParticles);
    EXPECT_EQ(buffer.m_Calls[0].header->m_pColorKeys, &t->m_aColorKeys[0][0]);
}

TEST_F(Particles, TheTemplateTableHolds196)
{
    for (uint32_t i = 0; i < ZParticleController::kTemplates; ++i)
        EXPECT_EQ(m_pController->RegisterParticleTemplate(1000 + i), i + 1);
    EXPECT_EQ(m_pController->RegisterParticleTemplate(5), 0u);
    ZParticleTemplate* late = Template("Late");
    EXPECT_EQ(late->m_lControllerIndex, 0u);
    // A particle for the unregistered index 0 is dropped without taking a group, so all 64 stay
    // free.
    Create(late, kZero, kZero, 0);
    EXPECT_EQ(m_pController->FreeGroups(), 64u);
}
