// Game weapons: recoil building up and decaying, the recoil vector under a seeded generator, shot
// sounds by silencer kind, the reload events in frame order, the weapon's strength, the held
// vertical strength, saved kinds out of range, and the bloody and undetectable kinds.
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/objects/itemammo.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/enginedatabase.h"
#include "tests/support/testsupport.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using kvntest::TK3ItemTest;

// Drives item weapons through their templates: Weapon() makes a template and an item from it, a
// test sets fields on the template, and the item's methods are then read for what those fields
// lead to. Tests with random draws seed the engine's generator through m_pSys just before the
// calls they check, so the number and order of draws are part of what is tested. Save and Load
// send an object through a tagged savegame stream and back, which lets one object's values be
// loaded into another. The second fixture builds on the first and gives the database a table of
// animation names, which has to be there before a template is initialised.
class TK3Weapons : public TK3ItemTest {
protected:
    // Each call points m_pTemplate at the template just made, so after a second call it no longer
    // belongs to the first weapon. A test that changes the template through it must do so before
    // asking for another weapon.
    ZTK3ItemWeapon* Weapon(const char* name = "Gun_Browning_01")
    {
        m_pTemplate = Template<ZTK3ItemTemplateWeapon>(name);
        return Make<ZTK3ItemWeapon>(m_pTemplate);
    }
    ZTK3ItemTemplateWeapon* m_pTemplate = nullptr;
};

TEST_F(TK3Weapons, RecoilBuildsUpToOneAndDecaysByUpdates)
{
    ZTK3ItemWeapon* w = Weapon();
    ASSERT_NE(w, nullptr);
    // A shot adds 0.1 to the build-up, so ten shots reach the limit of 1; the eleventh below shows
    // that it goes no higher.
    for (int shot = 0; shot < 10; ++shot)
        w->FireRecoil();
    EXPECT_EQ(w->m_fRecoilBuildUp, 1.0f);
    EXPECT_EQ(w->m_fRecoil, 1.0f);
    w->FireRecoil();
    EXPECT_EQ(w->m_fRecoilBuildUp, 1.0f);

    // A second weapon starts with no build-up, so its first shot gives a recoil of 0.1 and the
    // decay can be followed from a known value.
    ZTK3ItemWeapon* fresh = Weapon("Gun_Taurus_01");
    fresh->FireRecoil();
    const float shot = fresh->m_fRecoil;
    for (int update = 0; update < 3; ++update)
        fresh->UpdateRecoil();
    // Each update halves the recoil and takes the build-up to 0.8 of itself. Three updates bring
    // 0.1 down to 0.0125 and the build-up down to 0.0512.
    EXPECT_FLOAT_EQ(fresh->m_fRecoil, shot / 8.0f);
    EXPECT_FLOAT_EQ(fresh->m_fRecoilBuildUp, 0.1f * 0.8f * 0.8f * 0.8f);
    // The history holds the recoil as it was before each halving: 0.1, 0.05 and 0.025 in places 1
    // to 3. Place 0 still has its starting zero, and the current 0.0125 is not in it yet.
    const float history[4] = {0.0f, 0.1f, 0.05f, 0.025f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(fresh->m_afRecoilHistory[i], history[i]) << i;
}

TEST_F(TK3Weapons, TheRecoilVectorDrawsInOrderAndVanishesBelowTheThreshold)
{
    ZTK3ItemWeapon* w = Weapon();
    ASSERT_NE(w, nullptr);
    m_pTemplate->m_fRecoilStrengthX = 3.0f;
    m_pTemplate->m_fRecoilStrengthY = 2.0f;
    // After ClassInit a vertical strength of 2 reads back as -2. The vertical results expected
    // below all rest on that sign, so the strengths are set before this call.
    m_pTemplate->ClassInit();
    EXPECT_EQ(m_pTemplate->GetRecoilStrengthY(), -2.0f);
    // Starting from 9 shows that GetRecoil writes zeros below the threshold and does not just
    // leave the caller's values alone.
    float out[2] = {9, 9};
    w->m_fRecoil = 0.0001f;
    m_pTemplate->m_eRecoilRandom = eXYRandom;
    w->GetRecoil(out);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);

    // Without randomness the vector is strength times recoil: 3 · 0.5 = 1.5 across and -2 · 0.5 =
    // -1 vertically.
    w->m_fRecoil = 0.5f;
    m_pTemplate->m_eRecoilRandom = eNoRandom;
    w->GetRecoil(out);
    EXPECT_EQ(out[0], 1.5f);
    EXPECT_EQ(out[1], -1.0f);
    // Seed 1234 draws 0.16033935546875 then 0.832977294921875 (the generator's own sequence);
    // x = (r - 0.5)·2·|x|, y = y·(r - 0.5)·2·|y|.
    m_pSys->SRand(1234, __FILE__, __LINE__);
    // Worked through: x = (0.16033935546875 - 0.5) · 2 · 1.5 = -1.01898193359375 and y = -1 ·
    // (0.832977294921875 - 0.5) · 2 · 1 = -0.66595458984375. Both draws are whole multiples of
    // 1/32768, so the results are exact in a float and can be compared with EXPECT_EQ.
    m_pTemplate->m_eRecoilRandom = eXYRandom;
    w->GetRecoil(out);
    EXPECT_EQ(out[0], -1.01898193359375f);
    EXPECT_EQ(out[1], -0.66595458984375f);
    // Only the vertical axis varies: it takes the first draw.
    m_pSys->SRand(1234, __FILE__, __LINE__);
    // Seeding again makes the first draw come back. If the horizontal axis used up a draw here, y
    // would get the second one and come out as -0.666 and not as about 0.679.
    m_pTemplate->m_eRecoilRandom = eYRandom;
    w->GetRecoil(out);
    EXPECT_EQ(out[0], 1.5f);
    EXPECT_FLOAT_EQ(out[1], -1.0f * (0.16033935546875f - 0.5f) * 2.0f * 1.0f);
}

