#include "engine/foundation/packed.h"
#include "engine/scene/animvariation.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/paramparticle.h"

#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/tests/scenefixture.h"
#include "engine/foundation/tests/systestobject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string FromHex(const std::string& hex)
{
    std::string out;
    if (hex == "-")
        return out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

class SceneAnimVariation : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pFixture = new kvntest::SceneFixture("animvariation.py"); }
    static void TearDownTestSuite()
    {
        delete s_pFixture;
        s_pFixture = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_pFixture->Ok());
        m_pDb = std::make_unique<ZEngineDataBase>("");
    }
    void TearDown() override { m_pDb->m_pAnimBuffer = nullptr; }
    // The animation chunk in a block of exactly its size, handed to the scene database.
    void SetAnims(const std::string& bytes)
    {
        m_anims.assign(bytes.begin(), bytes.end());
        m_pDb->m_pAnimBuffer = reinterpret_cast<CHUNKFILE*>(m_anims.data());
        m_pDb->m_lAnimBufferSize = static_cast<uint32_t>(m_anims.size());
    }

    static kvntest::SceneFixture* s_pFixture;
    kvntest::TestSysInterface m_Sys;
    std::unique_ptr<ZEngineDataBase> m_pDb;
    std::vector<unsigned char> m_anims;
};

kvntest::SceneFixture* SceneAnimVariation::s_pFixture = nullptr;

TEST_F(SceneAnimVariation, TemplateNamesByBinarySearch)
{
    ZAnimTemplatesNames names;
    EXPECT_FALSE(names.Init());  // no animation chunk
    SetAnims(s_pFixture->File("anims.bin"));
    ASSERT_TRUE(names.Init());

    std::istringstream lines(s_pFixture->Out());
    std::string kind, hex;
    int found = 0, missing = 0;
    while (lines >> kind) {
        if (kind == "name") {
            int handle;
            lines >> hex >> handle;
            ZAnimVariationHandle h;
            EXPECT_TRUE(names.FindAnimVariationHandle(h, FromHex(hex).c_str())) << hex;
            EXPECT_EQ(h.m_iHandle, handle) << hex;
            ZAnimVariationHandle byIndex;
            EXPECT_TRUE(names.GetAnim(found, byIndex));
            EXPECT_EQ(byIndex.m_iHandle, handle);
            ++found;
        } else if (kind == "missing") {
            lines >> hex;
            ZAnimVariationHandle h;
            h.m_iHandle = 77;
            EXPECT_FALSE(names.FindAnimVariationHandle(h, FromHex(hex).c_str())) << hex;
            EXPECT_EQ(h.m_iHandle, 77);
            ++missing;
        } else {
            std::getline(lines, hex);
        }
    }
    EXPECT_EQ(found, 10);
    EXPECT_EQ(missing, 6);
    ZAnimVariationHandle h;
    EXPECT_FALSE(names.GetAnim(-1, h));
    EXPECT_FALSE(names.GetAnim(10, h));

    // A chunk without child 7, and tables that claim more than their data holds.
    const uint32_t no7[] = {0x41, 0x80000000u | 24, 24, 1, 4, 8};
    SetAnims(std::string(reinterpret_cast<const char*>(no7), sizeof no7));
    EXPECT_FALSE(names.Init());
    EXPECT_FALSE(names.FindAnimVariationHandle(h, "Walk"));
    const uint32_t longTable[] = {0x41, 0x80000000u | 36, 36, 1, 7, 20, 2, 0, 1};
    SetAnims(std::string(reinterpret_cast<const char*>(longTable), sizeof longTable));
    EXPECT_FALSE(names.Init());
    uint32_t badName[] = {0x41, 0x80000000u | 40, 40, 1, 7, 24, 1, 0x100, 1, 0x41414141};
    SetAnims(std::string(reinterpret_cast<const char*>(badName), sizeof badName));
    EXPECT_FALSE(names.Init());  // the name's offset lies past the data
    badName[7] = 0;
    SetAnims(std::string(reinterpret_cast<const char*>(badName), sizeof badName));
    EXPECT_FALSE(names.Init());  // the name has no ending zero
}

