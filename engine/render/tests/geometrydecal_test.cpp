// Decals: the triangle step against a numpy model, the mark pool and its per-frame budget,
// projection onto the objects collision lists, prim pools and bone decals.
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/render/geometrydecal.h"
#include "engine/render/tests/drawscenesupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

struct SPoint {
    float x, y, z, u, v;
};

std::string Floats(const float* v, int n)
{
    std::ostringstream s;
    s.precision(9);
    s << "[";
    for (int i = 0; i < n; ++i)
        s << (i ? ", " : "") << v[i];
    s << "]";
    return s.str();
}

// One case of the model: the triangle, the decal's local frame and the mark.
std::string ModelCase(const float* tri, const float* pos, const float* dir, const float* up, const ZDecalMark& mark)
{
    return "{\"tri\": " + Floats(tri, 9) + ", \"pos\": " + Floats(pos, 3) + ", \"dir\": " + Floats(dir, 3) +
           ", \"up\": " + Floats(up, 3) + ", \"half1\": " + std::to_string(mark.m_fHalf1) +
           ", \"half2\": " + std::to_string(mark.m_fHalf2) + ", \"angle\": " + std::to_string(mark.m_fAngle) +
           ", \"rect\": " + Floats(mark.m_afRect, 4) + "}";
}