TEST_F(TK3Weapons, ShotSoundsFollowTheSilencerAndOneUnsilencedShotIn16AddsTheExtra)
{
    ZTK3ItemWeapon* w = Weapon();
    ASSERT_NE(w, nullptr);
    // The index is 9 for three of the silenced kinds and 10 for eSilentOver20, while the noise
    // differs for all four; eSilentWithNoEvent still has a sound index but a noise of 0.
    const struct {
        ZTK3ItemTemplateWeapon::ESilencerType kind;
        int index, noise;
    } cases[] = {{ZTK3ItemTemplateWeapon::eSilentLowVelocityAmmo, 9, 21},
                 {ZTK3ItemTemplateWeapon::eSilentUpTo20, 9, 2},
                 {ZTK3ItemTemplateWeapon::eSilentOver20, 10, 3},
                 {ZTK3ItemTemplateWeapon::eSilentWithNoEvent, 9, 0}};
    // Seeded once, ahead of the silenced shots and not again before the unsilenced ones. A draw
    // made by a silenced shot would therefore shift the whole list of extras checked at the end.
    m_pSys->SRand(1234, __FILE__, __LINE__);
    for (const auto& c : cases) {
        m_pTemplate->m_eSilencerType = c.kind;
        const ZTK3ItemWeapon::SShotSound s = w->ShotSound();
        EXPECT_EQ(s.m_iIndex, c.index) << c.kind;
        EXPECT_EQ(s.m_iNoise, c.noise) << c.kind;
        EXPECT_FALSE(s.m_bExtra) << c.kind;
    }
    // Silenced shots drew nothing: the unsilenced ones start the seed's sequence, whose draws
    // 13, 16, 24, 34, 44, 57 and 59 of the first 64 have their low four bits clear.
    m_pTemplate->m_eSilencerType = ZTK3ItemTemplateWeapon::eNotSilent;
    std::vector<int> extra;
    // An unsilenced shot makes one draw, so the shot number is also the draw number, both counted
    // from 0. The extra sound comes when the draw's low four bits are clear, one value in 16 over
    // the long run, though this seed gives 7 in 64.
    for (int shot = 0; shot < 64; ++shot) {
        const ZTK3ItemWeapon::SShotSound s = w->ShotSound();
        EXPECT_EQ(s.m_iIndex, 1);
        EXPECT_EQ(s.m_iNoise, 1);
        if (s.m_bExtra)
            extra.push_back(shot);
    }
    EXPECT_EQ(extra, (std::vector<int>{13, 16, 24, 34, 44, 57, 59}));
}

