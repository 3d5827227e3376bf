// The kit's ShotActorScene: a script fires a bullet, as CorridorScene's is fired, at a game actor's
// head. Two whole-program runs of 200 deterministic frames report the same "actordamage" to the
// actor's script, make the same blood spurt at the head and end alike; in process the same shot
// reports 400 damage of kind 1 by the shooter, and the actor, killed as its script would kill it,
// ends with its ragdoll at rest and one blood pool, tried again while the ragdoll moved.
#include "engine/actors/humanboid.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/animmodel.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/actors/tests/ragdollkittest.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/tests/animtestsupport.h"
#include "engine/animphys/particlesystem.h"
#include "engine/animphys/ragdoll.h"
#include "engine/events/projectile.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/events/zprojectilebase.h"
#include "engine/objects/bloodmarks.h"
#include "engine/objects/itemweapon.h"
#include "engine/render/bonematrices.h"
#include "engine/render/geometrydecal.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "game/natives/item.h"
#include "game/natives/ztk3actorarms.h"
#include "engine/script/scriptmsgtrace.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "engine/objects/particleemitter.h"
#include "engine/objects/zboxprimwater.h"
#include "engine/objects/waterboxmanager.h"
#include "tests/support/kitplay.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& err, const char* pattern)
{
    std::vector<std::string> lines;
    const std::regex line(pattern);
    for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}

// The little-endian 32-bit word at a byte offset of a traced payload's hex.
uint32_t Word(const std::string& hex, size_t offset)
{
    uint32_t w = 0;
    for (int b = 3; b >= 0; --b)
        w = (w << 8) | uint32_t(std::stoul(hex.substr(2 * (offset + size_t(b)), 2), nullptr, 16));
    return w;
}

TEST(TK3ActorShotPlay, TwoRunsReportTheSameDamageAndEndAlike)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"shotactor", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"},
                {"SDL_LOGGING", "app=debug"},
                {"KELVANE_DUMP_OBJECTS", "1"},
                {"KELVANE_TRACE_SCRIPT_MESSAGES", "1"}};
    play.timeoutSeconds = 120;
    std::vector<std::string> dumps[2], damage[2];
    for (int run = 0; run < 2; ++run) {
        kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "ShotActorScene/ShotActorScene",
                                                          {"--deterministic", "--frames", "200"}, play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("engine run ended after 201 frames"), std::string::npos) << r.err;
        // The gunman's pistol hold and recoil are the scene's animations.
        EXPECT_EQ(r.err.find("animations rejected"), std::string::npos) << r.err;
        dumps[run] = kvntest::EndDump(r.err);
        damage[run] = Lines(r.err, "script message: frame \\d+ Victim actordamage [^\n]*");
        ASSERT_FALSE(dumps[run].empty()) << r.err;
        ASSERT_EQ(damage[run].size(), 1u) << r.err;
        // The head hit's spurt: a copy of the pool's member, moved under the victim's group to
        // the head bone (225 up, where the stand he starts in fits it to within its quantising),
        // its emitter with it.
        const std::string dump = r.err;
        const size_t group = dump.find("objects at end:     VictimGroup ZGROUP");
        ASSERT_NE(group, std::string::npos) << r.err;
        std::smatch spurt;
        const std::string rest = dump.substr(group);
        ASSERT_TRUE(std::regex_search(rest, spurt,
                                      std::regex("objects at end:       SpurtA ZAllocMany \\(([-0-9.e]+), ([-0-9.e]+), "
                                                 "([-0-9.e]+)\\) world [^\n]*\nobjects at end:         SpurtJet "
                                                 "ZParticleEmitter")))
            << r.err;
        const float head[3] = {0.0f, 225.0f, 0.0f};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(std::stof(spurt[k + 1].str()), head[k], 0.05f) << r.err;
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_EQ(damage[0], damage[1]);
    // The script form: the hit on the victim's near side at the aimed head height, along +x,
    // 400 damage (40 near range times the head's multiplier of 10), kind 1.
    std::smatch m;
    const std::string& line = damage[0][0];
    ASSERT_TRUE(std::regex_search(line, m, std::regex("actordamage (\\d+) bytes ([0-9a-f]+)$"))) << line;
    const std::string hex = m[2];
    float position[3], direction[3];
    for (int i = 0; i < 3; ++i) {
        const uint32_t p = Word(hex, size_t(4 * i)), d = Word(hex, size_t(12 + 4 * i));
        std::memcpy(&position[i], &p, 4);
        std::memcpy(&direction[i], &d, 4);
    }
    EXPECT_GT(position[0], 350.0f) << line;
    EXPECT_LT(position[0], 400.0f) << line;
    EXPECT_NEAR(position[1], 220.0f, 1.0f) << line;
    EXPECT_NEAR(position[2], 200.0f, 1.0f) << line;
    EXPECT_GT(direction[0], 0.9f) << line;
    EXPECT_EQ(Word(hex, 24), 400u) << line;
}

