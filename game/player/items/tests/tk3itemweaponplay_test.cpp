// Weapons at work: the noise each shot makes by silencer kind, magazines and revolver bullets
// thrown out on the reload's events, the bone events, the bloody variant, the fibre-wire
// messages, the active animation kept across a saved game, an item's use animation and the
// clip pool throwing its members.
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/sharedcom.h"
#include "engine/scene/dupepool.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3clipparticlecontrol.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <string>
#include <vector>

namespace {

using kvntest::STestGeom;
using kvntest::TK3ItemTest;
using TW = ZTK3ItemTemplateWeapon;

// A pool that counts what it is asked to throw.
class SCountingPool : public ZTK3ClipParticleControl {
public:
    using ZTK3ClipParticleControl::ZTK3ClipParticleControl;
    KVN_GEOM_CLASS_IDENTITY()
    void SpawnClipAtMatPosSpeed(const float*, const float*, const float* direction, ZGEOM*, bool revolver) override
    {
        // The count adds up over calls until a test sets it back to zero, while the revolver flag
        // and direction keep only the last call's values. Nothing is passed on to the base class,
        // so no real pool members are needed.
        ++m_iThrown;
        m_bRevolver = revolver;
        std::copy(direction, direction + 3, m_vDirection);
    }
    int m_iThrown = 0;
    bool m_bRevolver = false;
    float m_vDirection[3] = {};
    static constexpr unsigned kClass = 0x1007E3;  // a group class number no other test uses
};

// Noise events of sounds, by kind.
class SNoiseSound : public kvntest::TestSynthSound {
public:
    // Keeps just the kind, in the order of arrival, and answers true without passing the event on.
    // Tests clear the list themselves before the call they want to measure.
    bool AddEvent(ZGEOM*, const float*, int kind, uint64_t, uint64_t, uint64_t) override
    {
        m_Kinds.push_back(kind);
        return true;
    }
    std::vector<int> m_Kinds;
};

}  // namespace

KVN_GEOM_CLASS_DEFINE(SCountingPool, SCountingPool::kClass, "ZTK3ClipParticleControl")

namespace {

// The value is never read; its initialiser registers the class. That has to happen before SetUp
// asks CreateGeom for a geom by kClass.
const bool s_bPool = ZRegisterGeomClass<SCountingPool>();

constexpr uint32_t kPrim = 9;

// Fixture for weapons with a bone body, a counting pool in place of the throwing one, and a sound
// module that records noise kinds. Weapon() builds what a test fires or reloads, and m_pPool and
// m_Sound show what came of it.
class TK3WeaponPlay : public kvntest::TK3ItemTestOn<kvntest::LinkTest> {
protected:
    void SetUp() override
    {
        TK3ItemTestOn::SetUp();
        kvntest::SBonedPrim& prim = m_pPrims->m_Prims[kPrim];
        const float at[3] = {};
        // The root is bone number 0 with id 0. The loop then gives each bone an id 20 above its
        // number: w_bone_clip is number 1 and id 21, w_bone_bullet_01 number 2 and id 22,
        // w_bone_shell number 8 and id 28. A number mistaken for an id therefore finds no bone.
        prim.Add(0, 0, "root", at);
        for (const char* name : {"w_bone_clip", "w_bone_bullet_01", "w_bone_bullet_02", "w_bone_bullet_03",
                                 "w_bone_bullet_04", "w_bone_bullet_05", "w_bone_bullet_06", "w_bone_shell"})
            prim.Add(0, uint8_t(prim.Count() + 20), name, at);
        m_pPool = static_cast<SCountingPool*>(m_pRoot->CreateGeom("Clips", SCountingPool::kClass, false));
        m_pSys->m_pSoundModule = &m_Sound;
    }
    void TearDown() override
    {
        // The system holds a plain pointer to a member of this fixture, so it is taken away before
        // the base tears the rest down.
        m_pSys->m_pSoundModule = nullptr;
        TK3ItemTestOn::TearDown();
    }
    // A weapon of a kind with a body of bones as its ground object and the counting pool.
    ZTK3ItemWeapon* Weapon(const char* kind, int silencer = TW::eNotSilent)
    {
        // The silencer kind and the pool are set on the template before its DoInit. The ground
        // object must exist, with its prim set and its ClassInit run, before PostClassInit, which
        // is where an item picks up its ground object.
        TW* t = Template<TW>(kind);
        t->m_eSilencerType = TW::ESilencerType(silencer);
        TW::SetClipParticle(*t, ZGEOMREF(m_pPool->GetRef()));
        t->DoInit();
        auto* weapon = Make<ZTK3ItemWeapon>(t);
        auto* ground = static_cast<kvntest::STestLink*>(weapon->CreateGeom("Ground", kvntest::STestLink::kClass, false));
        ground->m_pBaseGeom->SetPrim(kPrim);
        ground->ClassInit();
        weapon->PostClassInit();
        return weapon;
    }
    // Goes from name to bone number to bone id, because the bone modifier is asked by id. The
    // weapon must have a ground object with a bone modifier; neither is checked for null here.
    bool Hidden(ZTK3ItemWeapon* weapon, const char* bone)
    {
        ZLNKOBJ* ground = weapon->GetGround();
        return ground->m_pBoneModify->IsBoneHidden(ground->GetBoneId(ground->GetBoneNrFromName(bone)));
    }