TEST_F(TK3Weapons, ReloadEventsKeepTheLatestFirstAndTakeNoSixth)
{
    ZTK3ItemWeapon* w = Weapon();
    ASSERT_NE(w, nullptr);
    // The two arrays are read in pairs, so frame 10 has code 13. The input mixes an unknown code
    // (99), two events on frame 5, and more known events than there is room for.
    const float frames[] = {10, 5, 20, 7, 5, 30, 40, 1};
    const int codes[] = {13, 11, 12, 99, 12, 11, 13, 12};
    w->InitializeMetaKeyEvents(frames, codes, 8);
    // Code 99 is passed over without taking a place, so the five kept are those at frames 10, 5,
    // 20, 5 and 30. Frames 40 and 1 arrive when the list is full and are dropped, although 40
    // would have sorted to the front.
    ASSERT_EQ(w->m_lPendingEvents, 5);
    const float order[] = {30, 20, 10, 5, 5};
    const int orderCodes[] = {11, 12, 13, 11, 12};  // equal frames keep their order of arrival
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w->m_afEventFrame[i], order[i]) << i;
        EXPECT_EQ(w->m_alEventCode[i], orderCodes[i]) << i;
    }
    // Events are taken from the end of the list, where the lowest frame is, and only once the
    // given frame has reached theirs. At 4 nothing is due. At 5 both events of frame 5 come out,
    // the later arrival first.
    EXPECT_EQ(w->PopMetaKeyEvent(4.0f), -1);
    EXPECT_EQ(w->PopMetaKeyEvent(5.0f), 12);
    EXPECT_EQ(w->PopMetaKeyEvent(5.0f), 11);
    EXPECT_EQ(w->PopMetaKeyEvent(5.0f), -1);
    // One call gives back one event even when more are due: at frame 100 the events at 20 and 30
    // are also due, yet they stay pending, which leaves 2.
    EXPECT_EQ(w->PopMetaKeyEvent(100.0f), 13);
    EXPECT_EQ(w->m_lPendingEvents, 2);
}

TEST_F(TK3Weapons, StrengthIsDamageRateCappedAtTen)
{
    ZTK3ItemWeapon* w = Weapon();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(m_pTemplate->GetWeaponStrength(), 1.0f);  // no ammunition
    auto* ammo = Template<ZItemTemplateAmmo>("Ammo_Pistol_01");
    // The template refers to its ammunition by reference number, and GetAmmoTemplate turns that
    // back into the object. The damage values set in the loop reach the strength through this
    // link.
    m_pTemplate->m_AmmoTemplates.Add(ammo->GetRef());
    ASSERT_EQ(m_pTemplate->GetAmmoTemplate(0), ammo);
    // Strength is damage · projectiles / time, at most 10: 1 · 3 / 0.5 = 6, and 30 / 0.5 = 60
    // becomes 10. With no time between shots, some damage gives the full 10 and no damage gives 0.
    const struct {
        float damage;
        int perShot;
        float time;
        float strength;
    } cases[] = {{2.0f, 1, 0.5f, 4.0f}, {1.0f, 3, 0.5f, 6.0f}, {30.0f, 1, 0.5f, 10.0f},
                 {2.0f, 1, 0.0f, 10.0f}, {0.0f, 1, 0.0f, 0.0f}, {0.0f, 1, 0.5f, 0.0f}};
    for (const auto& c : cases) {
        ammo->m_fNearDamage = c.damage;
        ammo->m_lProjectilesPerShot = c.perShot;
        m_pTemplate->m_fTimeBetweenShot = c.time;
        const float strength = m_pTemplate->GetWeaponStrength();
        // With damage and time both 0 a plain division would be 0/0, which is NaN, so that row has
        // to be handled before dividing.
        EXPECT_FALSE(std::isnan(strength));
        EXPECT_EQ(strength, c.strength) << c.damage << " " << c.perShot << " " << c.time;
    }
}

