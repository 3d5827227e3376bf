// The Physics natives through their adapters: the records a geom receives for "Release" and
// "SetVelocity", byte for byte against a Python struct oracle, and the REF taken with its sign.
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "script/scriptadaptersgen.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kvntest {

// A plain object that keeps the bytes of the last command it was sent.
class SRecordingGeom : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    int ClassCommand(unsigned short id, void* data) override
    {
        m_nLastId = id;
        if (data)
            m_Bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + m_iRecordSize);
        return 0;
    }
    static constexpr unsigned kClass = 0x2007A5;
    unsigned short m_nLastId = 0;
    size_t m_iRecordSize = 0;
    std::vector<uint8_t> m_Bytes;
};

KVN_GEOM_CLASS_DEFINE(SRecordingGeom, SRecordingGeom::kClass, "ZSTDOBJ")

namespace {

const bool s_bRecordingRegistered = ZRegisterGeomClass<SRecordingGeom>();

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::string Oracle(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {FixturePath("physics_records.py")};
    argv.insert(argv.end(), args.begin(), args.end());
    const SProcessResult r = RunPython(argv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string out = r.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

using ScriptPhysicsNatives = GeomTest;

TEST_F(ScriptPhysicsNatives, ReleaseRecord)
{
    SRecordingGeom* body = static_cast<SRecordingGeom*>(
        m_pRoot->CreateGeom("body", SRecordingGeom::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(s_bRecordingRegistered && body);
    body->m_iRecordSize = 36;
    const float at[3] = {1.5f, -2.25f, 30.0f};
    EXPECT_EQ(ScriptAdapter_Physics__Releasebone(uint32_t(body->GetRef()), at, 0.75f), 1);
    EXPECT_EQ(body->m_nLastId, m_pDb->RegisterZMsg("Release", 0, nullptr, 0));
    EXPECT_EQ(Hex(body->m_Bytes), Oracle({"release", "1.5", "-2.25", "30", "0.75"}));
    // Any object that resolves answers 1, whether or not it handles the command.
    STestGeom* plain = Object(m_pRoot, "plain");
    EXPECT_EQ(ScriptAdapter_Physics__Releasebone(uint32_t(plain->GetRef()), at, 0.0f), 1);
    EXPECT_EQ(ScriptAdapter_Physics__Releasebone(0, at, 0.0f), 0);
    // A word with bit 31 set is widened with its sign and names nothing.
    EXPECT_EQ(ScriptAdapter_Physics__Releasebone(uint32_t(body->GetRef()) | 0x80000000u, at, 0.0f), 0);
    EXPECT_EQ(ScriptAdapter_Physics__Setvelocity(uint32_t(body->GetRef()) | 0x80000000u, 0, 0, 0, at), 0);
}

TEST_F(ScriptPhysicsNatives, VelocityRecord)
{
    SRecordingGeom* body = static_cast<SRecordingGeom*>(
        m_pRoot->CreateGeom("body", SRecordingGeom::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(body, nullptr);
    body->m_iRecordSize = 100;
    const float move[3] = {0.5f, 4.0f, -8.0f};
    EXPECT_EQ(ScriptAdapter_Physics__Setvelocity(uint32_t(body->GetRef()), 0, 0, 0, move), 1);
    EXPECT_EQ(body->m_nLastId, m_pDb->RegisterZMsg("SetVelocity", 0, nullptr, 0));
    EXPECT_EQ(Hex(body->m_Bytes), Oracle({"velocity", "0.5", "4", "-8"}));

    // The second matrix turns about x, then y, then z (each turn mrotaxis's own).
    EXPECT_EQ(ScriptAdapter_Physics__Setvelocity(uint32_t(body->GetRef()), 90, 90, 90, move), 1);
    ASSERT_EQ(body->m_Bytes.size(), 100u);
    float second[9];
    std::memcpy(second, body->m_Bytes.data() + 36, sizeof second);
    const float y[3] = {0, 1, 0};
    float turned[3];
    vmmul(turned, y, second);
    float rx[9], ry[9], rz[9], step[3], expect[3];
    mrotaxis(90, 1, 0, 0, rx);
    mrotaxis(90, 0, 1, 0, ry);
    mrotaxis(90, 0, 0, 1, rz);
    vmmul(step, y, rx);
    vmmul(expect, step, ry);
    vmmul(step, expect, rz);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(turned[k], step[k], 1e-5f) << k;
    // Only a z turn: the matrix is the z turn alone.
    EXPECT_EQ(ScriptAdapter_Physics__Setvelocity(uint32_t(body->GetRef()), 0, 0, 30, move), 1);
    std::memcpy(second, body->m_Bytes.data() + 36, sizeof second);
    mrotaxis(30, 0, 0, 1, rz);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(second[k], rz[k], 1e-6f) << k;
}

}  // namespace
}  // namespace kvntest