    SNoiseSound m_Sound;
    SCountingPool* m_pPool = nullptr;
};

TEST_F(TK3WeaponPlay, ShotsMakeTheNoiseOfTheirSilencerAndTheQuietestMakeNone)
{
    // Expected noise kinds per silencer, for a fired round and for a trigger pull on an empty
    // weapon. With eSilentOver20 the shot gives 3 but the click still 2, so the click does not
    // simply repeat the shot's kind. An empty list means that no event at all may arrive.
    const struct {
        int silencer;
        std::vector<int> shot, click;
    } cases[] = {
        {TW::eSilentLowVelocityAmmo, {21}, {2}},
        {TW::eSilentUpTo20, {2}, {2}},
        {TW::eSilentOver20, {3}, {2}},
        {TW::eSilentWithNoEvent, {}, {}},
    };
    for (const auto& c : cases) {
        ZTK3ItemWeapon* weapon = Weapon("Gun_HKusp_Silenced_01", c.silencer);
        m_Sound.m_Kinds.clear();
        weapon->FireRound();
        EXPECT_EQ(m_Sound.m_Kinds, c.shot) << c.silencer;
        // Cleared again between the two calls, or the shot's noise would be counted with the
        // click's.
        m_Sound.m_Kinds.clear();
        weapon->EmptyFire();
        EXPECT_EQ(m_Sound.m_Kinds, c.click) << c.silencer;
    }
    // Unsilenced: noise 1; the reload sound makes noise 10.
    ZTK3ItemWeapon* loud = Weapon("Gun_Browning_01");
    m_Sound.m_Kinds.clear();
    loud->FireRound();
    // Stops the test before element 0 is read from an empty list. For the shot only the first
    // noise is compared, whereas the reload below must make exactly one.
    ASSERT_FALSE(m_Sound.m_Kinds.empty());
    EXPECT_EQ(m_Sound.m_Kinds[0], 1);
    m_Sound.m_Kinds.clear();
    loud->PlayReloadSound(0.5f);
    EXPECT_EQ(m_Sound.m_Kinds, std::vector<int>{10});
}

TEST_F(TK3WeaponPlay, TheEjectEventThrowsARevolversSixBulletsAndAPistolsMagazine)
{
    for (const char* kind : {"Gun_SixShooter_01", "Gun_Browning_01"}) {
        const bool revolver = std::string(kind) == "Gun_SixShooter_01";
        ZTK3ItemWeapon* weapon = Weapon(kind);
        EXPECT_EQ(weapon->m_bRevolver, revolver);
        // With the bones added in SetUp, number 2 is w_bone_bullet_01 and number 1 is w_bone_clip,
        // so a revolver uses its first bullet as its clip bone.
        EXPECT_EQ(weapon->m_lClipBoneNr, revolver ? 2 : 1) << "the bone number of its clip bone";
        // Both kinds share the fixture's pool, so without this the revolver's six would be added
        // to the pistol's one.
        m_pPool->m_iThrown = 0;
        // The two arrays run in parallel: code 11 at frame 4 hides, 13 at frame 8 ejects and 12 at
        // frame 12 shows again. The codes are not in number order; the frames decide what comes
        // first.
        const float frames[3] = {4, 8, 12};
        const int codes[3] = {11, 13, 12};
        weapon->InitializeMetaKeyEvents(frames, codes, 3);
        weapon->ProcessMetaKeyEvents(5.0f);  // the hide
        EXPECT_TRUE(Hidden(weapon, revolver ? "w_bone_bullet_01" : "w_bone_clip"));
        // The fourth bullet stands for the rest of the cylinder: a revolver hides it along with
        // its clip bone, while a pistol leaves it alone.
        EXPECT_EQ(Hidden(weapon, "w_bone_bullet_04"), revolver);
        EXPECT_EQ(m_pPool->m_iThrown, 0);
        // The time equals the event's frame exactly, so an event is due once its frame is reached,
        // not only when it has been passed.
        weapon->ProcessMetaKeyEvents(8.0f);  // the eject
        EXPECT_EQ(m_pPool->m_iThrown, revolver ? 6 : 1) << kind;
        EXPECT_EQ(m_pPool->m_bRevolver, revolver);
        weapon->ProcessMetaKeyEvents(20.0f);  // the show
        EXPECT_FALSE(Hidden(weapon, revolver ? "w_bone_bullet_01" : "w_bone_clip"));
        EXPECT_FALSE(Hidden(weapon, "w_bone_bullet_04"));
        // All three events have been used up, so none is left to run again on a later call.
        EXPECT_EQ(weapon->m_lPendingEvents, 0);
    }
}

TEST_F(TK3WeaponPlay, ABloodyVariantComesFromTheWeaponsGroupWhenItHasAGroundObject)
{
    ZGROUP* weapons = Group(m_pRoot, "Weapons");
    // The weapon finds the group through this scene value, which holds the group's ref as an int,
    // so it has to be set before a bloody variant is asked for.
    g_pEngineData->GetSceneCom()->SetVal("WeaponsGroup", int(weapons->GetRef()), eCOMTypeRef);
    auto* bloody = static_cast<TW*>(weapons->CreateGeom("cc_baseballbat_used_01", TW::kClass, false));
    bloody->DoInit();
    ZTK3ItemWeapon* bat = Weapon("CC_BaseballBat_01");
    EXPECT_EQ(bat->GetBloodyVersionOfWeapon(), nullptr) << "no ground object in the template";
    // The same call on the same bat succeeds after this, so the earlier null answer was not
    // remembered.
    bloody->CreateGeom("Ground", STestGeom::kClass, false);
    ZItem* item = bat->GetBloodyVersionOfWeapon();
    ASSERT_NE(item, nullptr);
    // The result is an item, so it is recognised by the template it was made from.
    EXPECT_EQ(item->GetItemTemplate(), bloody);
    EXPECT_EQ(Weapon("CC_Knife_Bowie_01")->GetBloodyVersionOfWeapon(), nullptr) << "no bloody kind";
}

TEST_F(TK3WeaponPlay, TheWireMessagesHideTheGroundObjectAndTheActiveAnimationSurvivesASave)
{
    ZTK3ItemWeapon* wire = Weapon("CC_FiberWire_01");
    ZGEOM* ground = wire->GetGround();
    EXPECT_EQ(wire->ClassCommand(ZTK3ItemWeapon::m_msgActivateWire.Id(), nullptr), 1);
    // Activating sets bit 0x2000 in the ground object's control word and deactivating clears it.
    // The command returns 1 in both cases.
    EXPECT_NE(ground->m_pBaseGeom->GetControl() & 0x2000u, 0u);
    EXPECT_EQ(wire->ClassCommand(ZTK3ItemWeapon::m_msgDeactivateWire.Id(), nullptr), 1);
    EXPECT_EQ(ground->m_pBaseGeom->GetControl() & 0x2000u, 0u);

    kvntest::SAnimDatabase db;
    kvntest::SAnimEntry reload;
    reload.m_iFrames = 20;
    db.Build({reload});
    Animation::ActiveAnimation* layer = wire->GetGround()->ActivateAnim(db.At(0), 0);
    ASSERT_NE(layer, nullptr);
    // The weapon remembers its animation by the layer's sequence id, not by pointer, and an id can
    // be written to a saved game.
    wire->m_lActiveAnimId = layer->SequenceId;
    const std::string saved = kvntest::Save(*wire);
    // Reset so that the layer found after loading can only come from the saved data.
    wire->m_lActiveAnimId = -1;
    kvntest::Load(saved, *wire);
    EXPECT_EQ(wire->GetActiveWeaponAnim(), layer);
    // An animation the body no longer plays is not taken back.
    wire->GetGround()->StopAnim(layer);
    wire->m_lActiveAnimId = -1;
    // The saved data still holds the old id, but no running layer has it any more, so loading must
    // leave -1 instead of an id that leads nowhere.
    kvntest::Load(saved, *wire);
    EXPECT_EQ(wire->m_lActiveAnimId, -1);
}

}  // namespace