TEST_F(TK3Weapons, SuitcasesSniperModeBloodyAndUndetectableKinds)
{
    const struct {
        const char* name;
        bool suitcase;
    } packs[] = {{"Custom_SniperRifle", true}, {"Sniper", true}, {"SniperRifle_SakoTRG_01", true},
                 {"Custom_AssaultRifle", false}, {"SMG_MP5_01", false}};
    for (const auto& p : packs)
        EXPECT_EQ(Template<ZTK3ItemTemplateWeapon>(p.name)->CanPackIntoSuitcase(), p.suitcase) << p.name;
    auto* scoped = Template<ZTK3ItemTemplateWeapon>("Rifle_M14_01");
    EXPECT_FALSE(scoped->HasSniperMode());
    scoped->m_eScope = eHiTech;
    EXPECT_TRUE(scoped->HasSniperMode());

    // Pairs of a kind and its bloody kind. The last two rows have none and give 0: kind 10, and
    // kind 313, which is itself the bloody form of 37 and so is not mapped a second time.
    const int bloody[][2] = {{37, 313}, {39, 314}, {46, 318}, {55, 317}, {201, 316}, {202, 315}, {235, 319},
                             {10, 0},   {313, 0}};
    for (const auto& b : bloody)
        EXPECT_EQ(ZTK3ItemWeapon::BloodyKind(ETK3ItemType(b[0])), b[1]) << b[0];
    for (const char* hidden : {"CC_FiberWire_01", "CC_Syringe_Poison_01", "CC_Syringe_Antidote_01"})
        EXPECT_TRUE(Weapon(hidden)->IsUndetectable()) << hidden;
    EXPECT_FALSE(Weapon("CC_Knife_Bowie_01")->IsUndetectable());
}

// Writes the object as a tagged savegame stream under the name "Weapon". The inner block destroys
// the writer before the string is returned, so the bytes are complete by then.
std::string Save(ZSerializable& object)
{
    kvntest::StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::EType(ISerializerStream::TYPE_TAGS),
                             ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Weapon", object);
        writer.End();
    }
    return out.data;
}

// Reads under the same name that Save writes. PostLoad runs after the stream has ended but while
// the reader still exists, since it takes the reader as its argument; its result is what is
// returned.
bool Load(const std::string& bytes, ZGEOM& object)
{
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange("Weapon", object);
    reader.End();
    return object.PostLoad(reader);
}

