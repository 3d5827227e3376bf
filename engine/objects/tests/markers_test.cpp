// Markers, bound nodes, 2-D objects and box primitives: their bounds, point and box tests.
#include "engine/objects/z2dobj.h"
#include "engine/objects/zboxprim.h"
#include "engine/objects/zbound.h"
#include "engine/objects/zdummy.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <cmath>

namespace {

// Makes objects under the fixture's root, gives them dimensions by hand and compares their half
// size, position, radius and inside tests with worked values. SetDimensions and Setscale bring the
// bounds up to date themselves, while objects whose fields are written directly need CalcCenSize
// before their bounds are read. Dummies and arrows test points against twice their reported half
// size, whereas boxes and cylinders test against the half size itself. Rotation matrices are
// written with the z row first.
class Markers : public kvntest::GeomTest {
protected:
    template <class T>
    T* Make(const char* name)
    {
        // The class is chosen by T's key and the cast is unchecked, so T must be the type
        // registered under that key. A failed creation comes back as null.
        return static_cast<T*>(m_pRoot->CreateGeom(name, T::m_OldClassInfo.m_lKey, false));
    }
    static void Expect3(const float* v, float x, float y, float z, const char* what)
    {
        EXPECT_FLOAT_EQ(v[0], x) << what;
        EXPECT_FLOAT_EQ(v[1], y) << what;
        EXPECT_FLOAT_EQ(v[2], z) << what;
    }
};

// Rows z, y, x.
const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};

TEST_F(Markers, DummyBoundsRiseEveryRecalculation)
{
    ZDummy* dummy = Make<ZDummy>("Dummy");
    ASSERT_NE(dummy, nullptr);
    ASSERT_TRUE(dummy->IsA<ZDummy>());
    const float dims[3] = {2, 4, 6};
    // This call already recalculates once: the dimensions 2, 4, 6 become the half size 1, 2, 3,
    // and the object rises by its half height of 2.
    dummy->SetDimensions(dims);
    float size[3];
    float pos[3];
    dummy->GetSize(size);
    Expect3(size, 1, 2, 3, "size");
    // The radius is the length of the half size plus 1: sqrt(1 + 4 + 9) + 1, about 4.74.
    EXPECT_FLOAT_EQ(dummy->m_pBaseGeom->GetRadius(), std::sqrt(14.0f) + 1.0f);
    dummy->GetPos(pos);
    Expect3(pos, 0, 2, 0, "first rise");
    // Kept as the editor's objects rely on it: each recalculation raises it again.
    dummy->CalcCenSize();
    dummy->GetPos(pos);
    Expect3(pos, 0, 4, 0, "second rise");

    // The point test takes the full dimension as its half extent: 1.5 lies beyond the half size of
    // 1 but within 2, and 2.5 lies beyond both.
    const float p[3] = {1.5f, 0, 0};
    EXPECT_TRUE(dummy->CheckPointInside(p, 0));
    const float out[3] = {2.5f, 0, 0};
    EXPECT_FALSE(dummy->CheckPointInside(out, 0));
    const float half[3] = {0.5f, 0.5f, 0.5f};
    // With a half extent of 0.5 the near box begins at 1.9, inside the limit of 2, and the far one
    // at 2.1, outside it.
    const float near[3] = {2.4f, 0, 0};
    const float far[3] = {2.6f, 0, 0};
    EXPECT_TRUE(dummy->CheckBoxInside(kIdentity, near, half)) << "half extent = the dimensions";
    EXPECT_FALSE(dummy->CheckBoxInside(kIdentity, far, half));

    ZDummy* copy = Make<ZDummy>("Copy");
    dummy->m_eType = EDummyType::COVERCYLINDER;
    copy->CopyData(dummy);
    Expect3(copy->m_vDimensions, 2, 4, 6, "copied dimensions");
    EXPECT_EQ(copy->m_eType, EDummyType::COVERCYLINDER);
    EXPECT_TRUE(copy->m_GeomControl & ZGEOM::kDisplayed);
}