// Seen through the scene's camera "ShotCam": the frame before the hit (frame 28) and one after
// it show the low wall and the victim's drawn body, and only the one after shows the spurt's red
// drops at the victim and the splatter's mark drawn on the wall's upper part (shotactorcapture.py);
// both show the gunman's right arm raised with the weapon on his line to the victim
// (shotactorweapon.py, which turns down the kept captures of a hanging arm, of a box across the
// hand and of a black frame);
// two runs capture both frames byte for byte alike.
TEST(TK3ActorShotPlay, TheHeadShotsSpurtIsSeenThroughTheSceneCamera)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"shotactor", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SKitPlay play{{}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA"}, 240};
    std::string frames[2][2];
    for (int run = 0; run < 2; ++run) {
        const std::string captures = dir / (run ? "second" : "first");
        kvntest::SProcessResult r = kvntest::PlayKitScene(
            dir, dir / "pc", "ShotActorScene/ShotActorScene",
            {"--deterministic", "--frames", "44", "--width", "320", "--height", "240", "--capture-dir", captures,
             "--capture-every", "4"},
            play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(kvntest::ReadFile(captures + "/frame00024.png", &frames[run][0])) << r.err;
        ASSERT_TRUE(kvntest::ReadFile(captures + "/frame00044.png", &frames[run][1])) << r.err;
    }
    EXPECT_TRUE(frames[0][0] == frames[1][0] && frames[0][1] == frames[1][1]) << "the deterministic runs differ";
    const std::string first = dir / "first";
    const kvntest::SProcessResult check = kvntest::RunPython(
        {kvntest::FixturePath("shotactorcapture.py"), first + "/frame00024.png", first + "/frame00044.png"});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // The gunman, armed and aimed by his script at the start, holds "Sidearm" up at shoulder
    // height in both frames, his straight arm pointing from his right shoulder to the victim:
    // its box, along the arm beyond the hand, shows nearly end-on around the hand where the
    // camera's projection puts it.
    for (const char* frame : {"/frame00024.png", "/frame00044.png"}) {
        const kvntest::SProcessResult weapon =
            kvntest::RunPython({kvntest::FixturePath("shotactorweapon.py"), first + frame});
        EXPECT_EQ(weapon.exitCode, 0) << frame << " " << weapon.out << weapon.err;
    }
    // The check turns down frame 24 of a run whose fit left the gunman's arm hanging (the box at
    // his hip), of one whose box lay across his hand (long along the hand's x, a bent arm), and
    // a frame drawn before the scene (black).
    for (const char* kept :
         {"shotactorweapon/hanging.png", "shotactorweapon/across.png", "shotactorweapon/black.png"}) {
        const kvntest::SProcessResult weapon =
            kvntest::RunPython({kvntest::FixturePath("shotactorweapon.py"), kvntest::FixturePath(kept)});
        EXPECT_EQ(weapon.exitCode, 1) << kept << " " << weapon.out << weapon.err;
    }
}

class TK3ActorShot : public kvntest::RagdollKitSceneTest {
protected:
    void SetUp() override
    {
        ZTK3Actor::StaticReset();
        ASSERT_TRUE(OpenRagdollScene("shotactorscene.py'", "ShotActorScene", &m_Game));
        m_pVictim = Find<ZTK3Actor>("Street\\VictimGroup\\Victim");
        m_pBullet = Find<ZGEOM>("Street\\Bullet");
        m_pShooter = Find<ZGEOM>("Street\\Shooter");
        m_pSidearm = Find<ZItemWeapon>("Street\\Sidearm");
        ASSERT_TRUE(m_pVictim && m_pBullet && m_pShooter && m_pSidearm);
        ZProjectileBase::RefreshClassValues();
        ScriptTracingMessagesForTests(1);
        m_pCapture = new kvntest::ScriptLogCapture();
        Frame();
    }
    void TearDown() override
    {
        delete m_pCapture;
        m_pCapture = nullptr;
        ScriptTracingMessagesForTests(-1);
        RagdollKitSceneTest::TearDown();
        ZTK3Actor::StaticReset();
    }
    void Frame()
    {
        StepClock();
        m_Game.PreFrameUpdate();
        m_pVictim->ClassFrameUpdate();
    }
    // The script's shot: from the bullet's place towards the victim's root raised by 220.
    void Fire()
    {
        static ZMessageResolver s_msgActivateName("Activate");
        ZMessageResolver::GetResolvers()->ResolveAll();
        CProjectileActivate record;
        record.m_rShooter = m_pShooter->GetRef();
        record.m_rWeapon = m_pSidearm->GetRef();
        record.m_pWeaponTemplate = m_pSidearm->GetWeaponTemplate();
        record.m_fMuzzleVelocity = 30000.0f;
        record.m_fRange = 5000.0f;
        m_pVictim->GetRootPoint(record.m_vTarget);
        record.m_vTarget[1] += 220.0f;
        m_pBullet->SendCommand(s_msgActivateName.Id(), &record, m_pShooter);
    }

    ZTK3GameData m_Game;
    kvntest::ScriptLogCapture* m_pCapture = nullptr;
    ZTK3Actor* m_pVictim = nullptr;
    ZGEOM* m_pBullet = nullptr;
    ZGEOM* m_pShooter = nullptr;
    ZItemWeapon* m_pSidearm = nullptr;
};

// The head hit's splatter probes run against the scene's real collision: the level one passes
// over the low wall, the one 100 lower meets its face, the one straight down finds nothing
// within reach; one splatter is made, from the head along the lowered probe.
TEST_F(TK3ActorShot, TheHeadShotSplattersTheLowWallBetweenThem)
{
    auto* splatters = Find<ZBloodSplatters>("Street\\Splatters");
    ASSERT_TRUE(splatters);
    ZGeometryDecal decals;
    splatters->m_pDecals = &decals;
    Fire();
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    std::vector<const ZBloodSplatters::SBloodSplatterData*> made;
    for (const auto& d : splatters->m_aData)
        if (d.m_fSize > 0.0f)
            made.push_back(&d);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NEAR(made[0]->m_vStartPos[0], 400.0f, 1.0f);
    EXPECT_NEAR(made[0]->m_vStartPos[1], 225.0f, 1.0f);
    EXPECT_NEAR(made[0]->m_vDirAndLength[0], -350.0f, 1.0f);
    EXPECT_NEAR(made[0]->m_vDirAndLength[1], -100.0f, 1.0f);
    splatters->m_pDecals = nullptr;
}

// Hands every line cast on to the scene's collision, noting its start.
class SLineStartNote : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int type, const float* start, const float* dir, bool twoSided,
                     unsigned mask, bool staticRooms, bool dynamic) override
    {
        for (int i = 0; i < 3; ++i)
            m_vStart[i] = start[i];
        return m_pReal->CalcLineColi(hit, type, start, dir, twoSided, mask, staticRooms, dynamic);
    }
    ZCollisionBase* m_pReal = nullptr;
    float m_vStart[3] = {};
};

// The kit's armed gunman aims at the victim's pelvis against the scene's real collision: across
// the open lane beside the low wall the line meets the victim, behind the wall it meets the wall
// and reports it. An awake victim stands in the fire cone himself (every awake actor but the
// shooter counts), so the answer needs him out of it. Every time the cast starts behind the
// muzzle, back along the barrel's +x row (the barrel points along -x) by the muzzle's distance
// from the gunman's root at the muzzle's height.
TEST_F(TK3ActorShot, TheGunmansLineMeetsTheVictimAcrossTheFloorAndTheWallBehindIt)
{
    auto* gunman = Find<ZTK3Actor>("Street\\GunmanGroup\\Gunman");
    ZGEOM* group = Find<ZGEOM>("Street\\GunmanGroup");
    ZGEOM* wall = Find<ZGEOM>("Street\\BackWall");
    ZGEOM* pistol = Find<ZGEOM>("Street\\Pistol");
    ASSERT_TRUE(gunman && group && wall && pistol);
    gunman->SetWeaponTemplate(pistol->GetRef());
    const unsigned long weaponRef = gunman->CreateWeapon();
    auto* weapon = static_cast<ZItemWeapon*>(ZGEOM::RefToPtr(weaponRef));
    ASSERT_TRUE(weapon && weapon->IsA<ZItemWeapon>());
    gunman->AttachRHandItem(weaponRef);
    constexpr int kPelvis = 2;
    const float onBone[3] = {0.0f, 0.0f, 0.0f};
    gunman->SetAimTarget(m_pVictim->GetRef(), onBone, 0.0f, nullptr, kPelvis);
    SLineStartNote note;
    note.m_pReal = ZCollisionBase::s_pCollisionBase;
    struct SCase {
        float z;
        bool awake;
        bool answer;
        ZGEOM* reported;
    } cases[] = {{560.0f, true, false, nullptr}, {560.0f, false, true, nullptr}, {200.0f, false, false, wall}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.z) + (c.awake ? " awake" : " unconscious"));
        m_pVictim->m_ActorState = c.awake ? ZTK3Actor::ACTORSTATE_AWAKE : ZTK3Actor::ACTORSTATE_UNCONSCIOUS;
        float m[9], p[3];
        group->GetRootTM(m, p);
        const float at[3] = {-100.0f, 0.0f, c.z};
        group->SetRootTM(m, at);
        Frame();
        unsigned long hitRef = 0;
        float point[3] = {};
        ZCollisionBase::s_pCollisionBase = &note;
        const bool answer = gunman->IsAimingAtTarget(m_pVictim->GetRef(), 0.0f, &hitRef, point);
        ZCollisionBase::s_pCollisionBase = note.m_pReal;
        float aim[3] = {};
        gunman->GetAimTarget(aim);
        SCOPED_TRACE(testing::Message() << "start " << note.m_vStart[0] << " " << note.m_vStart[1] << " "
                                        << note.m_vStart[2] << " aim " << aim[0] << " " << aim[1] << " " << aim[2]);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(hitRef, c.reported ? c.reported->GetRef() : 0u);
        if (c.reported)
            EXPECT_NEAR(point[1], 125.0f, 10.0f) << "where the line crosses the wall";
        // The barrel in the world: the fire matrix turned by the weapon's root.
        float fireMat[9], firePos[3], rootMat[9], rootPos[3], world[9];
        weapon->GetFirePosition(fireMat, firePos);
        weapon->GetItemRootTM(rootMat, rootPos);
        mmmul(world, fireMat, rootMat);
        float muzzle[3];
        weapon->GetRootMuzzleExitPos(muzzle);
        float root[3];
        gunman->GetActorWorldPosition(root);
        const float back = std::hypot(muzzle[0] - root[0], muzzle[2] - root[2]);
        ASSERT_GT(back, 10.0f) << "the weapon is held away from the body's axis";
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(note.m_vStart[i], muzzle[i] + back * world[6 + i], 0.01f) << i;
    }
}

