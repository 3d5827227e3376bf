// Weapons, ammunition and containers on a small test scene: the template's unit conversions and
// tables (operation cycle, recoil, damage and impact), the trigger cycle by operation under a set
// clock, the slide's frames, the shot budget of non-player weapons, scoped player shots, the
// projectile ring and its saved record, container capacity and placement, and the weapon test
// rig.
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/poolallocreftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/events/action.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/particlecontroller.h"
#include "engine/objects/weapontest.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/textres.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3camera.h"
#include "host/input/tests/actiontestsupport.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace kvntest;

namespace weapontest {

// A slide that notes the animation frames it is told (command id, frame).
class SWeaponSlide : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007DE;  // a class number no other test uses
    // Notes the two commands a weapon sends its slide, when they carry a frame number, and answers
    // 0 to everything. The base class is not called, so no animation runs in the tests.
    int ClassCommand(unsigned short id, void* data) override
    {
        if ((id == 2058 || id == 2059) && data)
            Frames().push_back({id, *static_cast<int32_t*>(data)});
        return 0;
    }
    // One list for all slides, because the slide a weapon moves is a copy made from the template,
    // which the test never holds. It outlives each test, so a test clears it before it starts to
    // record.
    static std::vector<std::pair<int, int32_t>>& Frames()
    {
        static std::vector<std::pair<int, int32_t>> s_Frames;
        return s_Frames;
    }
};

// A particle controller that notes the particle ids it is asked to create.
class SParticleRecorder : public ZParticleController {
public:
    using ZParticleController::ZParticleController;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007D9;  // a class number no other test uses
    // Takes the place of real particle creation: the id is noted, position, direction and time are
    // ignored, and no particle is made.
    void CreateParticle(uint32_t index, const float*, const float*, TIMETYPE) override { m_Created.push_back(index); }
    std::vector<uint32_t> m_Created;
};

}  // namespace weapontest

KVN_GEOM_CLASS_DEFINE(weapontest::SWeaponSlide, weapontest::SWeaponSlide::kClass, "ZSTDOBJ")
KVN_GEOM_CLASS_DEFINE(weapontest::SParticleRecorder, weapontest::SParticleRecorder::kClass, "ZParticleController")

namespace weapontest {

// The two constants exist for their initialisers: both classes are registered before the first
// test runs, so that CreateGeom can make them from their class numbers.
const bool s_bSlideRegistered = ZRegisterGeomClass<SWeaponSlide>();
const bool s_bRecorderRegistered = ZRegisterGeomClass<SParticleRecorder>();

// The fixture for weapon tests. Time stands still unless SetTime or Step is called, and weapons do
// nothing between the updates a test gives them, so each shot can be tied to one frame. The
// helpers build the chain in the order it needs: ammunition, then a weapon template that refers to
// it, then an item made from the template.
class Weapons : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        // These are globals that outlive a test, so each test starts with them at zero.
        g_iInfClip = 0;
        g_lBlockFire = 0;
        // The frame counter matters as well as the clock, since the shot budget of non-player
        // weapons is counted per frame.
        m_pSys->m_lFrameCount = 100;
        SetTime(10.0f);
    }
    void TearDown() override
    {
        // The scene goes first, while the resolved messages and the base fixture are still there
        // for its objects. The item globals follow at the very end, when no item is left.
        DeleteScene();
        ZMessageResolver::GetResolvers()->ClearAll();
        GeomTest::TearDown();
        ZItem::NukeIt();
        // The trigger test leaves this at 1. Any later test would then read 999 from every
        // magazine.
        g_iInfClip = 0;
    }
    void SetTime(float seconds)
    {
        // The old time must be saved before it is overwritten, or both would be equal and the
        // frame would seem to have no length.
        m_pSys->m_PrevFrameTime = m_pSys->m_FrameTime;
        // Times are rounded to whole ticks of 1/1024 s: 10 s are 10240 ticks, and 10.09 s become
        // 10332.
        m_pSys->m_FrameTime = TIMETYPE(static_cast<int32_t>(std::lround(seconds * 1024.0f)));
    }
    // One engine frame `dt` seconds later.
    void Step(float dt)
    {
        // A new frame number comes with every step, however short, and with it a fresh shot
        // budget.
        ++m_pSys->m_lFrameCount;
        SetTime(static_cast<float>(m_pSys->m_FrameTime.secs) / 1024.0f + dt);
    }
    // A container item "Crate" made from its hidden template, its place and retrieve actions set up.
    ZItemContainer* Crate()
    {
        auto* crateT = static_cast<ZItemTemplateContainer*>(
            m_pRoot->CreateGeom("Crate", ZItemTemplateContainer::m_OldClassInfo.m_lKey, false));
        // A template is only a pattern to make items from, so it is taken out of the active scene,
        // as the other templates here are.
        crateT->m_pBaseGeom->MakeInactive();
        auto* crate = static_cast<ZItemContainer*>(crateT->CreateItem(m_pRoot, 'ITEM', false, false));
        // CreateItem may give null. The actions are then skipped and null goes back to the test,
        // which asserts on it.
        if (crate)
            crate->InitItemContainerAction();
        return crate;
    }
    ZItemTemplateAmmo* Ammo(int perMagazine)
    {
        auto* ammo = static_cast<ZItemTemplateAmmo*>(
            m_pRoot->CreateGeom("Rounds", ZItemTemplateAmmo::m_OldClassInfo.m_lKey, false));
        ammo->m_pBaseGeom->MakeInactive();
        ammo->m_lProjectilesPerMagazine = perMagazine;
        // Two different damages let a test tell the near end from the far one: at half way the
        // result is (40 + 10) / 2 = 25.
        ammo->m_fNearDamage = 40.0f;
        ammo->m_fFarDamage = 10.0f;
        return ammo;
    }
    // A template in scene units: shots per minute, velocity and ranges in hundreds.
    ZItemTemplateWeapon* Weapon(const char* name, unsigned operations, float rate, ZItemTemplateAmmo* ammo)
    {
        auto* w = static_cast<ZItemTemplateWeapon*>(
            m_pRoot->CreateGeom(name, ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
        w->m_pBaseGeom->MakeInactive();
        w->m_WeaponOperations.m_lBits = operations;
        // Despite its name the field holds shots per minute at this point. ClassInit turns it into
        // seconds between shots: 60 / 600 = 0.1.
        w->m_fTimeBetweenShot = rate;
        w->m_fMuzzleVelocity = 300.0f;
        w->m_fNearRange = 20.0f;
        w->m_fFarRange = 80.0f;
        w->m_bCanFireProjectiles = true;
        // With null ammunition the list stays empty, which is enough for tests that only read the
        // template's tables.
        if (ammo)
            w->m_AmmoTemplates.Add(ammo->GetRef());
        // Must come last, because it converts the values set above. What a test writes into the
        // template afterwards is in converted units already.
        w->ClassInit();
        return w;
    }
    ZItemWeapon* Make(ZItemTemplateWeapon* t, ZGEOM* owner)
    {
        // The owner is written straight into the field, so nothing that SetItemOwner does along
        // with a change of owner happens. With a null owner the item belongs to nobody.
        auto* item = static_cast<ZItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
        if (item && owner)
            item->m_rOwner = owner->GetRef();
        return item;
    }
    // A plain test geom is not a player, so a weapon it owns falls under the shared shot budget.
    ZGEOM* Owner(const char* name) { return m_pRoot->CreateGeom(name, STestGeom::kClass, false); }
    // Ammunition whose ring holds `ring` copies of a bullet.
    ZItemTemplateAmmo* RingAmmo(int perMagazine, uint32_t ring)
    {
        ZItemTemplateAmmo* ammo = Ammo(perMagazine);
        // Projectile and ring size have to be set before PostClassInit, which makes the copies
        // from them.
        ammo->m_rProjectile = m_pRoot->CreateGeom("Bullet", STestGeom::kClass, false)->GetRef();
        ammo->m_lProjectileListSize = ring;
        ammo->PostClassInit();
        return ammo;
    }
    // A pull of the trigger given `frames` frames of 0.2 s, then the release.
    void Pull(ZItemWeapon* w, int frames)
    {
        w->SetState(IS_ACTIVATE, nullptr);
        Run(w, frames, 0.2f);
        w->SetState(IS_NORMAL, nullptr);
    }
    // Frames of dt seconds until nothing more fires (at most n).
    void Run(ZItemWeapon* w, int n, float dt)
    {
        for (int i = 0; i < n; ++i) {
            // The step comes before the update, so each update sees a later time and a new frame.
            // Weapons that must share one frame cannot be run through this loop.
            Step(dt);
            w->ClassFrameUpdate();
        }
    }
};

TEST_F(Weapons, ClassInitConvertsTheSceneUnitsAndAnswersTheTables)
{
    ZItemTemplateWeapon* w = Weapon("Rifle", WO_SEMIAUTO | WO_FULLAUTO, 600.0f, nullptr);
    EXPECT_FLOAT_EQ(w->GetTimeBetweenShots(), 0.1f);
    EXPECT_FLOAT_EQ(w->GetMuzzleVelocity(), 30000.0f);
    EXPECT_FLOAT_EQ(w->GetNearRange(), 2000.0f);
    EXPECT_FLOAT_EQ(w->GetFarRange(), 8000.0f);
    EXPECT_EQ(w->m_pMuzzleExit, w) << "without a muzzle box the template is the muzzle";
    // No rate at all gives no wait rather than a division by zero.
    EXPECT_EQ(Weapon("Still", WO_MANUAL, 0.0f, nullptr)->GetTimeBetweenShots(), 0.0f);

    EXPECT_EQ(w->SelectNextWeaponOperation(WO_SEMIAUTO), WO_FULLAUTO);
    EXPECT_EQ(w->SelectNextWeaponOperation(WO_FULLAUTO), WO_SEMIAUTO);
    // With no operation set there is nothing to step to, so the one passed in comes back
    // unchanged.
    EXPECT_EQ(Weapon("None", 0, 60.0f, nullptr)->SelectNextWeaponOperation(WO_FULLAUTO3), WO_FULLAUTO3);
    ZItemWeapon* manual = Make(Weapon("Bolt", WO_MANUAL, 60.0f, Ammo(5)), nullptr);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->GetWeaponOperation(), WO_MANUAL);

    // Recoil rises evenly from 0.5 at precision 6 to 1.0 at precision 11 and is held at those ends
    // outside. For 8 that is 0.5 + (8 - 6) / 5 * 0.5 = 0.7. The rows at 0 and 20 check the two
    // held ends.
    const struct {
        float precision, recoil;
    } recoil[] = {{0.0f, 0.5f}, {6.0f, 0.5f}, {20.0f, 1.0f}, {11.0f, 1.0f}, {8.0f, 0.7f}};
    for (const auto& row : recoil) {
        w->m_fPrecisionDeg = row.precision;
        EXPECT_NEAR(w->GetRecoil(), row.recoil, 1e-6f) << row.precision;
    }
}