TEST_F(Markers, ArrowAndCylinderTests)
{
    ZDummyArrow* arrow = Make<ZDummyArrow>("Arrow");
    arrow->CalcCenSize();
    float v[3];
    arrow->GetSize(v);
    Expect3(v, 5, 5, 5, "arrow size");
    arrow->GetPos(v);
    Expect3(v, 0, 5, 0, "arrow rise");
    // The limit is 10 on each axis, twice the half size, and a point exactly on it counts as
    // inside. A margin of 0.5 lowers the limit to 9.5 and shuts the point out.
    const float edge[3] = {10, -10, 9};
    EXPECT_TRUE(arrow->CheckPointInside(edge, 0));
    EXPECT_FALSE(arrow->CheckPointInside(edge, 0.5f));

    ZDummyCylinder* cylinder = Make<ZDummyCylinder>("Cylinder");
    cylinder->m_fRadius = 3;
    cylinder->m_fHeight = 2;
    cylinder->CalcCenSize();
    cylinder->GetSize(v);
    Expect3(v, 3, 2, 3, "cylinder size");
    // The radius here is m_fRadius plus 1, not the length of the half size plus 1, which would be
    // about 5.69.
    EXPECT_FLOAT_EQ(cylinder->m_pBaseGeom->GetRadius(), 4.0f);
    // The inside test is that of a box: this point is about 3.54 from the axis, beyond the radius
    // of 3, yet passes because x and z are each within 3. A margin of 1 leaves 2, and 2.5 fails.
    const float p[3] = {2.5f, 1.5f, -2.5f};
    EXPECT_TRUE(cylinder->CheckPointInside(p, 0));
    EXPECT_FALSE(cylinder->CheckPointInside(p, 1));
    const float half[3] = {1, 1, 1};
    const float touching[3] = {4, 0, 0};
    EXPECT_TRUE(cylinder->CheckBoxInside(kIdentity, touching, half)) << "touching boxes overlap";
}

TEST_F(Markers, BoundNodeAnd2DObject)
{
    ZBOUND* bound = Make<ZBOUND>("Bound");
    bound->m_pBaseGeom->SetControl(0x3, 0);
    kvntest::StringOutput control;
    {
        ZPackedOutput stream(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(0), false);
        EXPECT_TRUE(bound->PostLoad(stream));
    }
    // One mask checks three bits after PostLoad: 0x2000 must be set and the two lowest bits must
    // be clear.
    EXPECT_EQ(bound->m_pBaseGeom->GetControl() & 0x2003u, 0x2000u);
    EXPECT_EQ(bound->GetBoundTreeType(), -1);

    Z2DOBJ* flat = Make<Z2DOBJ>("Flat");
    flat->CalcCenSize();   // without a prim: the standard 50 on every axis stays a cube
    float size[3];
    flat->GetSize(size);
    Expect3(size, 50, 50, 50, "standard cube");
    flat->m_bFlag = true;
    Z2DOBJ* copy = Make<Z2DOBJ>("Copy");
    copy->CopyData(flat);
    EXPECT_TRUE(copy->m_bFlag);
}

