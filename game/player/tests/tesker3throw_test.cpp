// Throwing: the throw's arithmetic against a model of it in Python, the wind-up and release
// animations chosen by hand and kind, and throws run on a player (a tap, a knife).
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/rigidbody.h"
#include "engine/objects/itemstate.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/inventory.h"
#include "game/objects/knifethrower.h"
#include "game/player/actions/teskeractionthrowitem.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tests/teskertestsupport.h"
#include "tests/support/levelcontroltest.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {
namespace {

// The cases: wind-up (elapsed, length), speed (frame time, strength, large), direction
// (forward x y z, large), release fractions (l, m, o, length).
const float kTighten[][2] = {{0.0f, 30.0f}, {0.3f, 30.0f}, {1.2f, 30.0f}, {5.0f, 30.0f}, {0.01f, 1.0f}};
const float kSpeeds[][3] = {{1.0f / 30.0f, 1.0f, 0}, {1.0f / 60.0f, 0.5f, 1}, {0.1f, 0.9998779f, 0}, {0.05f, 0.0f, 1}};
const float kDirections[][4] = {{0.0f, 0.0f, -1.0f, 1}, {0.0f, 0.0f, -1.0f, 0}, {0.6f, -0.8f, 0.0f, 1},
                                {0.0f, 0.6f, -0.8f, 1}, {0.0f, -0.3f, -0.9539392f, 1}};
const float kFractions[][4] = {{2, 12, 20, 30}, {2, 12, -1, 30}, {2, 4, -1, 30}, {5, 5, -1, 20}, {0, 9, 9, 18}};

const char* const kModel = R"(
import math, sys
out = []
for e, n in [(0.0, 30), (0.3, 30), (1.2, 30), (5.0, 30), (0.01, 1)]:
    out.append(min(e / (n * 0.04), 0.9998779))
for ft, s, large in [(1/30, 1.0, 0), (1/60, 0.5, 1), (0.1, 0.9998779, 0), (0.05, 0.0, 1)]:
    out.append((ft * 30 + 0.125) * s * (4.5 if large else 6.5))
for x, y, z, large in [(0, 0, -1, 1), (0, 0, -1, 0), (0.6, -0.8, 0, 1), (0, 0.6, -0.8, 1), (0, -0.3, -0.9539392, 1)]:
    if large and y > -0.5:
        y = min(y + 0.5, 0.9)
    n = math.sqrt(x * x + y * y + z * z)
    out += [x / n, y / n, z / n]
for l, m, o, n in [(2, 12, 20, 30), (2, 12, -1, 30), (2, 4, -1, 30), (5, 5, -1, 20), (0, 9, 9, 18)]:
    if o - l < 0:
        early = (0 if m - l < 4 else m - l - 3) / n
        release = (m - l) / n
    else:
        early = (m - l) / n
        release = (o - l) / n
    out += [early, release]
print(' '.join('%.9g' % v for v in out))
)";

TEST(TeskerThrowModel, ProgressSpeedDirectionAndReleaseFractionsEqualThePythonModel)
{
    const SProcessResult r = RunPython({"-c", kModel});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream in(r.out);
    std::vector<double> model;
    for (double v; in >> v;)
        model.push_back(v);
    ASSERT_EQ(model.size(), 5u + 4u + 15u + 10u);
    size_t i = 0;
    for (const auto& c : kTighten)
        EXPECT_NEAR(TeskerThrow::TightenProgress(c[0], c[1]), model[i++], 1e-4) << c[0] << " " << c[1];
    for (const auto& c : kSpeeds)
        EXPECT_NEAR(TeskerThrow::Speed(c[0], c[1], c[2] != 0), model[i++], 1e-4) << c[0];
    for (const auto& c : kDirections) {
        float d[3];
        TeskerThrow::Direction(c, c[3] != 0, d);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(d[k], model[i++], 1e-4) << c[0] << " " << c[1] << " " << c[2] << " " << k;
    }
    for (const auto& c : kFractions) {
        float early = 0, release = 0;
        TeskerThrow::ReleaseFractions(c[0], c[1], c[2], c[3], &early, &release);
        EXPECT_NEAR(early, model[i++], 1e-4) << c[1] << " " << c[2];
        EXPECT_NEAR(release, model[i++], 1e-4) << c[1] << " " << c[2];
    }
    // A tap has no strength, with or without a wind-up animation.
    EXPECT_EQ(TeskerThrow::TightenProgress(0.0f, 30.0f), 0.0f);
    EXPECT_EQ(TeskerThrow::TightenProgress(0.0f, 0.0f), 0.0f);
    // Without a second meta value 5 the first gives both fractions (m - l - 3 and m - l).
    float early = 0, release = 0;
    TeskerThrow::ReleaseFractions(2, 12, -1, 30, &early, &release);
    EXPECT_FLOAT_EQ(early, 7.0f / 30.0f);
    EXPECT_FLOAT_EQ(release, 10.0f / 30.0f);
}