TEST_F(Weapons, DamageAndImpactFallOffBetweenTheRanges)
{
    ZItemTemplateAmmo* ammo = Ammo(10);
    ZItemTemplateWeapon* w = Weapon("Rifle", WO_SEMIAUTO, 600.0f, ammo);
    w->m_fImpact = 8.0f;
    w->m_fDamageMultiplier = 2.0f;
    ZItemWeapon* item = Make(w, nullptr);
    // The near range itself still counts as near: at exactly 2000 the full impact applies.
    EXPECT_FLOAT_EQ(w->CalcImpact(item, 2000.0f), 8.0f);
    EXPECT_FLOAT_EQ(w->CalcImpact(item, 8000.5f), 0.0f);
    // 5000 lies half way between 2000 and 8000, so the damage is 25 and the multiplier makes it
    // 50.
    EXPECT_FLOAT_EQ(w->CalcDamage(item, 5000.0f), (40.0f + 10.0f) / 2.0f * 2.0f);
    // Beyond the far range the damage stays at the far value, 10 x 2 = 20, whereas the impact
    // drops to 0.
    EXPECT_FLOAT_EQ(w->CalcDamage(item, 9000.0f), 20.0f);
    // Ranges that meet: inside is full, past is nothing, and nothing divides by zero.
    w->m_fFarRange = w->m_fNearRange;
    EXPECT_FLOAT_EQ(w->CalcImpact(item, 2000.5f), 0.0f);
    EXPECT_FLOAT_EQ(w->CalcDamage(item, 2000.5f), 20.0f);
    // At exactly 2000 the distance equals both ranges, the case in which a fall-off divided by far
    // minus near would be 0 / 0.
    EXPECT_TRUE(std::isfinite(w->CalcImpact(item, 2000.0f)));
}