// The natives Kvtest_ArmedAim calls, as a behaviour script arms and aims a game actor: the
// scene's "Sidearm" becomes the gunman's weapon, his own, held in his right hand and shown, and he
// aims it at the victim's bone 4 within the time; an item owned by someone else stays where it is,
// and a target of 0 lowers the aim at once.
TEST_F(TK3ActorShot, TheScriptsNativesArmTheGunmanAndAimHimAtTheVictim)
{
    auto* gunman = Find<ZTK3Actor>("Street\\GunmanGroup\\Gunman");
    ASSERT_TRUE(gunman);
    const REF man = gunman->GetRef(), arm = m_pSidearm->GetRef(), victim = m_pVictim->GetRef();
    // Nobody owns the scene's item yet: no hand takes it.
    EXPECT_EQ(Item__Attachrhand(man, arm), 0);
    EXPECT_EQ(gunman->GetRHandItem(), nullptr);
    // Owned by the victim: still not the gunman's.
    EXPECT_EQ(Item__Setowner(victim, arm), 1);
    EXPECT_EQ(m_pSidearm->GetItemOwner(), m_pVictim);
    EXPECT_EQ(Item__Attachrhand(man, arm), 0);
    EXPECT_EQ(gunman->GetRHandItem(), nullptr);
    EXPECT_EQ(Item__Attachrhand(man, 0), 0);
    EXPECT_EQ(Item__Setowner(man, 0), 0);

    Ztk3Actor__Setweapon(man, arm);
    EXPECT_EQ(Ztk3Actor__Getweapon(man), arm);
    m_pSidearm->Hide(true);
    EXPECT_EQ(Item__Setowner(man, arm), 1);
    EXPECT_EQ(m_pSidearm->GetItemOwner(), gunman);
    EXPECT_EQ(Item__Attachrhand(man, arm), 1);
    EXPECT_EQ(gunman->GetRHandItem(), m_pSidearm);
    EXPECT_EQ(gunman->GetRHandWeapon(), m_pSidearm);
    EXPECT_FALSE(m_pSidearm->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden) << "shown";

    Ztk3Actor__Aimweaponatgeom(man, victim, 0.2f);
    EXPECT_TRUE(gunman->IsAiming());
    EXPECT_EQ(gunman->GetAimTarget(), victim);
    float aim[3] = {}, chest[3] = {};
    ASSERT_TRUE(gunman->GetAimTarget(aim));
    ZLNKWHANDS::CalcAimTarget(m_pVictim, chest, 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(aim[i], chest[i], 0.01f) << "bone 4 of the victim, no offset " << i;
    for (int frame = 0; frame < 10; ++frame) {
        Frame();
        gunman->ClassFrameUpdate();
    }
    EXPECT_TRUE(gunman->UpdateAimTarget()) << "in position after the aim time";
    Ztk3Actor__Aimweaponatgeom(man, 0, 0.2f);
    EXPECT_FALSE(gunman->UpdateAimTarget());
    // A REF that is no game actor changes nothing.
    Ztk3Actor__Aimweaponatgeom(m_pShooter->GetRef(), victim, 0.2f);
}

// The model-space place of a bone of the model's records: its parents' turns and places along
// its chain (bone 0 the body's own frame).
void ModelBonePos(const Animation::Model& model, const ZBoneQuat* bones, int bone, float* pos)
{
    std::vector<int> chain;
    for (int b = bone; b > 0 && b < model.m_nBones; b = model.m_pParents[b] < b ? model.m_pParents[b] : 0)
        chain.insert(chain.begin(), b);
    float rot[4] = {0, 0, 0, 1};
    pos[0] = pos[1] = pos[2] = 0.0f;
    for (int b : chain) {
        float t[3], next[4];
        qtran(t, rot, bones[b].m_Pos);
        for (int k = 0; k < 3; ++k)
            pos[k] += t[k];
        qmul(next, rot, bones[b].m_Quat);
        std::memcpy(rot, next, sizeof rot);
    }
}

// The world direction of the longest axis of the held "Sidearm"'s drawn box and the world place
// of its centre: the fitted bones chained into the body frame as the bone pass chains them, the
// right hand's bone, the item's attachment to it, the box's place under the item, the body's
// root.
void SidearmAxis(const Animation::Model& model, const std::vector<ZBoneQuat>& fitted, ZTK3Actor* gunman,
                 float* axis, float* centre)
{
    const int n = model.m_nBones;
    std::vector<ZBoneQuat> chained(fitted);
    auto* bones = reinterpret_cast<ZBone*>(chained.data());
    mreset(bones[0].m_Mat);
    bones[0].m_Pos[0] = bones[0].m_Pos[1] = bones[0].m_Pos[2] = 0.0f;
    std::vector<uint32_t> parents(size_t(n > 1 ? n - 1 : 1));
    for (int b = 1; b < n; ++b) {
        const int parent = model.m_pParents ? model.m_pParents[b] : 255;
        parents[size_t(b - 1)] = uint32_t(parent < b ? parent : 0) * uint32_t(sizeof(ZBone));
    }
    VU0ExecParentBoneMatsSafe(bones, parents.data(), n - 1);
    ZBoneModifyBase* modifier = gunman->m_pBoneModify;
    ASSERT_NE(modifier, nullptr);
    auto* item = ZGEOM::RefToPtr(gunman->GetRHand()->m_rItem);
    ASSERT_NE(item, nullptr) << "the right hand holds the sidearm";
    const ZBoneModifyBase::SAttachment* record = nullptr;
    for (int i = 0; i < modifier->m_iAttachments; ++i)
        if (modifier->m_aAttachments[i].m_rGeom == item->GetRef())
            record = &modifier->m_aAttachments[i];
    ASSERT_NE(record, nullptr) << "the sidearm is attached to a bone";
    float hand[9], handAt[3];
    ASSERT_TRUE(modifier->GetIKBoneMatPos(hand, handAt, gunman->GetBoneNrFromId(int(record->m_lBone)), gunman, bones));
    // The item in the body frame, then the box under it.
    float held[9], heldAt[3];
    mmmul(held, record->m_Mat, hand);
    vmmul(heldAt, record->m_Pos, hand);
    for (int k = 0; k < 3; ++k)
        heldAt[k] += handAt[k];
    ASSERT_TRUE(item->IsA<ZGROUP>());
    ZBaseGeom* first = static_cast<ZGROUP*>(item)->m_pFirstChild;
    ZGEOM* box = first ? first->m_pGeom : nullptr;
    ASSERT_NE(box, nullptr) << "the sidearm draws a box";
    float local[9], localAt[3], boxMat[9], boxAt[3];
    box->GetMatPos(local, localAt);
    mmmul(boxMat, local, held);
    vmmul(boxAt, localAt, held);
    for (int k = 0; k < 3; ++k)
        boxAt[k] += heldAt[k];
    // Into the world.
    float root[9], rootAt[3], world[9];
    gunman->GetRootTM(root, rootAt);
    mmmul(world, boxMat, root);
    float half[3], cen[3], cenBody[3];
    box->m_pBaseGeom->GetSize(half);
    box->m_pBaseGeom->GetCen(cen);
    const int longest = half[0] >= half[1] && half[0] >= half[2] ? 0 : (half[1] >= half[2] ? 1 : 2);
    float unit[3] = {0.0f, 0.0f, 0.0f};
    unit[longest] = 1.0f;
    vmmul(axis, unit, world);
    vmmul(cenBody, cen, boxMat);
    for (int k = 0; k < 3; ++k)
        cenBody[k] += boxAt[k];
    vmmul(centre, cenBody, root);
    for (int k = 0; k < 3; ++k)
        centre[k] += rootAt[k];
}

// The gunman turned 30 degrees off the victim to either side (the victim stays in front of him),
// armed and aimed by the natives his script calls: the state his aim layer plays, fitted to his
// body as the bone pass fits it, puts his right hand on the line from his right shoulder to the
// victim's aim point, his arm straight along it (the hold reaches beyond the kit arm), and the
// drawn sidearm in his hand along that line, reaching ahead of the hand (the box's long axis is
// the item's z, which the hand carries along its pointing arm). The same check tells the hold the
// aim does not turn (the layer keeping its right hand, Mode bit 24), which stays straight ahead
// of his body some 25 off that line, and the arm hanging before he first aims.
TEST_F(TK3ActorShot, TheGunmansFittedHandLiesOnHisLineToTheVictim)
{
    auto* gunman = Find<ZTK3Actor>("Street\\GunmanGroup\\Gunman");
    ZGEOM* group = Find<ZGEOM>("Street\\GunmanGroup");
    ASSERT_TRUE(gunman && group);
    // His hold and recoil, the scene's animations, under the template names his aim looks up.
    kvntest::TempDir dir;
    kvntest::MakeAnmFixture({"gunman", dir.path()});
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(dir / "gunman.anm"));
    kvntest::SAnimNames names;
    names.Install(gunman, {{"/FirstPerson/UB_1P_Hold_Taurus", 0}, {"/FirstPerson/UB_1P_Recoil_Taurus", 1}});
    gunman->CalcAnimRemapNames();
    ZTK3Actor::m_AnimHandles[0] = gunman->GetAnimVariationHandle("/FirstPerson/UB_1P_Hold_Taurus");
    ZTK3Actor::m_AnimHandles[1] = gunman->GetAnimVariationHandle("/FirstPerson/UB_1P_Recoil_Taurus");
    // Drawn: the model is set up over the body's bone block with his skeleton (and let go of
    // before the scene is).
    ZGeomDrawEntry* entry = m_Render.Draw()->OnGeomNotify(gunman->m_pBaseGeom);
    ASSERT_NE(entry, nullptr);
    struct SDrawn {
        ZOldDrawBase* m_pDraw;
        ZBaseGeom* m_pGeom;
        ZGeomDrawEntry* m_pEntry;
        ~SDrawn()
        {
            m_pDraw->RemoveBaseGeom(m_pGeom, true);
            m_pDraw->GeomLeave(m_pEntry);
            m_pDraw->Cleanup(0, int32_t(g_pSysInterface->m_lFrameCount) + 1);
        }
    } drawn{m_Render.Draw(), gunman->m_pBaseGeom, entry};
    Animation::Model& model = gunman->m_AnimModel;
    ASSERT_NE(model.m_pState, nullptr) << "the kit body has a human state";
    ASSERT_NE(model.m_pBasePose, nullptr);
    float facing[9], p[3];
    group->GetRootTM(facing, p);
    const struct {
        float m_fTurn;
        bool m_bAim, m_bKeepHand;
    } cases[] = {{0.5235988f, false, false}, {0.5235988f, true, false}, {-0.5235988f, true, false},
                 {0.5235988f, true, true}};
    for (const auto& c : cases) {
        const float turn = c.m_fTurn;
        SCOPED_TRACE(testing::Message() << "turn " << turn << (c.m_bAim ? " aiming" : " not aiming")
                                        << (c.m_bKeepHand ? ", the hand kept" : ""));
        // Every row of the group's matrix facing the victim turned about the up axis.
        float m[9];
        std::memcpy(m, facing, sizeof m);
        for (int r = 0; r < 3; ++r) {
            const float x = m[3 * r], z = m[3 * r + 2];
            m[3 * r] = x * std::cos(turn) + z * std::sin(turn);
            m[3 * r + 2] = -x * std::sin(turn) + z * std::cos(turn);
        }
        group->SetRootTM(m, p);
        const REF man = gunman->GetRef(), arm = m_pSidearm->GetRef(), victim = m_pVictim->GetRef();
        Ztk3Actor__Setweapon(man, arm);
        Item__Setowner(man, arm);
        Item__Attachrhand(man, arm);
        Ztk3Actor__Aimweaponatgeom(man, c.m_bAim ? victim : 0, 0.2f);
        std::vector<ZBoneQuat> bones;
        for (int frame = 0; frame < 12; ++frame) {
            Frame();
            gunman->ClassFrameUpdate();
            gunman->UpdateAimTarget();
            for (Animation::ActiveAnimation& layer : model.m_aLayers)
                if (c.m_bKeepHand && (layer.Mode & 7) && (layer.Mode & 0x800))
                    layer.Mode |= 0x1000000;
            // The bone pass's state steps: the base pose, the state played and eased, the fit.
            bones.assign(model.m_pBasePose, model.m_pBasePose + model.m_nBones);
            model.PrepareAnim();
            model.AnimateState(Animation::manager, 1.0f / 30.0f);
            model.StateFit(bones.data());
        }
        float aim[3] = {};
        ZLNKWHANDS::CalcAimTarget(m_pVictim, aim, 4);
        float shoulder[3], hand[3];
        ModelBonePos(model, bones.data(), model.BoneIndex(Animation::kBoneRightUpperArm), shoulder);
        ModelBonePos(model, bones.data(), model.BoneIndex(Animation::kBoneRightHand), hand);
        gunman->GetRootPoint(shoulder);
        gunman->GetRootPoint(hand);
        // Across the floor: along the line and to its side; in height: above or below the
        // line where the hand is (the hold keeps its hand a little above the shoulder, the
        // turn of the aim is about the up axis).
        const float line[2] = {aim[0] - shoulder[0], aim[2] - shoulder[2]};
        const float rel[2] = {hand[0] - shoulder[0], hand[2] - shoulder[2]};
        const float length = std::hypot(line[0], line[1]);
        const float along = (rel[0] * line[0] + rel[1] * line[1]) / length;
        const float aside = (rel[0] * line[1] - rel[1] * line[0]) / length;
        const float above = hand[1] - (shoulder[1] + (aim[1] - shoulder[1]) * along / length);
        SCOPED_TRACE(testing::Message() << "shoulder " << shoulder[0] << " " << shoulder[1] << " " << shoulder[2]
                                        << " hand " << hand[0] << " " << hand[1] << " " << hand[2] << " aim "
                                        << aim[0] << " " << aim[1] << " " << aim[2]);
        if (!c.m_bAim) {
            EXPECT_LT(along, 20.0f) << "the hanging hand";
            EXPECT_LT(above, -40.0f) << "the hanging hand";
        } else if (c.m_bKeepHand) {
            EXPECT_GT(std::fabs(aside), 15.0f) << "the hand straight ahead of the body";
        } else {
            EXPECT_GT(along, 40.0f) << "ahead of the shoulder towards the victim";
            EXPECT_LT(along, 70.0f);
            EXPECT_LT(std::fabs(aside), 8.0f) << "to the side of the shoulder's line to the victim";
            EXPECT_LT(std::fabs(above), 12.0f) << "above or below the shoulder's line to the victim";
            // The drawn "Sidearm" points where the hand aims: its box's longest axis lies along
            // the line from the shoulder to the victim, its far end ahead of the hand.
            float barrel[3], centre[3];
            SidearmAxis(model, bones, gunman, barrel, centre);
            float to[3] = {aim[0] - shoulder[0], aim[1] - shoulder[1], aim[2] - shoulder[2]};
            vnorm(to);
            SCOPED_TRACE(testing::Message() << "box axis " << barrel[0] << " " << barrel[1] << " " << barrel[2]
                                            << " centre " << centre[0] << " " << centre[1] << " " << centre[2]);
            const float cosine = barrel[0] * to[0] + barrel[1] * to[1] + barrel[2] * to[2];
            EXPECT_GT(std::fabs(cosine), std::cos(0.12f)) << "the box lies along the aim";
            const float ahead = (centre[0] - hand[0]) * to[0] + (centre[1] - hand[1]) * to[1] +
                                (centre[2] - hand[2]) * to[2];
            EXPECT_GT(ahead, 10.0f) << "the box reaches ahead of the hand";
            // And it is held in the hand: its centre lies on the line on from the hand, not
            // beside it (a box along the aim but off to one side passes the two checks above).
            float off[3];
            for (int k = 0; k < 3; ++k)
                off[k] = centre[k] - hand[k] - ahead * to[k];
            EXPECT_LT(vlen(off), 8.0f) << "the box's centre off the line on from the hand";
        }
    }
}