// The model's clipped polygons with texture coordinates, one list a case.
std::vector<std::vector<SPoint>> ModelDecals(const std::vector<std::string>& cases)
{
    SProcessOptions options;
    options.input = "{\"cases\": [";
    for (size_t i = 0; i < cases.size(); ++i)
        options.input += (i ? ", " : "") + cases[i];
    options.input += "]}";
    SProcessResult r = RunPython({FixturePath("rendershadow.py"), "decals"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream in(r.out);
    std::vector<std::vector<SPoint>> out;
    size_t n;
    while (in >> n) {
        std::vector<SPoint> points(n);
        for (SPoint& p : points)
            in >> p.x >> p.y >> p.z >> p.u >> p.v;
        out.push_back(points);
    }
    return out;
}

// The distinct corners of a fan with their texture coordinates.
std::vector<SPoint> FanCorners(const float* pos, const float* uv, uint32_t triangles)
{
    std::vector<SPoint> out;
    for (uint32_t k = 0; k < 3 * triangles; ++k) {
        const SPoint p{pos[3 * k], pos[3 * k + 1], pos[3 * k + 2], uv[2 * k], uv[2 * k + 1]};
        bool seen = false;
        for (const SPoint& q : out)
            seen = seen || (std::fabs(q.x - p.x) + std::fabs(q.y - p.y) + std::fabs(q.z - p.z) < 1e-4f);
        if (!seen)
            out.push_back(p);
    }
    return out;
}

ZDecalMark Mark(float half1, float half2, float angle)
{
    ZDecalMark mark = {};
    mark.m_fHalf1 = half1;
    mark.m_fHalf2 = half2;
    mark.m_fAngle = angle + 90.0f;
    const float rect[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    std::memcpy(mark.m_afRect, rect, sizeof rect);
    return mark;
}

TEST(GeometryDecal, ClippedQuadsAndTextureCoordinatesMatchANumpyModel)
{
    std::mt19937 rng(107);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<std::string> cases;
    std::vector<std::vector<SPoint>> results;
    for (int round = 0; round < 40; ++round) {
        // A triangle around the origin in a tilted plane, the decal looking into it.
        float n[3] = {u(rng) * 0.5f, 1.0f, u(rng) * 0.5f};
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float& c : n)
            c /= len;
        float tri[9];
        for (int k = 0; k < 3; ++k) {
            const float a = 2.0944f * float(k) + u(rng) * 0.3f;
            const float r = 20.0f + 30.0f * (u(rng) + 1.0f);
            float p[3] = {r * std::cos(a), 0, r * std::sin(a)};
            // Onto the plane through the origin with normal n.
            const float d = p[0] * n[0] + p[1] * n[1] + p[2] * n[2];
            for (int c = 0; c < 3; ++c)
                tri[3 * k + c] = p[c] - d * n[c];
        }
        // Wind it so that its engine normal ((p2 - p0) × (p1 - p0)) faces up.
        float e1[3] = {tri[6] - tri[0], tri[7] - tri[1], tri[8] - tri[2]};
        float e2[3] = {tri[3] - tri[0], tri[4] - tri[1], tri[5] - tri[2]};
        if (e1[2] * e2[0] - e1[0] * e2[2] < 0)
            for (int c = 0; c < 3; ++c)
                std::swap(tri[3 + c], tri[6 + c]);
        const float pos[3] = {u(rng) * 10, 40, u(rng) * 10};
        const float dir[3] = {u(rng) * 0.2f, -1, u(rng) * 0.2f};
        const float up[3] = {round % 3 == 0 ? 0.0f : 1.0f, round % 3 == 0 ? 1.0f : 0.0f, 0};
        const ZDecalMark mark = Mark(5 + 20 * (u(rng) + 1), 5 + 20 * (u(rng) + 1), 180 * u(rng));
        float outPos[9 * 32], outUV[6 * 32], outNormal[9 * 32];
        const uint32_t made =
            ZGeometryDecal::AddSingleDecal(mark, pos, dir, up, tri, {outPos, outUV, outNormal}, 32);
        results.push_back(FanCorners(outPos, outUV, made));
        cases.push_back(ModelCase(tri, pos, dir, up, mark));
        for (uint32_t k = 0; k < 3 * made; ++k)
            EXPECT_NEAR(outNormal[3 * k + 1], n[1], 1e-4) << "the triangle's normal";
    }
    const std::vector<std::vector<SPoint>> model = ModelDecals(cases);
    ASSERT_EQ(model.size(), results.size());
    int compared = 0;
    for (size_t round = 0; round < model.size(); ++round) {
        const std::vector<SPoint>& got = results[round];
        ASSERT_EQ(got.size(), model[round].size()) << "round " << round;
        for (const SPoint& m : model[round]) {
            bool found = false;
            for (const SPoint& g : got) {
                if (std::fabs(g.x - m.x) + std::fabs(g.y - m.y) + std::fabs(g.z - m.z) < 2e-2f) {
                    found = true;
                    EXPECT_NEAR(g.u, m.u, 2e-3) << "round " << round;
                    EXPECT_NEAR(g.v, m.v, 2e-3) << "round " << round;
                }
            }
            EXPECT_TRUE(found) << "round " << round << " point " << m.x << " " << m.y << " " << m.z;
        }
        compared += got.empty() ? 0 : 1;
    }
    EXPECT_GE(compared, 30);
}

TEST(GeometryDecal, TrianglesFacingLessThanAFifthAwayGetNothing)
{
    // The triangle's normal tilted so that its dot product with the direction is -0.1 or -0.3.
    for (float facing : {-0.1f, -0.3f}) {
        const float s = std::sqrt(1 - facing * facing);
        const float n[3] = {s, -facing, 0};   // dot with (0, -1, 0) = facing
        // Two edges in the plane of n.
        const float t1[3] = {0, 0, 1};
        const float t2[3] = {n[1], -n[0], 0};
        const float tri[9] = {0, 0, 0, 10 * t2[0] + 0, 10 * t2[1], 10 * t2[2] + 0, 10 * t1[0], 10 * t1[1], 10 * t1[2]};
        float p[9];
        std::memcpy(p, tri, sizeof p);
        float e1[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
        float e2[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
        const float cx = e1[1] * e2[2] - e1[2] * e2[1];
        if (cx * n[0] < 0)   // make the engine normal n
            for (int c = 0; c < 3; ++c)
                std::swap(p[3 + c], p[6 + c]);
        const float pos[3] = {1, 10, 3};
        const float dir[3] = {0, -1, 0};
        const float up[3] = {0, 0, 1};
        float outPos[9 * 32], outUV[6 * 32], outNormal[9 * 32];
        const uint32_t made =
            ZGeometryDecal::AddSingleDecal(Mark(50, 50, 0), pos, dir, up, p, {outPos, outUV, outNormal}, 32);
        if (facing > -0.2f)
            EXPECT_EQ(made, 0u) << facing;
        else
            EXPECT_GT(made, 0u) << facing;
    }
}

// A collision module that lists one facing triangle for each of its records.
class SStripCollision : public ZCollisionBase {
public:
    bool GetStripsInsideBox(unsigned* count, char* buffer, unsigned bufferSize, const float*, const float*,
                            const float*, unsigned, bool, bool, eGlobalTreeType) override
    {
        char* at = buffer;
        *count = 0;
        for (ZBaseGeom* record : m_Records) {
            if (unsigned(at - buffer) + 24 + 36 > bufferSize)
                break;
            // Records follow each other unpadded, as collision writes them.
            ZRawStrip strip{};
            strip.m_iCount = int32_t(ZRawStrip::kListBit | 1u);
            strip.m_lHeader[0] = 3;
            strip.m_lHeader[1] = m_lPrim;
            strip.m_pRecord = record;
            std::memcpy(at, &strip, sizeof strip);
            // Relative to the box centre; normal up ((p2 - p0) × (p1 - p0)).
            const float v[9] = {-20, -1, -20, 20, -1, 0, -20, -1, 20};
            std::memcpy(at + 24, v, sizeof v);
            at += 24 + 36;
            ++*count;
        }
        return true;
    }
    std::vector<ZBaseGeom*> m_Records;
    uint32_t m_lPrim = 0;
};

class DecalScene : public DrawSceneTest {
protected:
    void SetUp() override
    {
        DrawSceneTest::SetUp();
        ZCollisionBase::s_pCollisionBase = &m_Collision;
        m_Collision.m_lPrim = Prim(0);
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = nullptr;
        DrawSceneTest::TearDown();
    }
    // A prim pool of n kind-0 prims.
    uint32_t Pool(int n)
    {
        std::vector<uint32_t> handles;
        for (int i = 0; i < n; ++i)
            handles.push_back(Prim(0));
        return m_pDraw->m_Decals.AddPrimArray(handles.data(), uint32_t(handles.size()));
    }
    ZDecalMark* AddMark(uint32_t pool, bool keep = false)
    {
        const float pos[3] = {0, 10, 0};
        const float dir[3] = {0, -1, 0};
        const float rect[4] = {0, 0, 0, 0};
        return m_pDraw->AddMark(pos, dir, pool, m_lTemplate, 8, 8, rect, keep, 0);
    }
    void Frame()
    {
        m_pDraw->m_Decals.Update();
        NextFrame();
    }

    SStripCollision m_Collision;
    uint32_t m_lTemplate = 0;
};

TEST_F(DecalScene, AddMarkTakesTheDecalStoresOrderAndKeepsEachValueInItsField)
{
    const uint32_t pool = Pool(1);
    const float pos[3] = {1.5f, -2.0f, 3.25f};
    const float dir[3] = {0.0f, 0.0f, -1.0f};
    const float rect[4] = {0.125f, 0.25f, 0.5f, 0.75f};
    // position, direction, allocator, template prim, half sizes, texture rectangle, keep, angle
    ZDecalMark* mark = m_pDraw->AddMark(pos, dir, pool, 77u, 6.0f, 4.0f, rect, true, 30.0f);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(std::vector<float>(mark->m_vPos, mark->m_vPos + 3), std::vector<float>(pos, pos + 3));
    EXPECT_EQ(std::vector<float>(mark->m_vDir, mark->m_vDir + 3), std::vector<float>(dir, dir + 3));
    EXPECT_EQ(mark->m_lAllocator, pool);
    EXPECT_EQ(mark->m_lTemplate, 77u);
    EXPECT_EQ(mark->m_fHalf1, 6.0f);
    EXPECT_EQ(mark->m_fHalf2, 4.0f);
    EXPECT_EQ(std::vector<float>(mark->m_afRect, mark->m_afRect + 4), std::vector<float>(rect, rect + 4));
    EXPECT_EQ(mark->m_lFlags, kMarkNew | kMarkKeepUV);
    EXPECT_EQ(mark->m_fAngle, 120.0f) << "the angle plus 90";
    EXPECT_EQ(mark->m_fOpacity, 1.0f);

    ZDecalMark* plain = m_pDraw->AddMark(pos, dir, pool, 77u, 6.0f, 4.0f, rect, false, -90.0f);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_lFlags, kMarkNew);
    EXPECT_EQ(plain->m_fAngle, 0.0f);
    for (int i = 2; i < 128; ++i)
        ASSERT_NE(m_pDraw->AddMark(pos, dir, pool, 77u, 6.0f, 4.0f, rect, false, float(i)), nullptr) << i;
    EXPECT_EQ(m_pDraw->AddMark(pos, dir, pool, 77u, 6.0f, 4.0f, rect, false, 0.0f), nullptr)
        << "the 129th mark is refused, not fatal";
    EXPECT_EQ(m_pDraw->m_Decals.MarksInUse(), 128u);
}

TEST_F(DecalScene, The129thMarkIsRefusedUntilOneIsRemovedAndUpdated)
{
    const uint32_t pool = Pool(1);
    std::vector<ZDecalMark*> marks;
    for (int i = 0; i < 128; ++i) {
        marks.push_back(AddMark(pool));
        ASSERT_NE(marks.back(), nullptr) << i;
    }
    EXPECT_EQ(AddMark(pool), nullptr);
    m_pDraw->RemoveMark(marks[5]);
    EXPECT_EQ(AddMark(pool), nullptr) << "still held until the update";
    Frame();
    EXPECT_EQ(m_pDraw->m_Decals.MarksInUse(), 127u);
    EXPECT_NE(AddMark(pool), nullptr);
}

TEST_F(DecalScene, AfterAFlushUpTo128WaitingMarksAreProjectedThenOneAFrame)
{
    const uint32_t pool = Pool(1);
    m_pDraw->m_Decals.Flush();
    EXPECT_EQ(m_pDraw->m_Decals.Budget(), 128u);
    std::vector<ZDecalMark*> marks;
    for (int i = 0; i < 10; ++i)
        marks.push_back(AddMark(pool));
    Frame();
    for (ZDecalMark* m : marks)
        EXPECT_FALSE(m->m_lFlags & kMarkNew);
    EXPECT_EQ(m_pDraw->m_Decals.Budget(), 1u);
    std::vector<ZDecalMark*> later;
    for (int i = 0; i < 3; ++i)
        later.push_back(AddMark(pool));
    for (int frame = 1; frame <= 3; ++frame) {
        Frame();
        int waiting = 0;
        for (ZDecalMark* m : later)
            waiting += (m->m_lFlags & kMarkNew) ? 1 : 0;
        EXPECT_EQ(waiting, 3 - frame) << "one a frame";
    }
}

TEST_F(DecalScene, AMarkNearNineObjectsGetsEightTargets)
{
    m_lTemplate = Prim(0);
    SetField<uint32_t>(m_lTemplate, 16, 0x1234);
    SetField<uint16_t>(m_lTemplate, 4, 77);
    std::vector<STestGeom*> objects;
    for (int i = 0; i < 9; ++i) {
        STestGeom* g = Plain(("G" + std::to_string(i)).c_str(), Prim(0));
        // The first has no draw data: a target without prim.
        if (i > 0)
            m_pDraw->OnGeomNotify(g->m_pBaseGeom);
        objects.push_back(g);
        m_Collision.m_Records.push_back(g->m_pBaseGeom);
    }
    const uint32_t pool = Pool(10);
    ZDecalMark* mark = AddMark(pool, true);
    ASSERT_NE(mark, nullptr);
    NextFrame();   // the entries' own frame is past
    m_pDraw->m_Decals.Update();
    ASSERT_EQ(mark->m_lTargets, 8u);
    EXPECT_EQ(mark->m_aTargets[0].m_lPrim, 0u) << "no draw data";
    for (uint32_t t = 1; t < 8; ++t) {
        const uint32_t prim = mark->m_aTargets[t].m_lPrim;
        ASSERT_NE(prim, 0u);
        EXPECT_EQ(mark->m_aTargets[t].m_rGeom, objects[t]->GetRef());
        EXPECT_EQ(PrimField<uint32_t>(prim, 16), 0x1234u) << "the template's draw mode";
        EXPECT_EQ(PrimField<uint16_t>(prim, 4), 77u);
        EXPECT_EQ(PrimField<uint8_t>(prim, 13), 10u);
        EXPECT_GT(m_pStore->m_Triangles[prim], 0);
        auto* e = static_cast<ZGeomDrawEntry*>(m_pDraw->GetDrawIdEntry(objects[t]->m_pBaseGeom->m_nDrawId));
        ASSERT_EQ(e->m_nSubPrims, 2) << "the decal prim is attached";
        EXPECT_TRUE(objects[t]->m_pBaseGeom->m_lControl & ZBaseGeom::kControlLightChanged);
    }
    EXPECT_EQ(m_pStore->m_ExtraData.size(), 3u * 7u) << "positions, texture coordinates, normals";
    EXPECT_NE(mark->m_pKept, nullptr) << "texture coordinates kept";
    EXPECT_EQ(m_pDraw->m_Decals.m_lMemoryInUse, mark->m_lKeptBytes);

    // Removed: the prims come off their objects and back to the pool.
    m_pDraw->RemoveMark(mark);
    Frame();
    auto* e = static_cast<ZGeomDrawEntry*>(m_pDraw->GetDrawIdEntry(objects[1]->m_pBaseGeom->m_nDrawId));
    EXPECT_EQ(e->m_nSubPrims, 1);
    EXPECT_EQ(m_pDraw->m_Decals.GetPrimArray(pool)->m_lFree, 10u);
    EXPECT_EQ(m_pDraw->m_Decals.m_lMemoryInUse, 0u);
}

TEST_F(DecalScene, PrimPoolsStopAt16AndPendingPrimsWaitForTheirDrawId)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Pool(1), uint32_t(i));
    EXPECT_EQ(Pool(1), 0xFFFFFFFFu);

    ZArrayPrimAlloc pool;
    const uint32_t handles[2] = {Prim(0), Prim(0)};
    pool.Create(handles, 2);
    const uint32_t a = pool.New();
    const uint32_t b = pool.New();
    EXPECT_EQ(pool.New(), 0u);
    SetField<uint16_t>(a, 6, 9);   // a draw entry still uses it
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(pool.m_lPending, 1u);
    EXPECT_EQ(pool.New(), b);
    EXPECT_EQ(pool.New(), 0u) << "a still has its draw id";
    SetField<uint16_t>(a, 6, 0);
    EXPECT_EQ(pool.New(), a);
}

TEST_F(DecalScene, A33rdBoneDecalRecyclesTheOldestAndClearsItsOwnersFlag)
{
    ZLNKOBJ* first = Link("First", 4);
    ZLNKOBJ* second = Link("Second", 4);
    for (ZLNKOBJ* o : {first, second})
        ASSERT_NE(m_pDraw->OnGeomNotify(o->m_pBaseGeom), nullptr);
    const float pos[3] = {0, 1, 0};
    const float dir[3] = {0, 0, 2};
    ZBonesDecal* oldest = m_pDraw->AddBoneMark(first, pos, dir, 5, 2, 7);
    ASSERT_NE(oldest, nullptr);
    EXPECT_TRUE(first->m_pBaseGeom->m_lControl & ZBaseGeom::kControlBoneDecals);
    EXPECT_FLOAT_EQ(oldest->m_vDir[2], 1.0f) << "normalised";
    EXPECT_EQ(oldest->m_lBone, 2u);
    EXPECT_GE(oldest->m_fAngle, 0.0f);
    EXPECT_LE(oldest->m_fAngle, 6.2831845f);
    for (int i = 0; i < 31; ++i)
        ASSERT_NE(m_pDraw->AddBoneMark(second, pos, dir, 5, 1, 0), nullptr);
    EXPECT_EQ(m_pDraw->m_Decals.m_Bones.Count(), 32u);
    EXPECT_EQ(m_pDraw->AddBoneMark(second, pos, dir, 5, 9, 0), nullptr) << "bone 9 is past the active bones";

    ZBonesDecal* recycled = m_pDraw->AddBoneMark(second, pos, dir, 5, 3, 0);
    EXPECT_EQ(recycled, oldest);
    EXPECT_EQ(recycled->m_pOwner, second);
    EXPECT_FALSE(first->m_pBaseGeom->m_lControl & ZBaseGeom::kControlBoneDecals);
    EXPECT_TRUE(second->m_pBaseGeom->m_lControl & ZBaseGeom::kControlBoneDecals);

    // Recycling one of second's keeps its flag: it has others.
    m_pDraw->AddBoneMark(second, pos, dir, 5, 3, 0);
    EXPECT_TRUE(second->m_pBaseGeom->m_lControl & ZBaseGeom::kControlBoneDecals);
    STestGeom* plain = Plain("Plain", Prim(0));
    EXPECT_EQ(m_pDraw->AddBoneMark(plain, pos, dir, 5, 1, 0), nullptr) << "not a link object";
}

}  // namespace