TEST_F(Weapons, TheTriggerFiresByOperation)
{
    ZItemTemplateAmmo* ammo = Ammo(2);
    ZItemWeapon* burst = Make(Weapon("Burst", WO_FULLAUTO3, 600.0f, ammo), Owner("A"));
    ASSERT_EQ(burst->GetWeaponOperation(), WO_FULLAUTO3);
    EXPECT_EQ(burst->GetProjectilesInMagazine(), 2) << "a fresh weapon has a full magazine";
    // The chambered round is a flag and not an extra round: the magazine count of 2 already
    // includes it, so two shots empty the weapon.
    burst->SetBulletInChamber(true);
    burst->SetState(IS_ACTIVATE, nullptr);
    // Frames of 0.2 s are longer than the 0.1 s between shots, so the wait never keeps a frame
    // from firing.
    Run(burst, 10, 0.2f);
    EXPECT_EQ(burst->GetProjectilesInMagazine(), 0) << "a burst of three with two rounds fires two";
    EXPECT_FALSE(burst->GetBulletInChamber());

    ZItemWeapon* automatic = Make(Weapon("Auto", WO_FULLAUTO, 600.0f, Ammo(30)), Owner("B"));
    automatic->SetBulletInChamber(true);
    automatic->SetState(IS_ACTIVATE, nullptr);
    Run(automatic, 3, 0.2f);
    // Three frames, three rounds: 30 - 3 = 27. A frame fires one round at most, although 0.2 s
    // would have room for two.
    EXPECT_EQ(automatic->GetProjectilesInMagazine(), 27);
    automatic->SetState(IS_NORMAL, nullptr);
    Run(automatic, 10, 0.2f);
    // Ten further frames fire that single round and no other, so the release does end the fire.
    EXPECT_EQ(automatic->GetProjectilesInMagazine(), 26) << "one more round after the release";

    ZItemWeapon* bolt = Make(Weapon("Bolt", WO_MANUAL, 600.0f, Ammo(5)), Owner("C"));
    bolt->SetBulletInChamber(true);
    bolt->SetState(IS_ACTIVATE, nullptr);
    Run(bolt, 3, 0.2f);
    bolt->SetState(IS_NORMAL, nullptr);
    EXPECT_EQ(bolt->GetProjectilesInMagazine(), 4);
    EXPECT_FALSE(bolt->GetBulletInChamber()) << "a manual weapon needs chambering";
    bolt->SetState(IS_ACTIVATE, nullptr);
    Run(bolt, 3, 0.2f);
    // The trigger is pulled again on an empty chamber, and the count stays at 4.
    EXPECT_EQ(bolt->GetProjectilesInMagazine(), 4);
    // This state works the bolt. The chamber is checked once the weapon is back to normal, which
    // completes the movement.
    bolt->SetState(IS_EXTRA2, nullptr);
    bolt->SetState(IS_NORMAL, nullptr);
    EXPECT_TRUE(bolt->GetBulletInChamber());

    bolt->SetUseBulletsFromMagazine(false);
    bolt->SetState(IS_ACTIVATE, nullptr);
    Run(bolt, 3, 0.2f);
    EXPECT_EQ(bolt->GetProjectilesInMagazine(), 4) << "no magazine use";
    g_iInfClip = 1;
    // Endless ammunition changes what the getter answers, not the stored count, so the real 4
    // rounds are still there when it is switched off.
    EXPECT_EQ(bolt->GetProjectilesInMagazine(), 999);
    EXPECT_EQ(bolt->m_lProjectilesInMagazine, 4);
}

TEST_F(Weapons, ReloadHoldsTheNextShotAboutATenthOfASecond)
{
    // At 120 shots a minute the normal wait would be 0.5 s. A weapon ready after 0.11 s therefore
    // shows that reloading has a shorter wait of its own.
    ZItemWeapon* w = Make(Weapon("Pistol", WO_SEMIAUTO, 120.0f, Ammo(8)), Owner("A"));
    w->SetState(IS_EXTRA1, nullptr);
    w->SetState(IS_NORMAL, nullptr);
    EXPECT_TRUE(w->GetBulletInChamber());
    EXPECT_FALSE(w->WeaponReady());
    // In ticks the two steps end 92 and 112 after the reload, on either side of a tenth of a
    // second, which is 102.4.
    Step(0.09f);
    EXPECT_FALSE(w->WeaponReady());
    Step(0.02f);
    EXPECT_TRUE(w->WeaponReady());
    // An empty magazine chambers nothing.
    w->SetProjectilesInMagazine(0);
    w->SetBulletInChamber(true);
    // The request to chamber is ignored rather than stored, so a weapon cannot hold a round that
    // its magazine does not have.
    EXPECT_FALSE(w->GetBulletInChamber());
}

TEST_F(Weapons, NonPlayerWeaponsShareThreeShotsAFrame)
{
    ZItemTemplateWeapon* t = Weapon("Pistol", WO_SEMIAUTO, 600.0f, Ammo(8));
    std::vector<ZItemWeapon*> shooters;
    for (const char* name : {"A", "B", "C", "D"}) {
        shooters.push_back(Make(t, Owner(name)));
        shooters.back()->SetBulletInChamber(true);
        shooters.back()->SetState(IS_ACTIVATE, nullptr);
    }
    // One second is far longer than the 0.1 s between shots, so the wait cannot be what holds a
    // weapon back below.
    Step(1.0f);
    int fired = 0;
    for (ZItemWeapon* w : shooters) {
        // All four are updated without a step between them, which puts them in the same frame and
        // makes them share one budget.
        w->ClassFrameUpdate();
        fired += 8 - w->GetProjectilesInMagazine();
    }
    EXPECT_EQ(fired, 3);
    // The next frame starts a new budget: the fourth fires then.
    Step(0.01f);
    shooters[3]->ClassFrameUpdate();
    // The refused shot was put off and not lost: the trigger is still held, and the weapon fires
    // without another pull.
    EXPECT_EQ(shooters[3]->GetProjectilesInMagazine(), 7);
}

TEST_F(Weapons, TheRingHandsOutItsCopiesInTurn)
{
    ZItemTemplateAmmo* ammo = Ammo(8);
    ZGEOM* bullet = m_pRoot->CreateGeom("Bullet", STestGeom::kClass, false);
    ammo->m_rProjectile = bullet->GetRef();
    ammo->m_lProjectileListSize = 3;
    ammo->PostClassInit();
    ASSERT_EQ(ammo->RingSize(), 3u);
    std::vector<ZGEOM*> handed;
    for (int i = 0; i < 4; ++i)
        handed.push_back(ammo->GetProjectileInstance());
    ASSERT_NE(handed[0], nullptr);
    EXPECT_NE(handed[0], handed[1]);
    EXPECT_NE(handed[1], handed[2]);
    // Three copies serve any number of shots. The fourth request gets the first copy again, so a
    // bullet still in use may be taken back.
    EXPECT_EQ(handed[3], handed[0]);
    // The cursor names the slot to be handed out next: after four requests on a ring of three it
    // has passed slot 0 for the second time and stands at 1.
    EXPECT_EQ(ammo->m_lNextProjectile, 1u);
    // A cursor from outside the ring is brought back into it.
    ammo->m_lNextProjectile = 77;
    // The cursor was set to 77, and 77 % 3 would be slot 2. Getting the first copy shows that a
    // cursor out of range starts again at slot 0 instead of being wrapped.
    EXPECT_EQ(ammo->GetProjectileInstance(), handed[0]);

    auto* box = static_cast<ZItemAmmo*>(m_pRoot->CreateGeom("Box", ZItemAmmo::m_OldClassInfo.m_lKey, false));
    box->SetNrProjectiles(3);
    box->SubNrProjectiles(5);
    // The count is signed and not held at zero: 3 - 5 = -2. Callers have to be ready for a
    // negative number.
    EXPECT_EQ(box->GetNrProjectiles(), -2);
}