// A sound module that notes each pairing of a set entry with a material, answers the entry's own
// sound and keeps the refs of the sounds it starts.
class SBodySounds : public kvntest::TestSynthSound {
public:
    uint32_t GetMapping(uint32_t a, uint32_t b) const override
    {
        m_Pairs.push_back({a, b});
        return a;
    }
    uint32_t AddSound3d(ZGEOM* geom, int sound, const float* dir, const float* pos) override
    {
        const uint32_t ref = ZDllSound::AddSound3d(geom, sound, dir, pos);
        if (ref)
            m_Started.push_back(ref);
        return ref;
    }
    mutable std::vector<std::pair<uint32_t, uint32_t>> m_Pairs;
    std::vector<uint32_t> m_Started;
};

// The killed victim tumbles onto the floor: every contact slot that strikes it at more than 1
// unit a step plays entry 7 + slot of the body's second sound set, paired with the "SoundMaterial"
// of the ground it stood on (3, the description "Street"), in the victim's group, at most at full
// volume. Bagged, the body's sounds are heard only close by: near 50, far 256.00325 times the
// sound's volume byte (1 and 2 for a sound of volume 0), mix byte 10.
TEST_F(TK3ActorShot, ATumblingBodySoundsItsContactsAndABaggedOneOnlyNearBy)
{
    SBodySounds sound;
    m_System.m_pSoundModule = &sound;
    sound.Initialize();
    sound.PushScene("test");
    kvntest::TempDir dir;
    const kvntest::SKitBlock block = kvntest::MakeBlock(dir, {"body"});
    ASSERT_FALSE(block.data.empty());
    sound.InstallSounds(kvntest::CopyBlock(block.data), unsigned(block.data.size()));
    m_pVictim->m_pSecondSet = new ZSDOwner;
    m_pVictim->m_pSecondSet->m_lSet = block.at.at("bodyset");
    std::map<uint32_t, int> slotOfSound;
    for (int slot = 0; slot < 6; ++slot)
        slotOfSound[block.at.at("body_" + std::to_string(7 + slot))] = slot;

    m_pVictim->Die();
    ASSERT_TRUE(m_pVictim->RagdollActive());
    int plain = 0, loud = 0, muffled = 0, quiet = 0;
    for (int frame = 0; frame < 300 && m_pVictim->RagdollActive(); ++frame) {
        // Bagged once its first sounds were heard plain.
        const bool bagged = plain > 0;
        if (bagged)
            m_pVictim->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagBodyBagShown;
        sound.m_Pairs.clear();
        sound.m_Started.clear();
        Frame();
        for (const auto& pair : sound.m_Pairs) {
            EXPECT_TRUE(slotOfSound.count(pair.first)) << "an entry of 7 .. 12: " << pair.first;
            EXPECT_EQ(pair.second, 3u);
        }
        EXPECT_EQ(sound.m_Started.size(), sound.m_Pairs.size()) << frame;
        for (uint32_t ref : sound.m_Started) {
            ZSoundObject* object = sound.SRefToPtr(ref);
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->m_rParentGeom, m_pVictim->ParentGroup()->GetRef());
            EXPECT_GT(object->m_fVolume, 0.25f);
            EXPECT_LE(object->m_fVolume, 1.0f);
            if (!bagged) {
                EXPECT_NE(object->m_fMinDist, 50.0f);
                ++plain;
            } else if (object->m_cVolumePercent) {
                // The sound module's own far distance per near one (5.120065 per volume step)
                // over a near distance of 50: 256.00325 per step of the volume byte, whatever
                // fade distance the sound has (the kit's volume-100 sounds have rolloff 4, the
                // volume-40 ones none).
                EXPECT_EQ(object->m_fMinDist, 50.0f);
                if (object->m_cVolumePercent == 100) {
                    EXPECT_EQ(object->m_cRolloff, 4);
                    EXPECT_FLOAT_EQ(object->m_fMaxDist, 25600.325f);
                    ++loud;
                } else {
                    EXPECT_EQ(object->m_cVolumePercent, 40);
                    EXPECT_EQ(object->m_cRolloff, 0);
                    EXPECT_FLOAT_EQ(object->m_fMaxDist, 10240.13f);
                    ++muffled;
                }
                EXPECT_EQ(object->m_cMixLevel, 10);
            } else {
                // A sound of volume 0: near 1, far 2.
                EXPECT_EQ(object->m_fMinDist, 1.0f);
                EXPECT_EQ(object->m_fMaxDist, 2.0f);
                EXPECT_EQ(object->m_cMixLevel, 10);
                ++quiet;
            }
        }
    }
    EXPECT_GT(plain, 0);
    EXPECT_GT(loud, 0);
    EXPECT_GT(muffled, 0);
    RecordProperty("quiet", quiet);
    sound.PopScene();
    m_System.m_pSoundModule = nullptr;
}