// What a throw let go with: its strength, its speed, and the step the item's rigid body took
// from it (each particle's position less its previous one).
struct SThrowNote {
    int m_iReleases = 0;
    float m_fStrength = -1.0f;
    float m_fSpeed = -1.0f;
    int m_iParticles = 0;
    float m_vStep[3] = {};
    bool m_bSameStep = true;
};

// A throw whose input is held for its first `held` updates.
class SHeldThrow : public ZTeskerActionThrowItem {
public:
    SHeldThrow(int held, SThrowNote* note) : m_iHeld(held), m_pNote(note) {}
    bool ThrowHeld() override { return m_iHeld-- > 0; }
    void ReleaseItem(float speed) override
    {
        ZItem* item = m_pItem;
        ZTeskerActionThrowItem::ReleaseItem(speed);
        m_pNote->m_iReleases += 1;
        m_pNote->m_fStrength = m_fThrowStrength;
        m_pNote->m_fSpeed = speed;
        auto* body = item ? dynamic_cast<CRigidBody*>(item->FindEvent("QRigidBody")) : nullptr;
        if (!body)
            return;
        m_pNote->m_iParticles = body->m_Particles.m_iNumParticles;
        for (int i = 0; i < m_pNote->m_iParticles; ++i) {
            const Particle& p = body->m_Particles.particles[i];
            for (int k = 0; k < 3; ++k) {
                const float step = p.x[k] - p.oldx[k];
                if (i == 0)
                    m_pNote->m_vStep[k] = step;
                else if (std::fabs(step - m_pNote->m_vStep[k]) > 1e-3f)
                    m_pNote->m_bSameStep = false;
            }
        }
    }

    int m_iHeld;
    SThrowNote* m_pNote;
};

class TeskerThrowTest : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pHero = Hero<ZTesker3>();
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        Step(34);
    }
    void TearDown() override
    {
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
        ZItem::NukeIt();
    }
    ZItem* Thing(const char* kind, ITEMSIZE size = ITEMSIZE_SMALL)
    {
        return Template<ZTK3ItemTemplate>(kind, IH_ONEHANDED, size)
            ->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    }
    // Runs the throw the player has queued frame by frame, the clock moving a frame each time,
    // until it ends; the frames it took.
    int RunThrow(int limit = 100)
    {
        int frames = 0;
        while (m_pHero->CheckActionQueueForId(ZTesker3::kActionThrowItem)) {
            m_pHero->ActionQueue()->Update();
            Step(34);
            if (++frames >= limit)
                break;
        }
        return frames;
    }

    ZTesker3* m_pHero = nullptr;
};