TEST_F(Weapons, ContainersTakeTheirCapacityFromPlacePositions)
{
    auto* crateT = static_cast<ZItemTemplateContainer*>(
        m_pRoot->CreateGeom("Crate", ZItemTemplateContainer::m_OldClassInfo.m_lKey, false));
    crateT->m_pBaseGeom->MakeInactive();
    // The two names differ in case and both must count, as scene names are not written uniformly.
    ZGEOM* first = crateT->CreateGeom("Pos_Place01", STestGeom::kClass, false);
    crateT->CreateGeom("pos_place02", STestGeom::kClass, false);
    const float at[3] = {5.0f, 6.0f, 7.0f};
    first->SetPos(at);
    crateT->m_lMaxItems = 7;
    crateT->ClassInit();
    // The two place positions found by ClassInit replace the limit of 7 set just before.
    EXPECT_EQ(crateT->m_lMaxItems, 2);

    auto* boxT = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom("BoxT", ZItemTemplate::m_OldClassInfo.m_lKey, false));
    boxT->m_pBaseGeom->MakeInactive();
    boxT->CreateGeom("PosBox_Hand", STestGeom::kClass, false);
    // An empty list of containable items means that nothing fits, not that everything does. The
    // box template has to be added before a box is accepted.
    EXPECT_FALSE(crateT->CanContainItem(boxT->CreateItem(m_pRoot, 'ITEM', false, false))) << "an empty list";
    crateT->m_ContainableItems.Add(boxT->GetRef());

    auto* crate = static_cast<ZItemContainer*>(crateT->CreateItem(m_pRoot, 'ITEM', false, false));
    ASSERT_NE(crate, nullptr);
    std::vector<ZItem*> boxes;
    // One box more than there are places, so that the last insertion meets a full container.
    for (int i = 0; i < 3; ++i) {
        boxes.push_back(boxT->CreateItem(m_pRoot, 'ITEM', false, false));
        crate->InsertItem(boxes.back()->GetRef(), false);
    }
    EXPECT_EQ(crate->GetContainedItems()->Count(), 2) << "the third item is refused";
    EXPECT_EQ(boxes[0]->GetItemOwner(), crate);
    float pos[3];
    boxes[0]->GetPos(pos);
    // The first box stands on the first place position, whose x is 5.
    EXPECT_FLOAT_EQ(pos[0], 5.0f);
    // The refused box must stay without an owner, or it would count as contained while missing
    // from the list.
    EXPECT_EQ(boxes[2]->GetItemOwner(), nullptr);

    // Hidden contents without a limit: the third goes to the container's origin.
    crateT->m_bHideContents = true;
    crateT->m_lMaxItems = -1;
    crate->InsertItem(boxes[2]->GetRef(), false);
    EXPECT_EQ(crate->GetContainedItems()->Count(), 3);
    boxes[2]->GetPos(pos);
    // Both place positions are known to the container, but the third item has none, so it lies at
    // x = 0.
    EXPECT_NEAR(pos[0], 0.0f, 1e-5f);
    crate->RemoveItem(boxes[0]->GetRef());
    EXPECT_EQ(crate->GetContainedItems()->Count(), 2);
    // Removal has to clear the owner as well as the list entry, so that the item can be picked up
    // or stored again.
    EXPECT_EQ(boxes[0]->GetItemOwner(), nullptr);
}

// The place and retrieve actions are named with the texts shared by every level.
TEST_F(Weapons, ContainerActionsTakeTheSharedActionTexts)
{
    kvntest::TempDir dir;
    // With -c, Python puts the arguments after the script into sys.argv from index 1: first the
    // folder that holds scenekit, then the file to write. The script builds the text table in the
    // game's own format.
    const std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                               "open(sys.argv[2], 'wb').write(scenekit.loc_node({'AllLevels': {'Actions': "
                               "{'PlaceItem': {'text': 'Put it in'}, 'RetrieveItem': {'text': 'Take it out'}}}}))";
    const kvntest::SProcessResult r =
        kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), dir / "t.loc"});
    // Python's error output is added to the message, since a failure in the script would otherwise
    // show as a bare exit code.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string data;
    ASSERT_TRUE(kvntest::ReadFile(dir / "t.loc", &data));
    ASSERT_NE(g_pEngineData, nullptr);
    ASSERT_NE(g_pEngineData->m_pResources, nullptr);
    // The table must be set before the crate is made, because the actions take their texts while
    // they are being set up.
    ASSERT_TRUE(g_pEngineData->m_pResources->SetTable(data.data(), uint32_t(data.size())));

    ZItemContainer* crate = Crate();
    ASSERT_NE(crate, nullptr);
    ZAction* place = crate->GetAction(AT_PLACEITEM);
    ZAction* retrieve = crate->GetAction(AT_RETRIEVEITEM);
    ASSERT_NE(place, nullptr);
    ASSERT_NE(retrieve, nullptr);
    // The container keeps its own pointer to the action. It has to be the one found by type, or
    // changes through one would not show in the other.
    EXPECT_EQ(place, crate->m_pPlaceAction);
    EXPECT_STREQ(place->m_strText.GetText(), "Put it in");
    EXPECT_STREQ(place->m_strName.GetText(), "Put it in");
    EXPECT_STREQ(retrieve->m_strText.GetText(), "Take it out");
}

TEST_F(Weapons, TheRigShowsTheFirstTemplateLoadedAndChambered)
{
    ZGEOM* group = m_pRoot->CreateGeom("Rack", ZGROUP::m_OldClassInfo.m_lKey, false);
    ASSERT_TRUE(group->IsA<ZGROUP>());
    ZItemTemplateAmmo* ammo = Ammo(12);
    ZItemTemplateWeapon* pistol = Weapon("Pistol", WO_SEMIAUTO, 300.0f, ammo);
    ZItemTemplateWeapon* rifle = Weapon("Rifle", WO_FULLAUTO, 600.0f, ammo);
    // Attaching moves the templates from the root into the rack, the group in which the rig looks
    // for them.
    static_cast<ZGROUP*>(group)->AttachGeom(pistol, true);
    static_cast<ZGROUP*>(group)->AttachGeom(rifle, true);
    ZGEOM* host = m_pRoot->CreateGeom("Rig", ZGROUP::m_OldClassInfo.m_lKey, false);
    auto* rig = static_cast<ZWeaponTest*>(host->AddEvent("WeaponTest"));
    ASSERT_NE(rig, nullptr);
    rig->m_rWeaponGroup = group->GetRef();
    rig->m_lSelected = 1;
    // The group ref is set before this call, which fills the list of templates that CreateWeapons
    // then works from.
    rig->CollectTemplates();
    rig->m_lSelected = 0;
    rig->CreateWeapons();
    ASSERT_EQ(rig->m_lNumTemplates, 2);
    ZItemWeapon* shown = rig->m_apWeapons[0];
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetWeaponTemplate(), rig->m_apTemplates[0]);
    // Either order is accepted: which template comes first depends on how the group lists its
    // children, and the rig makes no promise about it.
    EXPECT_TRUE((rig->m_apTemplates[0] == pistol && rig->m_apTemplates[1] == rifle) ||
                (rig->m_apTemplates[0] == rifle && rig->m_apTemplates[1] == pistol));
    EXPECT_EQ(shown->GetProjectilesInMagazine(), 12) << "a full magazine";
    EXPECT_TRUE(shown->GetBulletInChamber());
    EXPECT_NE(shown->ParentGroup(), host) << "weapons are not made under the rig's group";
    // Deleted behind the rig's back: the rig forgets it and makes a new one.
    shown->Delete();
    rig->CreateWeapons();
    EXPECT_NE(rig->m_apWeapons[0], nullptr);
}