// A body dropping into water from 150 up (a pond whose top is the floor): on the step it
// enters, when it is on screen after the run's tenth frame, the level's splash emitter is moved to
// it and started, and entry 7 of its second set plays against the "SoundMaterial" of the
// description "Water" (5) at full volume (its particle 5 falls faster than 1 a frame). Unseen, or
// in the first ten frames, the same fall does neither; the contact sounds stay the ground's.
struct SWaterFall {
    bool m_bSplashed = false;
    float m_vSplashAt[3] = {};
    std::vector<float> m_afWaterVolumes;
    int m_iGroundSounds = 0;
};

class TK3ActorWater : public TK3ActorShot {
protected:
    // `early`: every frame of the fall counts as one of the run's first ten.
    SWaterFall Fall(bool onScreen, bool early)
    {
        SWaterFall out;
        SBodySounds sound;
        m_System.m_pSoundModule = &sound;
        sound.Initialize();
        sound.PushScene("test");
        kvntest::TempDir dir;
        const kvntest::SKitBlock block = kvntest::MakeBlock(dir, {"body"});
        EXPECT_FALSE(block.data.empty());
        sound.InstallSounds(kvntest::CopyBlock(block.data), unsigned(block.data.size()));
        m_pVictim->m_pSecondSet = new ZSDOwner;
        m_pVictim->m_pSecondSet->m_lSet = block.at.at("bodyset");
        const uint32_t waterEntry = block.at.at("body_7");

        ZWaterBoxManagerSingleton manager;
        ConstrainedParticleSystem::m_pWaterBoxManager = &manager;
        auto* pond = static_cast<ZWaterBox*>(m_pDb->m_pRoot->CreateGeom("Pond", ZWaterBox::m_OldClassInfo.m_lKey, false));
        EXPECT_NE(pond, nullptr);
        const float centre[3] = {400.0f, -50.0f, 200.0f}, size[3] = {200.0f, 50.0f, 200.0f};
        pond->m_pBaseGeom->SetCen(centre);
        pond->m_pBaseGeom->SetSize(size);
        manager.Add(pond);
        auto* splash = Find<ZParticleEmitter>("Street\\WaterSplash");
        EXPECT_NE(splash, nullptr);
        kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
        ZTK3LevelControl& level = *levelHolder;
        level.m_rWaterSplashParticleSystem = splash->GetRef();
        m_Game.m_pLevelControl = &level;

        ZGEOM* group = m_pVictim->ParentGroup();
        float m[9], p[3];
        group->GetRootTM(m, p);
        p[1] += 150.0f;
        group->SetRootTM(m, p);
        if (onScreen)
            m_pVictim->m_pBaseGeom->SetControl(ZBaseGeom::kControlInView, 0);
        else
            m_pVictim->m_pBaseGeom->SetControl(0, ZBaseGeom::kControlInView);
        m_System.m_lFrameCount = 100;
        m_pVictim->Die();
        EXPECT_TRUE(m_pVictim->RagdollActive());
        for (int frame = 0; frame < 60 && m_pVictim->RagdollActive(); ++frame) {
            sound.m_Pairs.clear();
            sound.m_Started.clear();
            if (early)
                m_System.m_lFrameCount = 1;
            Frame();
            for (size_t k = 0; k < sound.m_Pairs.size(); ++k) {
                const auto& pair = sound.m_Pairs[k];
                if (pair.second == 3u) {
                    ++out.m_iGroundSounds;
                    continue;
                }
                EXPECT_EQ(pair.first, waterEntry);
                EXPECT_EQ(pair.second, 5u) << "the description Water's sound material";
                EXPECT_LT(k, sound.m_Started.size());
                if (ZSoundObject* object = k < sound.m_Started.size() ? sound.SRefToPtr(sound.m_Started[k]) : nullptr)
                    out.m_afWaterVolumes.push_back(object->m_fVolume);
            }
            if (!out.m_bSplashed && splash->Flag(ZParticleEmitter::kRunning)) {
                out.m_bSplashed = true;
                float turn[9];
                splash->GetRootTM(turn, out.m_vSplashAt);
            }
        }
        m_Game.m_pLevelControl = nullptr;
        ConstrainedParticleSystem::m_pWaterBoxManager = nullptr;
        sound.PopScene();
        m_System.m_pSoundModule = nullptr;
        return out;
    }
};