TEST_F(TeskerThrowTest, TheWindUpAndReleaseAnimationsFollowTheHandAndTheKind)
{
    const struct {
        const char* left;
        const char* right;
        bool throwLeft;
        ITEMSIZE size;
        bool knife;
        const char* tighten;
        const char* straight;
        bool flag;
    } cases[] = {
        {"Container_Briefcase_01", nullptr, true, ITEMSIZE_LARGE, false, "/Weapon/UB_Tighten_Suitcase",
         "/Weapon/Throw_Suitcase_Straight", true},
        {"Food_BottleChampagne_01", nullptr, true, ITEMSIZE_SMALL, false, "/Weapon/UB_Tighten_Suitcase",
         "/Weapon/UB_Throw_Item_Release_Straight", true},
        {nullptr, "CC_Knife_Kitchen_01", false, ITEMSIZE_SMALL, true, "/Weapon/UB_Throw_Knife_Tighten",
         "/Weapon/UB_Throw_Item_Release_Straight", false},
        {nullptr, "Item_Toolbox_01", false, ITEMSIZE_LARGE, false, "/Weapon/UB_Tighten_R_Hand",
         "/Weapon/Throw_Suitcase_Straight", false},
        {"Food_BottleChampagne_01", "Item_Toolbox_01", false, ITEMSIZE_LARGE, false,
         "/Weapon/UB_Throw_Item_Tighten", "/Weapon/UB_Throw_Item_Release_Straight", false},
        {nullptr, "Food_BottleChampagne_01", false, ITEMSIZE_SMALL, false, "/Weapon/UB_Throw_Item_Tighten",
         "/Weapon/UB_Throw_Item_Release_Straight", false},
    };
    for (const auto& c : cases) {
        m_pHero->ForceRHandItem(nullptr, true);
        m_pHero->ForceLHandItem(nullptr, true);
        ZItem* left = c.left ? Thing(c.left, c.throwLeft ? c.size : ITEMSIZE_SMALL) : nullptr;
        ZItem* right = nullptr;
        if (c.right && c.knife)
            right = Template<ZTK3ItemTemplateWeapon>(c.right, IH_ONEHANDED, c.size)
                        ->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
        else if (c.right)
            right = Thing(c.right, c.size);
        m_pHero->ForceLHandItem(left, true);
        m_pHero->ForceRHandItem(right, true);
        const ZTesker3::SThrowAnims anims = m_pHero->ChooseThrowAnims(c.throwLeft ? left : right);
        const std::string what = std::string(c.left ? c.left : "-") + " / " + (c.right ? c.right : "-");
        EXPECT_STREQ(anims.m_pTighten, c.tighten) << what;
        EXPECT_STREQ(anims.m_pStraight, c.straight) << what;
        EXPECT_EQ(anims.m_bFlag, c.flag) << what;
    }
}

TEST_F(TeskerThrowTest, AOneFrameTapThrowsWithNoStrengthAndTheItemDropsAtTheHand)
{
    kvntest::STestLevelControl<kvntest::SRecordingLevelControl> levelHolder;
    kvntest::SRecordingLevelControl& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    ZItem* bottle = Thing("Food_BottleChampagne_01");
    m_pHero->ForceRHandItem(bottle, true);
    const std::string name = bottle->GetName();
    float before[9], held[3];
    bottle->GetRootTM(before, held);
    ASSERT_TRUE(m_pHero->StartActionThrowItem(bottle));
    // Refused while the throw waits.
    EXPECT_FALSE(m_pHero->StartActionThrowItem(bottle));
    RunThrow();
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
    EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
    EXPECT_EQ(bottle->GetItemOwner(), nullptr);
    // Where the hand held it (the test skeleton's hand bone is the item's hold).
    float matrix[9], at[3], bone[9], hand[3];
    bottle->GetRootTM(matrix, at);
    if (!m_pHero->GetBoneMatPos(bone, hand, int(m_pHero->m_RightHand.m_lBoneId)))
        std::memcpy(hand, held, sizeof hand);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(at[k], hand[k], 1e-3) << k;
    EXPECT_EQ(m_pHud->m_iCrosshairType, 0);
    // Leaving the hands is a drop to the level; the release is the throw.
    EXPECT_EQ(level.Take(), (std::vector<std::string>{"TeskerDropItem(" + name + ")", "TeskerThrowItem(" + name + ")"}));
    m_Game.m_pLevelControl = nullptr;
}