namespace {

// Whether a geom's class calls include flag.
bool CallsOn(ZGEOM* geom, unsigned flag)
{
    // A geom without extra data has no event list and gives false. A ref in the list may also turn
    // into a null event, which is skipped.
    for (unsigned i = 0; geom->m_pExData && i < geom->m_pExData->m_EventList.Count(); ++i) {
        ZEventBase* e = ZEventBuffer::m_Instance->ConvEventRefToPtr(geom->m_pExData->m_EventList.GetValueNr(i));
        if (e && e->m_bClassCall && (e->m_lEventFlags & flag))
            return true;
    }
    return false;
}

TEST_F(TK3WeaponPlay, AnItemsGroundObjectWithoutAUseAnimationNeedsNoFrameCalls)
{
    auto* pen = Make<ZTK3Item>(Template<ZTK3ItemTemplate>("Item_Pen_01"));
    ASSERT_NE(pen, nullptr);
    auto* ground = static_cast<kvntest::STestLink*>(pen->CreateGeom("Ground", kvntest::STestLink::kClass, false));
    ground->m_pBaseGeom->SetPrim(kPrim);
    ground->ClassInit();
    // Switched on by hand and checked first, so that its absence after PostClassInit shows that
    // the call was really taken off, not that it was never there.
    ground->EnableClassCall(16);
    ASSERT_TRUE(CallsOn(ground, 16));
    pen->PostClassInit();
    EXPECT_EQ(pen->m_rGround.m_rRef, ground->GetRef());
    EXPECT_EQ(pen->m_pUseAnim, nullptr);
    EXPECT_FALSE(CallsOn(ground, 16));
    pen->UseItemActivateAnimation();  // nothing to play
    EXPECT_FALSE(ground->HasRunningAnim());
}

}  // namespace