TEST_F(TK3ActorWater, ABodySeenFallingIntoWaterSplashesThereAndSoundsTheWater)
{
    auto* splash = Find<ZParticleEmitter>("Street\\WaterSplash");
    ASSERT_TRUE(splash && !splash->Flag(ZParticleEmitter::kRunning)) << "idle until the fall";
    const SWaterFall seen = Fall(true, false);
    EXPECT_TRUE(seen.m_bSplashed);
    float root[3] = {0.0f, 0.0f, 0.0f}; // (GetRootPoint carries a local point to the root)
    m_pVictim->GetRootPoint(root);
    EXPECT_NEAR(seen.m_vSplashAt[0], root[0], 60.0f);
    EXPECT_NEAR(seen.m_vSplashAt[2], root[2], 60.0f);
    EXPECT_LT(seen.m_vSplashAt[1], 150.0f) << "where the body entered, not where the emitter was";
    ASSERT_EQ(seen.m_afWaterVolumes.size(), 1u) << "once, on the step it entered";
    EXPECT_FLOAT_EQ(seen.m_afWaterVolumes[0], 1.0f);
}

TEST_F(TK3ActorWater, AnUnseenFallIntoWaterMakesNoSplash)
{
    const SWaterFall fall = Fall(false, false);
    EXPECT_FALSE(fall.m_bSplashed);
    EXPECT_TRUE(fall.m_afWaterVolumes.empty());
    EXPECT_GT(fall.m_iGroundSounds, 0) << "the body still strikes the floor";
}