// A thrower who walks in a moving group of his own lets the item go into the room it flies
// in, as a dropped item goes: it stays where it was released when his group walks on (joined
// to his group, a thrown item was carried along and, in a level, fell through the floor).
TEST_F(TeskerThrowTest, AThrownItemFliesInTheRoomNotInTheThrowersMovingGroup)
{
    auto* room = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Room", ZGROUP::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(room, nullptr);
    auto* walking = static_cast<ZGROUP*>(room->CreateGeom("Walking", ZGROUP::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(walking, nullptr);
    walking->m_pBaseGeom->SetControl(ZBaseGeom::kControlDynamic, 0);
    walking->AttachGeom(m_pHero, true);
    ASSERT_EQ(m_pHero->ParentGroup(), walking);
    ZItem* sausage = Thing("Food_Sausage_01");
    m_pHero->ForceRHandItem(sausage, true);
    ASSERT_TRUE(m_pHero->StartActionThrowItem(sausage));
    RunThrow();
    EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
    EXPECT_EQ(sausage->GetItemOwner(), nullptr);
    EXPECT_EQ(sausage->ParentGroup(), room);
    EXPECT_NE(sausage->FindEvent("QRigidBody"), nullptr) << "it flies as a rigid body";
    float before[3] = {0.0f, 0.0f, 0.0f};
    sausage->GetWorldPosition(before);
    const float away[3] = {500.0f, 0.0f, 300.0f};
    walking->SetPos(away);
    float after[3] = {0.0f, 0.0f, 0.0f};
    sausage->GetWorldPosition(after);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(after[k], before[k]) << k;
}

TEST_F(TeskerThrowTest, AKnifeFliesByItsThrowerAtTheFullReachWithoutAnAimedHit)
{
    auto* t = Template<ZTK3ItemTemplateWeapon>("CC_Knife_Kitchen_01", IH_ONEHANDED, ITEMSIZE_SMALL);
    t->m_eWeaponType = 8;
    ZItem* knife = t->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    m_pHero->ForceRHandItem(knife, true);
    ASSERT_TRUE(m_pHero->StartActionThrowItem(knife));
    RunThrow();
    auto* thrower = dynamic_cast<ZKnifeThrower*>(knife->FindEvent("KnifeThrower"));
    ASSERT_NE(thrower, nullptr);
    EXPECT_TRUE(thrower->m_bTargetSet);
    EXPECT_EQ(thrower->m_rOwner, m_pHero->GetRef());
    float matrix[9], at[3];
    knife->GetRootTM(matrix, at);
    float d2 = 0.0f;
    for (int k = 0; k < 3; ++k)
        d2 += (thrower->m_vTarget[k] - at[k]) * (thrower->m_vTarget[k] - at[k]);
    EXPECT_NEAR(d2, 490000.0f, 1.0f);
    EXPECT_EQ(knife->GetItemOwner(), nullptr);
}

// The issue's model of a throw: strength min(t / (length x 0.04), 0.9998779) after the input was
// held t seconds, speed (frame time x 30 + 0.125) x strength x 6.5 for a small item, and the rigid
// body's first step ten times the speed along the unit throw direction.
TEST_F(TeskerThrowTest, ATapThrowsWithNoStrengthAndAHeldThrowSendsTheBodyOffAtTheModelsSpeed)
{
    SAnimEntry tighten;
    tighten.m_iFrames = 31;
    SAnimEntry release;
    release.m_iFrames = 31;
    SAnimDatabase db;
    db.Build({tighten, release});
    const float frame = 34.0f / 1024.0f;
    const struct {
        int held;
        float strength;
    } cases[] = {
        {1, 0.0f},                                             // a one-frame tap: the start frame only
        {4, std::fmin(3 * frame / (30 * 0.04f), 0.9998779f)},  // three frames after the start
        {60, 0.9998779f},                                      // held past the whole wind-up
    };
    for (const auto& c : cases) {
        ZItem* bottle = Thing("Food_BottleChampagne_01");
        m_pHero->ForceRHandItem(bottle, true);
        SThrowNote note;
        auto* action = ZLnkAction::Create<SHeldThrow>(c.held, &note);
        ASSERT_NE(action, nullptr);
        action->m_pTightenAnim = db.At(0);
        action->m_pReleaseAnimStraight = db.At(1);
        ASSERT_TRUE(m_pHero->RunLnkAction(action));
        RunThrow(200);
        ASSERT_EQ(note.m_iReleases, 1) << c.held;
        EXPECT_EQ(m_pHero->GetRHandItem(), nullptr) << c.held;
        EXPECT_NEAR(note.m_fStrength, c.strength, 1e-4) << c.held;
        const float speed = (frame * 30.0f + 0.125f) * c.strength * 6.5f;
        EXPECT_NEAR(note.m_fSpeed, speed, 1e-4) << c.held;
        // The body moves by ten times the speed in one step, in the player's facing (no camera
        // here: the facing is the root's first row, reversed).
        ASSERT_GT(note.m_iParticles, 0) << c.held;
        EXPECT_TRUE(note.m_bSameStep) << "the body moves as a whole, " << c.held;
        float matrix[9], root[3];
        m_pHero->GetRootMatPos(matrix, root);
        const float n = std::sqrt(matrix[0] * matrix[0] + matrix[1] * matrix[1] + matrix[2] * matrix[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(note.m_vStep[k], -matrix[k] / n * speed * 10.0f, 1e-3) << c.held << " " << k;
    }
}

// The wind-up is posed at its progress and the release at min(t, 1), each as a fraction of its
// own animation: a short release after a long wind-up runs once through to its last frame.
TEST_F(TeskerThrowTest, TheReleaseAnimationIsPosedOverItsOwnLength)
{
    SAnimEntry tighten;
    tighten.m_iFrames = 31;
    SAnimEntry release;
    release.m_iFrames = 11;
    SAnimDatabase db;
    db.Build({tighten, release});
    ZItem* bottle = Thing("Food_BottleChampagne_01");
    m_pHero->ForceRHandItem(bottle, true);
    SThrowNote note;
    auto* action = ZLnkAction::Create<SHeldThrow>(3, &note);
    ASSERT_NE(action, nullptr);
    action->m_pTightenAnim = db.At(0);
    action->m_pReleaseAnimStraight = db.At(1);
    ASSERT_TRUE(m_pHero->RunLnkAction(action));
    // The wind-up pose of each held update, the release pose of each update after the let-go.
    std::vector<float> windUp, poses;
    int frames = 0;
    while (m_pHero->CheckActionQueueForId(ZTesker3::kActionThrowItem) && ++frames < 200) {
        m_pHero->ActionQueue()->Update();
        for (auto& layer : m_pHero->m_AnimModel.m_aLayers) {
            if (layer.header == db.At(0) && note.m_iReleases == 0)
                windUp.push_back(layer.Frame);
            if (layer.header == db.At(1) && note.m_iReleases > 0)
                poses.push_back(layer.Frame);
        }
        Step(34);
    }
    EXPECT_EQ(note.m_iReleases, 1);
    // Held for three updates: the wind-up stands at its progress of its 30 frames.
    ASSERT_EQ(windUp.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(windUp[k], k * (34.0f / 1024.0f) / (30 * 0.04f) * 30.0f, 1e-3) << k;
    // The throw lasts the wind-up's 30 frames (1.2 s, some 36 updates); the release's 10 frames
    // are spread over all of it and reached only at its end, not a third of the way in.
    ASSERT_GT(poses.size(), 30u);
    EXPECT_NEAR(*std::max_element(poses.begin(), poses.end()), 10.0f, 0.5f);
    int atEnd = 0;
    for (float f : poses)
        atEnd += f >= 10.0f - 1e-3f ? 1 : 0;
    EXPECT_LE(atEnd, 2) << "the last frame held for most of the throw";
    EXPECT_NEAR(poses[poses.size() / 2], 5.0f, 0.5f) << "half way through the throw";
}

}  // namespace
}  // namespace kvntest