// A container lying in the world offers its place and retrieve actions; once it has an owner
// they are hidden, and dropped again it offers them again.
TEST_F(Weapons, AContainersPlaceAndRetrieveActionsFollowItsOwner)
{
    ZItemContainer* crate = Crate();
    ASSERT_NE(crate, nullptr);
    ZAction* place = crate->GetAction(AT_PLACEITEM);
    ZAction* retrieve = crate->GetAction(AT_RETRIEVEITEM);
    ASSERT_TRUE(place && retrieve);
    crate->SetItemOwner(Owner("Porter")->GetRef(), nullptr, false, true);
    EXPECT_TRUE(place->IsHidden());
    EXPECT_TRUE(retrieve->IsHidden());
    // A ref of 0 stands for no owner, the same as dropping the container.
    crate->SetItemOwner(0, nullptr, false, true);
    EXPECT_FALSE(place->IsHidden());
    EXPECT_FALSE(retrieve->IsHidden());
}

// A projectile state event copies the projectile of the weapon's ammunition; on any other item,
// or a weapon without ammunition, it has nothing to copy.
TEST_F(Weapons, AProjectileStateEventUsesTheAmmunitionsProjectile)
{
    // A ring of one is enough here, because the test asks for the projectile and not for its
    // copies.
    ZItemTemplateAmmo* ammo = RingAmmo(8, 1);
    ZItemTemplateWeapon* t = Weapon("Pistol", WO_SEMIAUTO, 600.0f, ammo);
    // The event sits on a geom inside the weapon's template, where the state geoms of an item
    // belong, and is asked about each item in turn.
    ZGEOM* shell = t->CreateGeom("Shell", STestGeom::kClass, false);
    auto* event = static_cast<ZItemState*>(shell->AddEvent("ItemStateProjectile"));
    ASSERT_NE(event, nullptr);
    ZItemWeapon* armed = Make(t, nullptr);
    ASSERT_NE(armed, nullptr);
    armed->SetAmmoTemplate(ammo);
    EXPECT_EQ(event->GetUseGeom(armed), ammo->GetProjectile());
    // Two null pointers would also pass the comparison above, so the projectile is checked to
    // exist.
    EXPECT_NE(event->GetUseGeom(armed), nullptr);
    armed->SetAmmoTemplate(nullptr);
    EXPECT_EQ(event->GetUseGeom(armed), nullptr);
    auto* plainT = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom("Key", ZItemTemplate::m_OldClassInfo.m_lKey, false));
    plainT->m_pBaseGeom->MakeInactive();
    ZItem* key = plainT->CreateItem(m_pRoot, 'ITEM', false, false);
    ASSERT_NE(key, nullptr);
    // The item is not a weapon, so the event has to check its kind before asking for ammunition.
    EXPECT_EQ(event->GetUseGeom(key), nullptr);
}

// The rig reads its five input actions by name: keys bound to them step through the templates
// and fire, reload and chamber the shown weapon; released, the weapon goes back to normal.
TEST_F(Weapons, TheRigsInputActionsStepFireReloadAndChamber)
{
    inputtest::StandardInput input;
    {
        // The object has a scope of its own, so it is in effect during Initialize and gone before
        // the bindings are added.
        inputtest::NoStaticTexts none;
        Action::Initialize();
    }
    // A failed ASSERT returns from the test at once. Freeing in a destructor makes sure that the
    // global Action does not stay behind for the next test.
    struct SFreeActions {
        ~SFreeActions() { Action::Free(); }
    } freeActions;
    ASSERT_TRUE(Action::instance->AddBindings(
        "Rig={MenuUp=hold(kb,a);MenuDown=hold(kb,b);Fire=hold(kb,c);Reload=hold(kb,d);Chamber=hold(kb,e);};"));
    ZGEOM* group = m_pRoot->CreateGeom("Rack", ZGROUP::m_OldClassInfo.m_lKey, false);
    ZItemTemplateAmmo* ammo = Ammo(12);
    static_cast<ZGROUP*>(group)->AttachGeom(Weapon("Pistol", WO_SEMIAUTO, 300.0f, ammo), true);
    static_cast<ZGROUP*>(group)->AttachGeom(Weapon("Rifle", WO_FULLAUTO, 600.0f, ammo), true);
    ZGEOM* host = m_pRoot->CreateGeom("Rig", ZGROUP::m_OldClassInfo.m_lKey, false);
    auto* rig = static_cast<ZWeaponTest*>(host->AddEvent("WeaponTest"));
    ASSERT_NE(rig, nullptr);
    rig->m_rWeaponGroup = group->GetRef();
    rig->CollectTemplates();
    rig->CreateWeapons();
    ASSERT_EQ(rig->m_lNumTemplates, 2);
    int32_t now = m_pSys->m_SystemTime.secs;
    // Holds a key through one rig frame.
    auto frame = [&](int scancode, bool down) {
        // The frame time and the time of the key event are the same value, so the key counts as
        // pressed in this frame and not in an earlier or later one.
        now += 40;
        m_pSys->m_SystemTime.secs = now;
        if (scancode)
            inputtest::Press(input.m_pKeyboard, scancode, down, now);
        rig->FrameUpdate();
    };
    // Keyboard scancodes number the letters from 4 for A, so the enumeration runs on to 8 for E
    // and matches the keys a to e in the bindings.
    enum : int { kA = 4, kB, kC, kD, kE };
    const struct {
        int key;
        ITEMSTATE held;
    } cases[] = {{kC, IS_ACTIVATE}, {kD, IS_EXTRA1}, {kE, IS_EXTRA2}};
    for (const auto& c : cases) {
        ZItemWeapon* shown = rig->Shown();
        ASSERT_NE(shown, nullptr);
        // The magazine is emptied for each case, so that 12 rounds afterwards can only come from
        // the key under test.
        shown->SetProjectilesInMagazine(0);
        frame(c.key, true);
        EXPECT_EQ(shown->GetState(), c.held) << c.key;
        EXPECT_EQ(shown->GetProjectilesInMagazine(), c.key == kD ? 12 : 0) << "only reloading fills the magazine";
        frame(c.key, false);
        EXPECT_EQ(shown->GetState(), IS_NORMAL) << c.key;
    }
    ZItemTemplateWeapon* first = rig->m_apTemplates[0];
    // One press and one release count as a single step, from template 0 to 1. If the key stepped
    // again on its release the selection would not be 1 here.
    frame(kA, true);
    frame(kA, false);
    EXPECT_EQ(rig->m_lSelected, 1);
    ASSERT_NE(rig->Shown(), nullptr);
    EXPECT_EQ(rig->Shown()->GetWeaponTemplate(), rig->m_apTemplates[1]);
    frame(kB, true);
    frame(kB, false);
    EXPECT_EQ(rig->m_lSelected, 0);
    ASSERT_NE(rig->Shown(), nullptr);
    EXPECT_EQ(rig->Shown()->GetWeaponTemplate(), first);
}