TEST_F(SceneAnimVariation, WeightedChoiceByConditions)
{
    const std::string bytes = s_pFixture->File("variations.bin");
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    ZAnimVariationBuffer buffer;
    ZAnimVariation variation;
    ZAnimVariationHandle handle;
    handle.m_iHandle = 0;
    EXPECT_FALSE(buffer.GetAnimVariation(variation, handle));  // no buffer
    ASSERT_TRUE(buffer.SetBuffer(data.data(), static_cast<uint32_t>(data.size())));
    ASSERT_NE(buffer.m_pHandles, nullptr);

    std::istringstream lines(s_pFixture->Out());
    std::string kind;
    int checked = 0;
    while (lines >> kind) {
        if (kind != "choose") {
            std::string rest;
            std::getline(lines, rest);
            continue;
        }
        int h;
        unsigned conditions, offset;
        std::string random;
        lines >> h >> conditions >> random >> offset;
        handle.m_iHandle = static_cast<int16_t>(h);
        ASSERT_TRUE(buffer.GetAnimVariation(variation, handle)) << h;
        EXPECT_EQ(variation.GetAnimOffset(conditions, std::stof(random)), offset)
            << "handle " << h << " conditions " << conditions << " random " << random;
        ++checked;
    }
    EXPECT_EQ(checked, 50);

    // Handle 1 has no list; negative handles and handles past the table have none either.
    for (int h : {1, -1, 6, 1000}) {
        handle.m_iHandle = static_cast<int16_t>(h);
        EXPECT_FALSE(buffer.GetAnimVariation(variation, handle)) << h;
    }
    EXPECT_FLOAT_EQ(ZAnimVariation::AnimWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(ZAnimVariation::AnimWeight(0x4 | 0x2 | 0x1), 0.1f * 0.33f * 0.5f);

    EXPECT_TRUE(buffer.SetBuffer(nullptr, 0));
    EXPECT_EQ(buffer.m_pHandles, nullptr);
}

TEST_F(SceneAnimVariation, DamagedBuffersAreRefused)
{
    const std::string bytes = s_pFixture->File("variations.bin");
    ZAnimVariationBuffer buffer;
    // Every cut: refused, or every handle's list walk stays inside.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        std::unique_ptr<unsigned char[]> part(new unsigned char[cut + 1]);
        std::memcpy(part.get(), bytes.data(), cut);
        if (!buffer.SetBuffer(part.get(), static_cast<uint32_t>(cut)))
            continue;
        for (int16_t h = 0; h < 8; ++h) {
            ZAnimVariation variation;
            ZAnimVariationHandle handle;
            handle.m_iHandle = h;
            if (buffer.GetAnimVariation(variation, handle))
                variation.GetAnimOffset(0xFFFFFFFFu, 0.5f);
        }
    }
    // A list count far beyond the data.
    std::string many = bytes;
    many[3] = 0x7F;
    EXPECT_FALSE(buffer.SetBuffer(reinterpret_cast<const unsigned char*>(many.data()), static_cast<uint32_t>(many.size())));
    // A list offset near the end: the walk stops at the buffer's end without a terminator.
    std::string tail = bytes;
    const int32_t offset = static_cast<int32_t>(bytes.size()) - 8;
    std::memcpy(&tail[bytes.size() - 4 * 6], &offset, 4);
    ASSERT_TRUE(buffer.SetBuffer(reinterpret_cast<const unsigned char*>(tail.data()), static_cast<uint32_t>(tail.size())));
    ZAnimVariation variation;
    ZAnimVariationHandle handle;
    handle.m_iHandle = 0;
    ASSERT_TRUE(buffer.GetAnimVariation(variation, handle));
    variation.GetAnimOffset(0, 0.5f);
}

TEST(SceneParamParticle, ClosedFormPaths)
{
    const float origin[3] = {0, 0, 0};
    const float throwX[3] = {1, 0, 0};
    const float gravity[3] = {0, -10, 0};
    float p[3], v[3];

    // No drag: a parabola. At one second: (1, -5, 0) moving at (1, -10, 0).
    ZParamParticle free;
    free.Init(origin, throwX, gravity, 0.0f, 2.0f);
    free.GetPosVel(p, v, 3.0f);
    EXPECT_FLOAT_EQ(p[0], 1.0f);
    EXPECT_FLOAT_EQ(p[1], -5.0f);
    EXPECT_FLOAT_EQ(p[2], 0.0f);
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], -10.0f);

    // A negative drag is no drag.
    ZParamParticle negative;
    negative.Init(origin, throwX, gravity, -3.0f, 2.0f);
    EXPECT_EQ(negative.m_fDrag, 0.0f);
    negative.GetPos(p, 3.0f);
    EXPECT_FLOAT_EQ(p[1], -5.0f);

    // Drag 2: starts where it was thrown, at the throw's speed, and tends to gravity / drag.
    const float start[3] = {4, 5, 6};
    const float velocity[3] = {3, 2, -1};
    ZParamParticle dragged;
    dragged.Init(start, velocity, gravity, 2.0f, 1.0f);
    dragged.GetPos(p, 1.0f);
    dragged.GetVel(v, 1.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p[i], start[i], 1e-5f);
        EXPECT_NEAR(v[i], velocity[i], 1e-5f);
    }
    dragged.GetVel(v, 30.0f);
    EXPECT_NEAR(v[0], 0.0f, 1e-5f);
    EXPECT_NEAR(v[1], -5.0f, 1e-5f);
    // Against the closed form of x' = g - d x' solved numerically: small explicit steps.
    double x[3] = {4, 5, 6}, xv[3] = {3, 2, -1};
    const double dt = 1e-5;
    for (int step = 0; step < 150000; ++step) {
        for (int i = 0; i < 3; ++i) {
            x[i] += xv[i] * dt;
            xv[i] += (gravity[i] - 2.0 * xv[i]) * dt;
        }
    }
    dragged.GetPos(p, 2.5f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i], x[i], 1e-3) << i;
}

TEST(SceneParamParticle, SavedFieldsRoundTrip)
{
    const float start[3] = {4, 5, 6};
    const float velocity[3] = {3, 2, -1};
    const float gravity[3] = {0, -10, 0};
    ZParamParticle a;
    a.Init(start, velocity, gravity, 0.5f, 7.0f);

    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_NAMES),
                          ISerializerStream::CONTENT_SAVEGAME, false);
        a.LoadSave(out);
        out.End();
    }
    ZParamParticle b;
    kvntest::StringInput source(control.data);
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    b.LoadSave(stream);
    EXPECT_FALSE(stream.IsFailed());
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

}  // namespace