namespace {

// A pool of two members (each with a turned part) from which a held weapon throws its clips.
class TK3ClipPool : public kvntest::TK3ItemTest {
protected:
    // Builds the template group first, then the pool that points to it. The weapon's template is
    // not given the pool, as the test calls the pool directly.
    void SetUp() override
    {
        TK3ItemTest::SetUp();
        ZGROUP* templ = Group(m_pRoot, "ClipTemplates");
        for (const char* name : {"Clip2", "Clip1"}) {
            auto* m = static_cast<ZAllocMany*>(templ->CreateGeom(name, ZAllocMany::m_OldClassInfo.m_lKey, false));
            m->m_bMember = true;
            ZGEOM* part = m->CreateGeom("Part", STestGeom::kClass, false);
            // The part starts a quarter turn about z and 5 units along x away from its member.
            // Throwing must undo both, which the test sees as position 0 and m[1] going from 1 to
            // 0.
            const float turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1}, at[3] = {5, 0, 0};
            part->m_pBaseGeom->SetMatPos(turned, at);
            m->ClassInit2();
        }
        m_pPool = static_cast<ZTK3ClipParticleControl*>(
            m_pRoot->CreateGeom("Clips", ZTK3ClipParticleControl::kClass, false));
        // Size and template ref are set before ClassInit2 and PostClassInit, after which the pool
        // has two free members.
        m_pPool->m_nPoolSize = 2;
        m_pPool->m_Template = templ->GetRef();
        m_pPool->ClassInit2();
        m_pPool->PostClassInit();
        auto* t = Template<ZTK3ItemTemplateWeapon>("Gun_Browning_01");
        t->DoInit();
        m_pWeapon = Make<ZTK3ItemWeapon>(t);
        m_pHolder = m_pRoot->CreateGeom("Holder", STestGeom::kClass, false);
    }
    ZTK3ClipParticleControl* m_pPool = nullptr;
    ZTK3ItemWeapon* m_pWeapon = nullptr;
    ZGEOM* m_pHolder = nullptr;
};