TEST_F(Weapons, TheLastRoundLeavesTheSlideBack)
{
    ZItemTemplateWeapon* t = Weapon("Pistol", WO_SEMIAUTO, 600.0f, Ammo(2));
    // The slide is added to the template before the weapon is made, because the item receives its
    // parts by copying the template.
    t->CreateGeom("Slide", SWeaponSlide::kClass, false);
    ZItemWeapon* w = Make(t, Owner("A"));
    ASSERT_NE(w->m_rSlide, 0u) << "the slide is copied from the template";
    w->SetBulletInChamber(true);
    // The list is shared by all slides and all tests, and creating the weapon may have written to
    // it, so it is emptied just before the first pull.
    SWeaponSlide::Frames().clear();
    Pull(w, 3);
    Pull(w, 3);
    EXPECT_EQ(w->GetProjectilesInMagazine(), 0);
    // Each shot sends 2058 with frame 0 and then 2059. With a round left the second command ends
    // at frame 3; after the last round it ends at frame 1, which is the difference this test is
    // about.
    const std::vector<std::pair<int, int32_t>> frames = {{2058, 0}, {2059, 3}, {2058, 0}, {2059, 1}};
    EXPECT_EQ(SWeaponSlide::Frames(), frames);
}

TEST_F(Weapons, ThePlayersWeaponIsOutsideTheShotBudget)
{
    ZItemTemplateWeapon* t = Weapon("Pistol", WO_SEMIAUTO, 600.0f, Ammo(8));
    std::vector<ZItemWeapon*> shooters;
    // The hero comes last on purpose: A, B and C have used up the three shots by then, so its shot
    // can only come from the exception for players.
    for (const char* name : {"A", "B", "C", "Hero"}) {
        ZGEOM* owner = std::string(name) == "Hero" ? m_pRoot->CreateGeom(name, ZTesker3::kClass, false) : Owner(name);
        shooters.push_back(Make(t, owner));
        shooters.back()->SetBulletInChamber(true);
        shooters.back()->SetState(IS_ACTIVATE, nullptr);
    }
    // The exception depends on the owner's class, so it is made sure first that this owner really
    // counts as a player.
    ASSERT_TRUE(shooters[3]->GetItemOwner()->IsA<ZPlayer>());
    Step(1.0f);
    // No step between the updates, so that all four weapons compete in the same frame.
    for (ZItemWeapon* w : shooters)
        w->ClassFrameUpdate();
    for (ZItemWeapon* w : shooters)
        EXPECT_EQ(w->GetProjectilesInMagazine(), 7) << "the budget is spent but the player fires";
}