TEST_F(TK3Weapons, SavedValuesComeBackAndKindsOutOfRangeAreRefusedWithOneLine)
{
    ZTK3ItemWeapon* w = Weapon();
    ZTK3ItemWeapon* other = Weapon("Gun_Taurus_01");
    ASSERT_TRUE(w && other);
    w->m_fRecoilDecay = 0.6f;
    w->m_fRecoilBuildUp = 0.3f;
    w->m_lClipBoneNr = 7;
    w->m_bRevolver = true;
    const std::string saved = Save(*w);
    Load(saved, *other);
    EXPECT_EQ(other->m_fRecoilDecay, 0.6f);
    EXPECT_EQ(other->m_fRecoilBuildUp, 0.3f);
    EXPECT_EQ(other->m_lClipBoneNr, 7);
    EXPECT_TRUE(other->m_bRevolver);
    // Saving the loaded weapon must give the same bytes, which also covers saved values that are
    // not compared one by one above, and shows that nothing of the other weapon's own state is
    // left in the stream.
    EXPECT_EQ(Save(*other), saved);

    auto* t = Template<ZTK3ItemTemplateWeapon>("Rifle_SG552_01");
    auto* copy = Template<ZTK3ItemTemplateWeapon>("Rifle_FN2000_01");
    t->m_eRecoilRandom = eYRandom;
    t->m_eScope = eNormal;
    t->m_eSilencerType = ZTK3ItemTemplateWeapon::eSilentOver20;
    t->m_fRecoilStrengthX = 4.0f;
    Load(Save(*t), *copy);
    EXPECT_EQ(copy->m_eRecoilRandom, eYRandom);
    EXPECT_EQ(copy->m_eScope, eNormal);
    EXPECT_EQ(copy->m_eSilencerType, ZTK3ItemTemplateWeapon::eSilentOver20);
    EXPECT_EQ(copy->m_fRecoilStrengthX, 4.0f);

    // Each row puts one value outside its enumeration, above or below, and leaves the other two
    // valid. This shows that a bad kind does not stop its neighbours from being loaded.
    const struct {
        int recoil, scope, silencer;
    } bad[] = {{4, 1, 3}, {2, 3, 3}, {2, 1, 5}, {-1, 1, 3}};
    for (const auto& b : bad) {
        t->m_eRecoilRandom = ETK3RecoilRandom(b.recoil);
        t->m_eScope = ETK3WeaponScope(b.scope);
        t->m_eSilencerType = ZTK3ItemTemplateWeapon::ESilencerType(b.silencer);
        const std::string bytes = Save(*t);
        // The copy starts with kinds that are not the first of their enumerations. Finding
        // eNoRandom, eNoScope or eNotSilent afterwards then means the load put it there; a bad
        // value does not leave the old one standing.
        copy->m_eRecoilRandom = eYRandom;
        copy->m_eScope = eNormal;
        copy->m_eSilencerType = ZTK3ItemTemplateWeapon::eSilentOver20;
        // Capturing starts after Save, so the one line counted comes from loading.
        kvntest::ScriptLogCapture log;
        Load(bytes, *copy);
        EXPECT_EQ(log.m_Lines.size(), 1u) << b.recoil << b.scope << b.silencer;
        EXPECT_EQ(copy->m_eRecoilRandom, b.recoil == 2 ? eYRandom : eNoRandom);
        EXPECT_EQ(copy->m_eScope, b.scope == 1 ? eNormal : eNoScope);
        EXPECT_EQ(copy->m_eSilencerType, b.silencer == 3 ? ZTK3ItemTemplateWeapon::eSilentOver20
                                                          : ZTK3ItemTemplateWeapon::eNotSilent);
    }
}

// Weapons lying about are seen by characters, but for the pickup pistol and while a saved game
// is restored (the save says what was seen).
TEST_F(TK3Weapons, NewWeaponsAreSeenButThePickupPistolAndRestoredOnes)
{
    const struct {
        const char* kind;
        bool restoring, seen;
    } cases[] = {{"Gun_Browning_01", false, true}, {"Gun_SixShooter_01", false, true},
                 {"Custom_Pistol", false, true},   {"Custom_Pistol_PICKUP", false, false},
                 {"Gun_Browning_01", true, false}, {"Custom_Pistol", true, false}};
    for (const auto& c : cases) {
        // The flag is read while the weapon is made, so it is set before Make. It is cleared
        // before the assertion, which leaves the test at once on failure and would otherwise leave
        // the flag set.
        m_pDb->m_bRestoringGame = c.restoring;
        ZItemTemplate* t = std::string(c.kind).rfind("Custom_", 0) == 0
                               ? static_cast<ZItemTemplate*>(Template<ZTK3ItemWeaponCustomTemplate>(c.kind))
                               : Template<ZTK3ItemTemplateWeapon>(c.kind);
        t->DoInit();
        ZTK3ItemWeapon* w = Make<ZTK3ItemWeapon>(t);
        m_pDb->m_bRestoringGame = false;
        ASSERT_NE(w, nullptr) << c.kind;
        EXPECT_EQ(w->GetVisibleToNPCs(), c.seen) << c.kind << " " << c.restoring;
    }
}