TEST_F(TK3ClipPool, AHeldWeaponThrowsPoolMembersAsRigidBodiesUntilThePoolIsOut)
{
    const float matrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, at[3] = {100, 50, -20}, along[3] = {1, 0, 0};
    // The weapon has no owner yet, so the call must return without using up a member.
    m_pPool->SpawnClipAtMatPosSpeed(matrix, at, along, m_pWeapon, false);
    EXPECT_EQ(m_pPool->m_nFreeCount, 2) << "nothing without a holder";
    m_pWeapon->m_rOwner = m_pHolder->GetRef();
    // Three throws from a pool of two: the third finds nothing free and must leave the count at 0,
    // not below. The second throw passes the revolver flag, and both members must still end up in
    // the same state.
    for (int i = 0; i < 3; ++i)
        m_pPool->SpawnClipAtMatPosSpeed(matrix, at, along, m_pWeapon, i == 1);
    EXPECT_EQ(m_pPool->m_nFreeCount, 0);
    for (int i = 0; i < 2; ++i) {
        ZAllocMany* thrown = m_pPool->m_ppPool[i];
        // A thrown member is no longer inactive, is marked dynamic and carries a rigid body event.
        EXPECT_EQ(thrown->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive, 0u) << i;
        EXPECT_NE(thrown->m_pBaseGeom->GetControl() & ZBaseGeom::kControlDynamic, 0u) << i;
        EXPECT_NE(thrown->FindEvent("QRigidBody"), nullptr) << i;
        float m[9], p[3];
        thrown->GetRootTM(m, p);
        EXPECT_FLOAT_EQ(p[0], 100.0f);
        EXPECT_FLOAT_EQ(p[1], 50.0f);
        ZGEOM* part = thrown->FindGeom("Part");
        ASSERT_NE(part, nullptr);
        // This is the part's position relative to its member, unlike the root position read above,
        // so it stays 0 wherever the member was thrown.
        part->GetMatPos(m, p);
        EXPECT_EQ(p[0], 0.0f) << "parts back at the member's origin";
        EXPECT_EQ(m[1], 0.0f);
    }
}

}  // namespace