TEST_F(Weapons, AScopedPlayerShotStartsAtTheCamera)
{
    // A ring of four gives each of the four cases a bullet of its own, so no position is left over
    // from the case before.
    ZItemTemplateAmmo* ammo = RingAmmo(8, 4);
    ZItemTemplateWeapon* t = Weapon("Sniper", WO_MANUAL, 60.0f, ammo);
    auto* hero = static_cast<ZTesker3*>(m_pRoot->CreateGeom("Hero", ZTesker3::kClass, false));
    ASSERT_NE(hero, nullptr);
    // Hero and eye are placed well apart, so a shot that starts at the weapon cannot match the
    // camera's position by chance.
    const float heroAt[3] = {-300.0f, 0.0f, 50.0f};
    hero->SetPos(heroAt);
    ZGEOM* eye = m_pRoot->CreateGeom("Eye", STestGeom::kClass, false);
    const float eyeAt[3] = {11.0f, 170.0f, -4.0f};
    eye->SetPos(eyeAt);
    ZTK3Camera camera;
    camera.m_pGeom = eye;
    ZItemWeapon* w = Make(t, hero);
    const struct {
        int mode;           // 0: no camera routine
        bool atTheCamera;
    } cases[] = {{0, false}, {1, false}, {ZTesker3::kCameraModeScope, true}, {ZTesker3::kCameraModeBinoculars, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Mode 0 stands for a player without any camera controller, where the scope question has
        // to be answered with no rather than through a null pointer.
        hero->m_pCameraController = c.mode ? &camera : nullptr;
        camera.m_eCameraModeStack[0] = c.mode;  // the mode the player reads
        EXPECT_EQ(hero->IsInScopeMode(), c.atTheCamera);
        // Read before the shot, since firing moves the cursor on. The slot it names now is the
        // bullet about to be used.
        const uint32_t next = ammo->m_lNextProjectile;
        // Fires directly, past the trigger, the chamber and the wait between shots, so the four
        // cases need no time to pass.
        w->FireRound();
        ZGEOM* shot = ZGEOM::RefToPtr(static_cast<unsigned long>(ammo->RingSlot(next)));
        ASSERT_NE(shot, nullptr);
        float at[3];
        shot->GetPos(at);
        // An exact comparison is right here: the position has to be the camera's own, not one
        // worked out near it.
        const bool same = at[0] == eyeAt[0] && at[1] == eyeAt[1] && at[2] == eyeAt[2];
        EXPECT_EQ(same, c.atTheCamera) << at[0] << "," << at[1] << "," << at[2];
    }
    // The camera is a local object and the hero lives until the scene is deleted, so the pointer
    // must be cleared before the camera goes out of scope.
    hero->m_pCameraController = nullptr;
    camera.m_pGeom = nullptr;
}

// Owners in view get smoke (1), fire (5) and the cartridge (1) from the particle controller; a
// pooled flash effect still ejects the cartridge; owners out of view get no particles.
TEST_F(Weapons, MuzzleEffectsShowOnlyForOwnersInView)
{
    enum : uint32_t { kFire = 1, kSmoke = 2, kCartridge = 3 };
    ZItemTemplateWeapon* t = Weapon("Pistol", WO_SEMIAUTO, 600.0f, RingAmmo(8, 2));
    // The three places are children of the template, and their pointers are set before the weapon
    // is made from it.
    t->m_pMuzzleFlash = t->CreateGeom("PosBox_MuzzleFlash", STestGeom::kClass, false);
    t->m_pMuzzleSmoke = t->CreateGeom("PosBox_MuzzleSmoke", STestGeom::kClass, false);
    t->m_pCartridgeEject = t->CreateGeom("PosBox_CartridgeEject", STestGeom::kClass, false);
    ZGEOM* particles = m_pRoot->CreateGeom("Particles", SParticleRecorder::kClass, false);
    ASSERT_NE(particles, nullptr);
    auto* recorder = static_cast<SParticleRecorder*>(particles);
    ZGEOM* owner = Owner("A");
    ZItemWeapon* w = Make(t, owner);
    w->m_rParticleController = recorder->GetRef();
    w->m_lMuzzleFireParticle = kFire;
    w->m_lMuzzleSmokeParticle = kSmoke;
    w->m_lCartridgeParticle = kCartridge;
    auto count = [&](uint32_t id) {
        int n = 0;
        for (uint32_t created : recorder->m_Created)
            n += created == id ? 1 : 0;
        return n;
    };

    // The new owner has no in-view flag, so this shot leaves the recorder empty.
    w->FireRound();
    EXPECT_TRUE(recorder->m_Created.empty()) << "out of view";

    // Sets the flag on the owner, not on the weapon: it is the owner's visibility that decides
    // about the effects.
    owner->m_pBaseGeom->SetControl(ZBaseGeom::kControlInView, 0);
    w->FireRound();
    EXPECT_EQ(count(kSmoke), 1);
    EXPECT_EQ(count(kFire), 5);
    EXPECT_EQ(count(kCartridge), 1);

    recorder->m_Created.clear();
    ZGEOM* pool = m_pRoot->CreateGeom("Flashes", ZAllocMany::m_OldClassInfo.m_lKey, false);
    ASSERT_NE(pool, nullptr);
    t->m_rMuzzleEffect = pool->GetRef();
    // With the flash place gone and a pool given, the effect has to come from the pool.
    t->m_pMuzzleFlash = nullptr;
    w->FireRound();
    EXPECT_EQ(count(kSmoke) + count(kFire), 0) << "a pooled flash replaces smoke and fire";
    EXPECT_EQ(count(kCartridge), 1) << "the cartridge still leaves the weapon";
}

// The saved record keeps the ring's copies and its cursor; a template that prepares a smaller
// ring than the saved one refuses it and makes its own.
TEST_F(Weapons, TheRingResumesAtItsCursorAfterSaveAndLoad)
{
    ZItemTemplateAmmo* ammo = RingAmmo(8, 3);
    // Two requests move the cursor to 2, the last slot, so resuming there and the wrap to 0 can
    // both be seen after loading.
    ammo->GetProjectileInstance();
    ammo->GetProjectileInstance();
    ASSERT_EQ(ammo->m_lNextProjectile, 2u);
    StringOutput sink;
    {
        ZPackedOutput out(sink, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        out.Exchange("Ammo", *static_cast<ZSerializable*>(ammo));
        // The record is ended, and the writer destroyed with this block, before anything reads the
        // sink.
        out.End();
    }
    // Loads the one saved record into a new template that expects a ring of the given size.
    // PostClassInit runs after the load, as it has to decide whether the loaded ring fits or a new
    // one must be made.
    auto load = [&](uint32_t prepared) {
        ZItemTemplateAmmo* restored = Ammo(8);
        restored->m_lProjectileListSize = prepared;
        restored->m_rProjectile = ammo->m_rProjectile;  // from the scene, as a reloaded scene has it
        ZMemoryInputStream in(sink.data.data(), static_cast<unsigned>(sink.data.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Ammo", *static_cast<ZSerializable*>(restored));
        restored->PostClassInit();
        return restored;
    };
    ZItemTemplateAmmo* same = load(3);
    ASSERT_EQ(same->RingSize(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(same->RingSlot(i), ammo->RingSlot(i)) << "the loaded ring is kept, not made again";
    // The ring holds refs, so the loaded template hands out the very objects of the first one:
    // slot 2 next, then slot 0.
    EXPECT_EQ(same->GetProjectileInstance(), ZGEOM::RefToPtr(static_cast<unsigned long>(ammo->RingSlot(2))));
    EXPECT_EQ(same->GetProjectileInstance(), ZGEOM::RefToPtr(static_cast<unsigned long>(ammo->RingSlot(0))));

    ZItemTemplateAmmo* smaller = load(2);
    ASSERT_EQ(smaller->RingSize(), 2u);
    // The saved cursor of 2 would point past the end of a ring of two, so it must not be taken
    // over when the saved ring is refused.
    EXPECT_LT(smaller->m_lNextProjectile, 2u);
    EXPECT_NE(smaller->RingSlot(0), ammo->RingSlot(0)) << "its own copies";
    EXPECT_NE(smaller->GetProjectileInstance(), nullptr);
}

// A damaged save may name any object as a weapon's light, part or state copy: such refs are
// dropped at load, so deleting the group that holds the weapon does not make the weapon delete
// that group (or the scene's root) again.
TEST_F(Weapons, ADamagedSaveNeverMakesAWeaponDeleteTheGroupItLiesIn)
{
    ZItemWeapon* w = Make(Weapon("Pistol", WO_SEMIAUTO, 600.0f, Ammo(8)), nullptr);
    ASSERT_NE(w, nullptr);
    auto* shelf = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Shelf", ZGROUP::m_OldClassInfo.m_lKey, false));
    shelf->AttachGeom(w, true);
    ASSERT_EQ(w->ParentGroup(), shelf);
    const unsigned long shelfRef = shelf->GetRef();
    // The same group is named as light, part and state copy, and the root as a part, so each way
    // in which a weapon deletes what it owns is covered.
    w->m_rMuzzleLight = shelfRef;
    w->m_pParts->Add(shelfRef);
    w->m_pParts->Add(m_pRoot->GetRef());
    ASSERT_NE(w->m_pStateRemove, nullptr);
    w->m_pStateRemove->Add(shelfRef);
    // Through a saved game and back into the weapon.
    StringOutput sink;
    {
        ZPackedOutput out(sink, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        out.Exchange("Weapon", *static_cast<ZSerializable*>(w));
        out.End();
    }
    {
        ZMemoryInputStream in(sink.data.data(), static_cast<unsigned>(sink.data.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Weapon", *static_cast<ZSerializable*>(w));
    }
    // Loading has to clear the light: 0 means that the weapon has none to delete.
    EXPECT_EQ(w->m_rMuzzleLight, 0u);
    EXPECT_EQ(w->m_pParts->Count(), 0);
    EXPECT_FALSE(w->m_pStateRemove->Exists(shelfRef));
    // The counterpart: a light that may belong to a weapon, to show later that ordinary cleaning
    // up still works.
    ZGEOM* lamp = m_pRoot->CreateGeom("Lamp", STestGeom::kClass, false);
    ZItemWeapon* other = Make(Weapon("Rifle", WO_SEMIAUTO, 600.0f, Ammo(8)), nullptr);
    other->m_rMuzzleLight = lamp->GetRef();
    // Deleting the shelf deletes the weapon inside it. Had the weapon kept the shelf's ref, it
    // would delete the shelf a second time in the middle of its own deletion.
    shelf->Delete();
    EXPECT_EQ(ZGEOM::RefToPtr(shelfRef), nullptr);
    EXPECT_EQ(m_pRoot->FindGeom("Shelf"), nullptr);
    EXPECT_NE(m_pRoot->FindGeom("Lamp"), nullptr);
    other->Delete();
    EXPECT_EQ(m_pRoot->FindGeom("Lamp"), nullptr) << "a real light copy goes with its weapon";
}

// A saved item's child list that names an item template, a group holding one or a room is
// damaged: those stay where they are with their own data, and the item's deletion leaves them;
// a plain geom it names still becomes the item's child.
TEST_F(Weapons, ADamagedSaveNeverMakesAnItemHoldATemplate)
{
    ZItemTemplateWeapon* pistolT = Weapon("Pistol", WO_SEMIAUTO, 600.0f, Ammo(8));
    auto* shelf = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Shelf", ZGROUP::m_OldClassInfo.m_lKey, false));
    // The spare template sits inside the shelf, so the shelf is not a template itself but holds
    // one. Taking it as a child would take the template along.
    ZItemTemplateWeapon* spareT = Weapon("Spare", WO_SEMIAUTO, 600.0f, Ammo(8));
    shelf->AttachGeom(spareT, true);
    ZGEOM* part = m_pRoot->CreateGeom("Part", STestGeom::kClass, false);
    ZItemWeapon* w = Make(pistolT, nullptr);
    ASSERT_NE(w, nullptr);
    // The damaged record: written while those were the weapon's children.
    for (ZGEOM* geom : {static_cast<ZGEOM*>(pistolT), static_cast<ZGEOM*>(shelf), part})
        w->AttachGeom(geom, true);
    StringOutput sink;
    {
        ZPackedOutput out(sink, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        out.Exchange("Weapon", *static_cast<ZSerializable*>(w));
        out.End();
    }
    // Everything goes back to the root before loading. From here on the record alone claims that
    // these are the weapon's children.
    for (ZGEOM* geom : {static_cast<ZGEOM*>(pistolT), static_cast<ZGEOM*>(shelf), part})
        m_pRoot->AttachGeom(geom, true);
    // Changed after saving: the record holds 2000, from 20 x 100. If loading wrote the saved data
    // into the template, the value would not be 55 afterwards.
    pistolT->m_fNearRange = 55.0f;
    {
        ZMemoryInputStream in(sink.data.data(), static_cast<unsigned>(sink.data.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Weapon", *static_cast<ZSerializable*>(w));
    }
    EXPECT_EQ(pistolT->ParentGroup(), m_pRoot);
    EXPECT_EQ(shelf->ParentGroup(), m_pRoot);
    EXPECT_EQ(spareT->ParentGroup(), shelf);
    EXPECT_FLOAT_EQ(pistolT->m_fNearRange, 55.0f);
    EXPECT_EQ(part->ParentGroup(), w);
    // The refs are taken before the deletion, because a ref can still be looked up when its object
    // is gone, while a pointer could not be used.
    const unsigned long refs[3] = {pistolT->GetRef(), shelf->GetRef(), spareT->GetRef()};
    const unsigned long partRef = part->GetRef();
    w->Delete();
    EXPECT_EQ(ZGEOM::RefToPtr(refs[0]), pistolT);
    EXPECT_EQ(ZGEOM::RefToPtr(refs[1]), shelf);
    EXPECT_EQ(ZGEOM::RefToPtr(refs[2]), spareT);
    // The plain part became the weapon's child and so is deleted with it, which shows that the
    // rule for templates does not keep everything alive.
    EXPECT_EQ(ZGEOM::RefToPtr(partRef), nullptr);
}

// Item templates (and the state geoms inside them) are what every item is made from, never an
// item's own copy: a save naming one as the muzzle light or in a state table loses the ref, and
// neither the weapon's expiry nor its deletion takes a template with it.
TEST_F(Weapons, ADamagedSaveNeverMakesAWeaponDeleteAnItemTemplate)
{
    ZItemTemplateWeapon* pistolT = Weapon("Pistol", WO_SEMIAUTO, 600.0f, Ammo(8));
    ZItemTemplateWeapon* rifleT = Weapon("Rifle", WO_SEMIAUTO, 600.0f, Ammo(8));
    ZGEOM* stateGeom = rifleT->CreateGeom("RifleModel", STestGeom::kClass, false);
    ZItemWeapon* w = Make(pistolT, nullptr);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->m_pStateRemove && w->m_pStateReuse && w->m_pDeactivateStates);
    // Three kinds of forbidden refs: the weapon's own template, another weapon's template, and a
    // geom inside a template that is not a template itself.
    const unsigned long refs[3] = {pistolT->GetRef(), rifleT->GetRef(), stateGeom->GetRef()};
    w->m_rMuzzleLight = refs[1];
    for (unsigned long ref : refs) {
        w->m_pStateRemove->Add(ref);
        w->m_pStateReuse->Add(ref);
        w->m_pDeactivateStates->AddSort(ref, 0.0f, 2);
    }
    StringOutput sink;
    {
        ZPackedOutput out(sink, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        out.Exchange("Weapon", *static_cast<ZSerializable*>(w));
        out.End();
    }
    // The record goes into a second weapon, so there is one whose refs were sorted out by loading
    // and one, w, that never passed through a load.
    ZItemWeapon* loaded = Make(pistolT, nullptr);
    ASSERT_NE(loaded, nullptr);
    {
        ZMemoryInputStream in(sink.data.data(), static_cast<unsigned>(sink.data.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Weapon", *static_cast<ZSerializable*>(loaded));
    }
    EXPECT_EQ(loaded->m_rMuzzleLight, 0u);
    for (unsigned long ref : refs) {
        EXPECT_FALSE(loaded->m_pStateRemove->Exists(ref)) << ref;
        EXPECT_FALSE(loaded->m_pStateReuse->Exists(ref)) << ref;
    }
    // What reaches the tables anyway (here set by hand) is still left alone.
    for (ZItemWeapon* item : {w, loaded}) {
        // Set again by hand after the load, so the deletion code itself is tested and not just the
        // sorting out at load.
        item->m_rMuzzleLight = refs[0];
        for (unsigned long ref : refs) {
            item->m_pStateRemove->Add(ref);
            item->m_pDeactivateStates->AddSort(ref, 0.0f, 2);
        }
    }
    Step(0.1f);
    // Runs the expiry on the weapon whose table names the templates, one of the two ways in which
    // they could be deleted. The deletions that follow are the other.
    w->UpdateDeactivate();
    w->Delete();
    loaded->Delete();
    EXPECT_EQ(ZGEOM::RefToPtr(refs[0]), pistolT);
    EXPECT_EQ(ZGEOM::RefToPtr(refs[1]), rifleT);
    EXPECT_EQ(ZGEOM::RefToPtr(refs[2]), stateGeom);
    // Being alive is not enough: the rifle template must still be able to produce a weapon.
    EXPECT_NE(Make(rifleT, nullptr), nullptr);
}

}  // namespace weapontest