// A custom weapon fires as its template's record says: a new pistol semi-automatic, one whose
// record says full-automatic so, also when the record changes while the scene initialises.
TEST_F(TK3Weapons, ACustomWeaponFiresAsItsTemplatesRecordSays)
{
    auto* t = Template<ZTK3ItemWeaponCustomTemplate>("Custom_Pistol");
    t->DoInit();
    ZTK3ItemWeapon* w = Make<ZTK3ItemWeapon>(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetWeaponOperation(), WO_SEMIAUTO);
    EXPECT_EQ(w->m_eWeaponOperation, WO_SEMIAUTO);
    t->m_CustomData.m_eWeaponOperation = WO_FULLAUTO;
    // The item's GetWeaponOperation follows the template's record at once, with no new
    // initialisation. The member m_eWeaponOperation is a separate value, which is why the two are
    // checked apart.
    EXPECT_EQ(w->GetWeaponOperation(), WO_FULLAUTO);
    ZTK3ItemWeapon* another = Make<ZTK3ItemWeapon>(t);
    ASSERT_NE(another, nullptr);
    EXPECT_EQ(t->m_CustomData.m_eWeaponOperation, WO_FULLAUTO) << "a new item leaves the record as it is";
    EXPECT_EQ(another->m_eWeaponOperation, WO_FULLAUTO);

    // Stopped after ClassInit2, as a scene's objects are before any of them runs PostClassInit.
    const int stages = ZGEOM::m_PreferedStatus;
    // The limit is static and applies to all objects, so it is put back directly after Make and
    // before an assertion could leave the test.
    ZGEOM::m_PreferedStatus = 3;
    ZTK3ItemWeapon* later = Make<ZTK3ItemWeapon>(t);
    ZGEOM::m_PreferedStatus = stages;
    ASSERT_NE(later, nullptr);
    // The record changes after the item exists but before its last stage. DoInit then runs what is
    // left, and the member must take the new WO_FULLAUTO3, not the WO_FULLAUTO that stood there
    // when the item was made.
    t->m_CustomData.m_eWeaponOperation = WO_FULLAUTO3;
    later->DoInit();
    EXPECT_EQ(later->m_eWeaponOperation, WO_FULLAUTO3) << "the operation the engine's trigger reads";
}