TEST_F(TK3ActorWater, AFallIntoWaterInTheFirstTenFramesMakesNoSplash)
{
    const SWaterFall fall = Fall(true, true);
    EXPECT_FALSE(fall.m_bSplashed);
    EXPECT_TRUE(fall.m_afWaterVolumes.empty());
}

TEST_F(TK3ActorShot, TheShotActorKilledRestsWithOnePool)
{
    auto* pools = Find<ZBloodStains>("Street\\Pools");
    ZGEOM* drop = Find<ZGEOM>("Street\\PoolDrop");
    ASSERT_TRUE(pools && drop);
    drop->m_pBaseGeom->m_lPrim = 77;
    ZGeometryDecal decals;
    pools->m_pDecals = &decals;
    const auto poolCount = [pools] {
        int n = 0;
        for (const auto& d : pools->m_aData)
            n += d.m_fSize > 0.0f;
        return n;
    };
    kvntest::TracedScriptMessages(*m_pCapture);
    Fire();
    for (int frame = 0; frame < 10 && m_pVictim->m_fHitForce == 0.0f; ++frame)
        Frame();
    std::vector<std::string> damage;
    for (const std::string& line : kvntest::TracedScriptMessages(*m_pCapture))
        if (line.rfind("Victim actordamage ", 0) == 0)
            damage.push_back(line);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_TRUE(m_pVictim->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagBloodTrail) << "a shot of more than 0.1 damage";
    EXPECT_GT(m_pVictim->m_vHitDir[0], 0.9f);

    // The script kills it.
    m_pVictim->Die();
    ASSERT_TRUE(m_pVictim->RagdollActive());
    int retried = 0, rested = -1;
    for (int frame = 0; frame < 1500 && rested < 0; ++frame) {
        Frame();
        if (m_pVictim->RagdollActive()) {
            EXPECT_EQ(poolCount(), 0) << frame;
            EXPECT_FALSE(m_pVictim->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagNoBloodPool) << frame;
            ++retried;
        } else {
            rested = frame;
        }
    }
    ASSERT_GE(rested, 0) << "the ragdoll comes to rest";
    EXPECT_GE(retried, 10);
    EXPECT_FALSE(m_pVictim->m_pBoneModify->IsRagdollMoving());
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(poolCount(), 1);
    EXPECT_EQ(decals.MarksInUse(), 1u);
    pools->m_pDecals = nullptr;
}

// The engine's own line test over a chosen few geoms (the victim's bone volumes, a rail's box),
// with something solid just below the hip for the static test.
class SFewGeomsCast : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int type, const float* start, const float* dir, bool twoSided,
                     unsigned mask, bool, bool dynamic) override
    {
        if (!dynamic) {
            hit.m_fFraction = 0.5f;
            hit.m_pRecord = m_apGeoms[1];
            return 1;
        }
        hit.m_fFraction = 1.0f;
        hit.m_pRecord = nullptr;
        int result = 0;
        for (ZBaseGeom* geom : m_apGeoms)
            if (geom)
                result |= CalcColiLort(hit, geom, type, start, dir, mask, twoSided, nullptr);
        if (!result || !hit.m_pRecord)
            return 0;
        hit.m_pRecord->GetRootPoint(hit.m_vHit);
        return 1;
    }
    ZBaseGeom* m_apGeoms[2] = {};
};

// A rail half a hip's size below the hip, inside the hip's own volume: the line from the feet
// meets the rail, not the actor's body, and the actor moves back so the hip stands clear of it.
TEST_F(TK3ActorShot, TheHipComesOffARailInsideItsOwnVolume)
{
    ZGEOM* rail = Find<ZGEOM>("Street\\GuardRail_01");
    ASSERT_NE(rail, nullptr);
    const int hip = m_pVictim->GetBoneNrFromId(3);
    ASSERT_GE(hip, 0);
    float mat[9], hipAt[3], feet[3];
    ASSERT_TRUE(m_pVictim->GetIKBoneMatPos(hip, mat, hipAt));
    m_pVictim->GetRootMatPos(mat, hipAt);
    m_pVictim->GetActorWorldPosition(feet);
    const float* half = m_pVictim->GetBoneSize(hip);
    ASSERT_NE(half, nullptr);
    const float r = std::max({half[0], half[1], half[2], 10.0f});
    ZBaseGeom* railGeom = rail->m_pBaseGeom;
    railGeom->m_lPrim = 1;
    railGeom->m_lControl |= 0x2;
    // A thin bar across the feet-to-hip line, 0.5 r below the hip.
    float railAt[3];
    for (int i = 0; i < 3; ++i)
        railAt[i] = feet[i] + (hipAt[i] - feet[i]) * (1.0f - 0.5f * r / vdist(hipAt, feet));
    const float railHalf[3] = {40.0f, 0.1f * r, 40.0f};
    for (int i = 0; i < 3; ++i) {
        railGeom->m_Cen[i] = railAt[i];
        railGeom->m_Size[i] = railHalf[i];
    }
    ZCollisionBase* scene = ZCollisionBase::s_pCollisionBase;
    {
        SFewGeomsCast cast;
        cast.m_apGeoms[0] = m_pVictim->m_pBaseGeom;
        cast.m_apGeoms[1] = railGeom;
        ZCollisionBase::s_pCollisionBase = &cast;
        // The victim's body lies on the line.
        SExtendedImpactInfo body;
        const float up[3] = {hipAt[0] - feet[0], hipAt[1] - feet[1], hipAt[2] - feet[2]};
        cast.m_apGeoms[1] = nullptr;
        ASSERT_TRUE(cast.CalcLineColi(body, ZCollisionBase::kAnyTreeType, feet, up, false, 0xff, true, true));
        ASSERT_EQ(body.m_pRecord, m_pVictim->m_pBaseGeom);
        cast.m_apGeoms[1] = railGeom;
        m_pVictim->MoveHipOutOfGeometry();
        ZCollisionBase::s_pCollisionBase = scene;
    }
    railGeom->m_lPrim = 0;
    float at[3];
    m_pVictim->GetActorWorldPosition(at);
    // The line meets the rail's underside; the hip goes there, 0.05 short along the line.
    const float bottom = railAt[1] - railHalf[1];
    const float t = (bottom - feet[1]) / (hipAt[1] - feet[1]);
    const float length = vdist(hipAt, feet);
    for (int i = 0; i < 3; ++i) {
        const float d = (hipAt[i] - feet[i]) / length;
        const float wanted = feet[i] + (hipAt[i] - feet[i]) * t - 0.05f * d - hipAt[i];
        EXPECT_NEAR(at[i] - feet[i], wanted, 0.01f) << i;
    }
    EXPECT_LT(at[1], feet[1] - 0.5f * r);
    EXPECT_EQ(m_pVictim->m_pBaseGeom->m_lControl & 0x2, 0x2u) << "the body's collision bits come back";
}