TEST_F(Markers, BoxPrimitiveMarginsClosestPointAndRandomPoints)
{
    ZBoxPrimitive* box = Make<ZBoxPrimitive>("Box");
    float v[3];
    box->Getscale(v);
    Expect3(v, 10, 10, 10, "default half extents");
    // Setscale takes half extents, so GetSize gives the same numbers back; a dummy's SetDimensions
    // takes full dimensions and halves them.
    box->Setscale(2, 3, 4);
    box->GetSize(v);
    Expect3(v, 2, 3, 4, "size follows");
    EXPECT_FLOAT_EQ(box->m_pBaseGeom->GetRadius(), std::sqrt(29.0f) + 1.0f);

    // The margin is taken off each half extent before the test: a margin of 1 leaves 1, 2, 3, so
    // the point (1, 1, 1) lies on the x face and still counts as inside.
    struct Case {
        float p[3];
        float margin;
        bool inside;
    } cases[] = {
        {{2, 3, 4}, 0, true},          // corner
        {{2.01f, 0, 0}, 0, false},
        {{1, 1, 1}, 1, true},
        {{0, 0, 0}, 2, true},          // a margin of a half extent: only its centre plane
        {{0.001f, 0, 0}, 2, false},
        {{0, 0, -0.001f}, 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box->CheckPointInside(c.p, c.margin), c.inside) << c.p[0] << "," << c.p[1] << "," << c.p[2] << " m " << c.margin;

    const float half[3] = {1, 1, 1};
    // An eighth of a turn about z, which puts an edge of the unit box 1.414 out along x. The two
    // boxes then meet up to a centre distance of 2 + 1.414 = 3.414, between the 3.3 and 3.5 tried
    // here.
    const float turned[9] = {0, 0, 1, -0.70710678f, 0.70710678f, 0, 0.70710678f, 0.70710678f, 0};
    const float c1[3] = {3.3f, 0, 0};
    const float c2[3] = {3.5f, 0, 0};
    EXPECT_TRUE(box->CheckBoxInside(turned, c1, half)) << "the turned box reaches 1.41 out";
    EXPECT_FALSE(box->CheckBoxInside(turned, c2, half));

    // Moved and turned a quarter about y: results come back in world space.
    const float quarter[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    const float at[3] = {100, 0, 0};
    box->SetRootTM(quarter, at);
    float out[3];
    float dir[3];
    const float inside[3] = {1, -2, 3};
    ASSERT_TRUE(box->GetClosestPosDirInBox(inside, 0.5f, out, dir));
    // The query is in the box's own space and the answer in world space, so the expected point
    // goes through GetRootPoint, which overwrites its argument.
    float expect[3] = {1, -2, 3};
    box->GetRootPoint(expect);
    Expect3(out, expect[0], expect[1], expect[2], "an inside point stays");
    Expect3(dir, 0, 0, 0, "zero direction");
    const float outside[3] = {5, -7, 1};
    ASSERT_TRUE(box->GetClosestPosDirInBox(outside, 0.5f, out, dir));
    // The margin of 0.5 leaves limits of 1.5, 2.5 and 3.5: x is cut from 5 to 1.5, y from -7 to
    // -2.5, and z stays at 1.
    float p2[3] = {1.5f, -2.5f, 1};
    box->GetRootPoint(p2);
    Expect3(out, p2[0], p2[1], p2[2], "clamped to the shrunk box");
    // Each axis that was cut counts by its sign alone, not by how far out the point was: (1, -1,
    // 0) normalised. The overshoots of 3.5 and 4.5 would give about (0.61, -0.79) instead.
    float d2[3] = {0.70710678f, -0.70710678f, 0};
    box->GetRootVect(d2);
    Expect3(dir, d2[0], d2[1], d2[2], "normalised direction");

    // Random points: inside the box, and the same run again after re-seeding.
    m_pSys->SRand(7, __FILE__, __LINE__);
    float first[3];
    box->CalcPositionInBox(first);
    for (int i = 0; i < 200; ++i) {
        box->CalcPositionInBox(v);
        // The drawn point is in world space while CheckPointInside works in the box's own space,
        // so it is brought back first.
        box->GetLocalPoint(v);
        EXPECT_TRUE(box->CheckPointInside(v, 0)) << i;
    }
    m_pSys->SRand(7, __FILE__, __LINE__);
    box->CalcPositionInBox(v);
    Expect3(v, first[0], first[1], first[2], "repeatable");

    // The three draws are x, y and z in that order: (2r - 1) times each half extent.
    ZBoxPrimitive* plain = Make<ZBoxPrimitive>("Plain");
    plain->Setscale(2, 3, 4);
    m_pSys->SRand(11, __FILE__, __LINE__);
    float r[3];
    for (float& each : r)
        each = m_pSys->FRand(__FILE__, __LINE__);
    // Three equal draws would make the check below pass for any axis order, so the seed must give
    // draws that differ.
    ASSERT_FALSE(r[0] == r[1] && r[1] == r[2]);
    // Reading the three draws moved the generator on; the same seed brings it back so that the box
    // uses these very numbers.
    m_pSys->SRand(11, __FILE__, __LINE__);
    plain->CalcPositionInBox(v);
    Expect3(v, (2 * r[0] - 1) * 2, (2 * r[1] - 1) * 3, (2 * r[2] - 1) * 4, "x, y, z in draw order");

    ZBoxPrimitive* copy = Make<ZBoxPrimitive>("Copy");
    copy->CopyData(box);
    copy->Getscale(v);
    Expect3(v, 2, 3, 4, "copied half extents");
    copy->GetSize(v);
    Expect3(v, 2, 3, 4, "copied size");
}

}  // namespace