// The first-person aim and recoil animations are found by name among the scene's animation
// names when the template initialises; the custom pistol also finds its full-automatic recoil.
class TK3WeaponAnimIds : public TK3Weapons {
protected:
    void SetUp() override
    {
        TK3Weapons::SetUp();
        const std::string fixtures = std::filesystem::path(kvntest::FixturePath("chunkfile.py")).parent_path().string();
        // The table is a count, then pairs of name offset and id, then the names with a zero after
        // each. Offsets count from the start of the names: the first name has 30 characters, so
        // the second starts at 31. The container is printed as hexadecimal because raw bytes might
        // not survive a text output.
        const kvntest::SProcessResult r = kvntest::RunPython(
            {"-c", "import struct, sys\nsys.path.insert(0, sys.argv[1])\nimport chunkfile\n"
                   "names = {b'/FirstPerson/UB_1P_Hold_Custom': 40, b'/FirstPerson/UB_1P_Recoil_CusHardB_Auto': 41,\n"
                   "         b'/FirstPerson/UB_1P_Recoil_Custom': 42, b'/FirstPerson/UB_1P_Hold_Taurus': 7}\n"
                   "pairs, blob = b'', b''\n"
                   "for n in sorted(names):\n"
                   "    pairs += struct.pack('<ii', len(blob), names[n])\n"
                   "    blob += n + b'\\0'\n"
                   "table = struct.pack('<I', len(names)) + pairs + blob\n"
                   "sys.stdout.write(chunkfile.container(0x41, [chunkfile.plain(7, table)]).hex())",
             fixtures});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (size_t i = 0; i + 1 < r.out.size(); i += 2)
            m_Chunk.push_back(static_cast<unsigned char>(std::stoi(r.out.substr(i, 2), nullptr, 16)));
        // The database gets a pointer into m_Chunk, not a copy, so the vector must be complete by
        // now: a later push_back could move its storage.
        m_pDb->m_pAnimBuffer = reinterpret_cast<CHUNKFILE*>(m_Chunk.data());
        m_pDb->m_lAnimBufferSize = static_cast<uint32_t>(m_Chunk.size());
    }
    void TearDown() override
    {
        // The pointer is taken back before the base fixture tears down, so the database no longer
        // refers to bytes that belong to this object.
        m_pDb->m_pAnimBuffer = nullptr;
        TK3Weapons::TearDown();
    }
    std::vector<unsigned char> m_Chunk;
};

TEST_F(TK3WeaponAnimIds, AimAndRecoilAnimationsAreFoundByName)
{
    const struct {
        const char* kind;
        const char* aim;
        const char* recoil;
        int16_t aimId, recoilId, fullAutoId;
    } cases[] = {
        {"Gun_Taurus_01", "/FirstPerson/UB_1P_Hold_Taurus", "/FirstPerson/UB_1P_Recoil_Custom", 7, 42, -1},
        {"Gun_Taurus_01", "/FirstPerson/UB_1P_Hold_Nothing", "", -1, -1, -1},
        {"Custom_Pistol", "/FirstPerson/UB_1P_Hold_Custom", "/FirstPerson/UB_1P_Recoil_Custom", 40, 42, 41},
        {"Custom_SniperRifle", "", "/FirstPerson/UB_1P_Recoil_Custom", -1, 42, -1},
    };
    for (const auto& c : cases) {
        const bool custom = std::string(c.kind).rfind("Custom_", 0) == 0;
        ZTK3ItemTemplateWeapon* t = custom ? Template<ZTK3ItemWeaponCustomTemplate>(c.kind)
                                           : Template<ZTK3ItemTemplateWeapon>(c.kind);
        // DoInit is what looks the names up, so they have to be set before it. A name missing from
        // the table, or an empty one, gives the id -1.
        t->m_s1stPersonAimAnim = c.aim;
        t->m_s1stPersonRecoilAnim = c.recoil;
        t->DoInit();
        EXPECT_EQ(t->Get1stPersonAimId(), c.aimId) << c.kind << " " << c.aim;
        EXPECT_EQ(t->Get1stPersonRecoilId(), c.recoilId) << c.kind << " " << c.recoil;
        if (!custom)
            continue;
        auto* ct = static_cast<ZTK3ItemWeaponCustomTemplate*>(t);
        EXPECT_EQ(ct->m_nFullAutoRecoilId, c.fullAutoId) << c.kind;
        // With the full-automatic upgrade the recoil id switches to the full-automatic one if the
        // template found it: the pistol goes from 42 to 41. The sniper rifle has none and stays at
        // 42.
        ct->AddUpgrade(UT_FullAuto);
        EXPECT_EQ(ct->Get1stPersonRecoilId(), c.fullAutoId == -1 ? c.recoilId : c.fullAutoId) << c.kind;
    }
}

}  // namespace