// "AlwaysUseDieAnims": the killed victim plays its death on the spot though its ragdoll, made
// with the scene, could take the body; without the option the same death goes limp.
TEST_F(TK3ActorShot, AlwaysUseDieAnimsPlaysTheDeathBesideItsRagdoll)
{
    kvntest::SAnimDatabase db;
    db.Build({{20}, {20}, {20}});
    kvntest::SAnimNames names;
    names.Install(m_pVictim, {{"/Die/Die_OnSpot", 0}, {"/Die/Forward", 1}, {"/Die/Backward", 2}});
    m_pVictim->CalcAnimRemapNames();
    m_System.SetOption("AlwaysUseDieAnims", "1");
    m_pVictim->Die();
    m_System.RemoveOption("AlwaysUseDieAnims");
    ASSERT_NE(m_pVictim->m_pDieAnim, nullptr);
    EXPECT_EQ(m_pVictim->m_pDieAnim->header, db.At(0));
    EXPECT_FALSE(m_pVictim->RagdollActive());
    // The ragdoll was there to be had.
    EXPECT_TRUE(m_pVictim->ActivateRagdoll(true, true, false));
    EXPECT_TRUE(m_pVictim->RagdollActive());
}

// The shot victim dies forward or backward by the stored hit only while its body actually
// moves: a boid told to keep a speed while its body stands still dies on the spot.
TEST_F(TK3ActorShot, TheDeathFallsForwardOrBackwardOnlyWhileTheBodyMoves)
{
    ZHumanBoid* boid = m_pVictim->m_pBoid;
    ASSERT_NE(boid, nullptr);
    kvntest::SAnimDatabase db;
    db.Build({{20}, {20}, {20}});
    kvntest::SAnimNames names;
    names.Install(m_pVictim, {{"/Die/Die_OnSpot", 0}, {"/Die/Forward", 1}, {"/Die/Backward", 2}});
    m_pVictim->CalcAnimRemapNames();
    ZTK3Actor::m_pDieForward = m_pVictim->GetAnimVariationHandle("/Die/Forward");
    ZTK3Actor::m_pDieBackward = m_pVictim->GetAnimVariationHandle("/Die/Backward");
    Fire();
    for (int frame = 0; frame < 10 && m_pVictim->m_fHitForce == 0.0f; ++frame)
        Frame();
    ASSERT_GT(m_pVictim->m_vHitDir[0], 0.9f);
    m_System.SetOption("AlwaysUseDieAnims", "1");
    const auto death = [this](float wanted, float actual) -> Animation::Header* {
        m_pVictim->m_pBoid->m_fSpeed = wanted;
        m_pVictim->m_pBoid->m_ActualSpeed = actual;
        m_pVictim->m_pDieAnim = nullptr;
        m_pVictim->ActivateRagdollOrAnim();
        return m_pVictim->m_pDieAnim ? m_pVictim->m_pDieAnim->header : nullptr;
    };
    EXPECT_EQ(death(100.0f, 0.0f), db.At(0)) << "told to walk, standing still";
    EXPECT_EQ(death(0.0f, 0.0f), db.At(0));
    // Hit along the pelvis' row (turned from the body's frame into the world): forward;
    // against it: backward.
    const int pelvis = m_pVictim->GetBoneNrFromId(2);
    float pelvisMat[9], pelvisPos[3], rootMat[9], rootPos[3], along[3];
    ASSERT_TRUE(m_pVictim->GetIKBoneMatPos(pelvis, pelvisMat, pelvisPos));
    m_pVictim->GetRootTM(rootMat, rootPos);
    // The body frame's rows are the root matrix's (stored z, y, x): the world direction is their
    // sum weighted by the x, y, z parts of the pelvis row the choice reads (its first stored one).
    for (int k = 0; k < 3; ++k)
        along[k] = pelvisMat[0] * rootMat[6 + k] + pelvisMat[1] * rootMat[3 + k] + pelvisMat[2] * rootMat[k];
    for (int i = 0; i < 3; ++i)
        m_pVictim->m_vHitDir[i] = along[i];
    EXPECT_EQ(death(100.0f, 100.0f), db.At(1));
    EXPECT_EQ(death(0.0f, 100.0f), db.At(1)) << "moving though told to stop";
    for (int i = 0; i < 3; ++i)
        m_pVictim->m_vHitDir[i] = -along[i];
    EXPECT_EQ(death(100.0f, 100.0f), db.At(2));
    m_System.RemoveOption("AlwaysUseDieAnims");
    ZTK3Actor::m_pDieForward = ZAnimVariationHandle();
    ZTK3Actor::m_pDieBackward = ZAnimVariationHandle();
}

// An actor whose upper body alone goes limp keeps the pinned particles 8, 9, 12, 13, 14 and 15
// where they were while the others fall.
TEST_F(TK3ActorShot, AnUpperBodyRagdollKeepsItsPinnedParticles)
{
    m_pVictim->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagUBRagdoll;
    m_pVictim->Die();
    ASSERT_TRUE(m_pVictim->RagdollActive());
    ZBoneModifyBase* bones = m_pVictim->m_pBoneModify;
    ASSERT_NE(bones, nullptr);
    float pinned[6][3], free[3];
    const int pins[6] = {8, 9, 12, 13, 14, 15};
    for (int k = 0; k < 6; ++k)
        ASSERT_TRUE(bones->GetParticlePos(pinned[k], pins[k])) << pins[k];
    ASSERT_TRUE(bones->GetParticlePos(free, 1));
    for (int i = 0; i < 20; ++i)
        Frame();
    float worst = 0.0f;
    for (int k = 0; k < 6; ++k) {
        float at[3];
        ASSERT_TRUE(bones->GetParticlePos(at, pins[k]));
        worst = std::max(worst, vdist(at, pinned[k]));
    }
    float moved[3];
    ASSERT_TRUE(bones->GetParticlePos(moved, 1));
    // Unpinned, these particles fall some 90 units in the same frames; pinned they give a little
    // to the constraints of the falling body.
    EXPECT_LT(worst, 5.0f);
    EXPECT_GT(vdist(moved, free), 10.0f * worst) << "the upper body falls";

    // Its five special constraints are set anew: particles and value read back from the ragdoll.
    ASSERT_NE(bones->m_pRagdoll, nullptr);
    const ConstrainedParticleSystem* system = bones->m_pRagdoll->GetParticleSystem();
    ASSERT_NE(system, nullptr);
    struct SJoin {
        int index, a, b;
        float value;
    } joins[] = {{0, 2, 8, 0.0f}, {1, 3, 9, 0.0f}, {9, 2, 15, 90.0f}, {11, 3, 14, 90.0f}, {12, 3, 15, 30.0f}};
    for (const SJoin& j : joins) {
        SCOPED_TRACE(j.index);
        ASSERT_LT(j.index, system->m_iNumSpecialConstraints);
        const ParticleConstraint& c = system->specialConstraints[j.index];
        EXPECT_EQ(c.m_pA, &system->particles[j.a]);
        EXPECT_EQ(c.m_pB, &system->particles[j.b]);
        EXPECT_EQ(c.m_fDist, j.value);
    }
}

}  // namespace
