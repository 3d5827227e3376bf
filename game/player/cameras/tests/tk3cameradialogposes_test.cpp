// The dialog camera's framing: thick lines, candidate places and the choice of a pair.
#include "game/player/cameras/tk3cameradialogposes.h"

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/foundation/zmathvector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A wall in the plane z = m_fZ (m_bZPlane) or x = m_fX, over x (or z) from m_fLo to m_fHi and
// y ±2000: two triangles.
class SDialogPoseWall : public ZCollisionBase {
public:
    bool GetStripsInsideBox(unsigned* count, char* buffer, unsigned bufferSize, const float* matrix,
                            const float* centre, const float*, unsigned, bool, bool, eGlobalTreeType) override
    {
        *count = 0;
        if (!m_bOn || bufferSize < sizeof(ZRawStrip) + 2 * 36)
            return true;
        ZRawStrip strip = {};
        strip.m_iCount = static_cast<int32_t>(ZRawStrip::kListBit | 2u);
        std::memcpy(buffer, &strip, sizeof strip);
        float* out = reinterpret_cast<float*>(buffer + sizeof strip);
        const float e = 2000.0f, a = m_fLo, b = m_fHi;
        float world[6][3];
        const float quad[6][2] = {{a, -e}, {b, -e}, {a, e}, {b, -e}, {b, e}, {a, e}};
        for (int k = 0; k < 6; ++k) {
            if (m_bZPlane) {
                world[k][0] = quad[k][0];
                world[k][1] = quad[k][1];
                world[k][2] = m_fZ;
            } else {
                world[k][0] = m_fX;
                world[k][1] = quad[k][1];
                world[k][2] = quad[k][0];
            }
        }
        for (const auto& v : world) {
            const float d[3] = {v[0] - centre[0], v[1] - centre[1], v[2] - centre[2]};
            vmtmul(out, d, matrix);
            out += 3;
        }
        *count = 1;
        return true;
    }
    bool m_bOn = false;
    bool m_bZPlane = true;
    float m_fZ = 0.0f, m_fX = 0.0f, m_fLo = -2000.0f, m_fHi = 2000.0f;
};

class DialogCameraPoses : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pBefore = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Wall;
    }
    void TearDown() override { ZCollisionBase::s_pCollisionBase = m_pBefore; }
    SDialogPoseWall m_Wall;
    ZCollisionBase* m_pBefore = nullptr;
};

constexpr float kDialogPoseFov = 67.0f * 0.017453292f;

TEST_F(DialogCameraPoses, OneBlockedOffsetLineBlocksTheThickLine)
{
    const float from[3] = {0.0f, 0.0f, 0.0f}, to[3] = {0.0f, 0.0f, 200.0f};
    EXPECT_FLOAT_EQ(DialogCamera::ChkFatLine(from, to, 10.0f), 1.0f) << "nothing there";
    m_Wall.m_bOn = true;
    m_Wall.m_fZ = 100.0f;
    for (const float lo : {5.0f, -20.0f}) {
        m_Wall.m_fLo = lo;
        m_Wall.m_fHi = lo + 15.0f;  // only the line at +10 or at -10 along x passes through
        EXPECT_NEAR(DialogCamera::ChkFatLine(from, to, 10.0f), 100.0f / 210.0f, 1e-4f) << lo;
    }
    m_Wall.m_fLo = 25.0f;
    m_Wall.m_fHi = 40.0f;
    EXPECT_FLOAT_EQ(DialogCamera::ChkFatLine(from, to, 10.0f), 1.0f) << "beside all five lines";
}

TEST_F(DialogCameraPoses, InOpenSpaceEveryCandidateScoresOneAndTheSignPicksThePair)
{
    const float a[3] = {-100.0f, 150.0f, 30.0f}, b[3] = {100.0f, 150.0f, 30.0f};
    float pos[3], mat[9];
    for (int side : {0, 1}) {
        EXPECT_FLOAT_EQ(DialogCamera::CalcCamPos(pos, mat, a, b, side, kDialogPoseFov), 1.0f) << side;
        EXPECT_FLOAT_EQ(DialogCamera::CalcCamPos(pos, mat, b, a, side, kDialogPoseFov), 1.0f) << side;
    }
    // Candidate 1: 60 to the side and 40 behind A.
    DialogCamera::CalcCamPos(pos, mat, a, b, 1, kDialogPoseFov);
    EXPECT_NEAR(std::hypot(pos[0] - a[0], pos[2] - a[2]), std::hypot(60.0f, 40.0f), 1e-3f);
    EXPECT_NEAR(pos[0], a[0] - 40.0f, 1e-3f);
    // The frame along A → B has its x axis along ±z; A's place (z = 30) decides.
    const float x[3] = {0.0f, 0.0f, 1.0f};
    EXPECT_EQ(DialogCamera::ChoosePair(1.0f, 1.0f, a, x), 1) << "A · x >= 0";
    const float away[3] = {-x[0], -x[1], -x[2]};
    EXPECT_EQ(DialogCamera::ChoosePair(1.0f, 1.0f, a, away), 2) << "A · x < 0";
    EXPECT_EQ(DialogCamera::ChoosePair(1.0f, 0.4f, a, away), 1) << "pair 1 wins by more than 0.5";
    EXPECT_EQ(DialogCamera::ChoosePair(1.0f, 0.5f, a, away), 2) << "by 0.5 is not enough";
    EXPECT_EQ(DialogCamera::ChoosePair(0.5f, 1.0f, a, x), 2) << "pair 2 by 0.5 or more";
    EXPECT_EQ(DialogCamera::ChoosePair(0.4f, 0.8f, a, x), 1);
}

TEST_F(DialogCameraPoses, ACandidateBlockedAtEveryStepEndsFiftyAheadWithNoScore)
{
    const float a[3] = {0.0f, 0.0f, 0.0f}, b[3] = {0.0f, 0.0f, 200.0f};
    float start[3], mat[9];
    ASSERT_FLOAT_EQ(DialogCamera::CalcCamPos(start, mat, a, b, 1, kDialogPoseFov), 1.0f);
    // A wall between the candidate's side and both speakers.
    m_Wall.m_bOn = true;
    m_Wall.m_bZPlane = false;
    m_Wall.m_fX = start[0] * 0.4f;
    float pos[3], view[9];
    EXPECT_FLOAT_EQ(DialogCamera::CalcCamPos(pos, view, a, b, 1, kDialogPoseFov), 0.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pos[i], start[i] + view[i] * 50.0f, 1e-3f) << i;
    // The wall halfway toward the line lets a later step through only where it is clear.
    m_Wall.m_bOn = false;
    EXPECT_FLOAT_EQ(DialogCamera::CalcCamPos(pos, view, a, b, 1, kDialogPoseFov), 1.0f);
}

}  // namespace
