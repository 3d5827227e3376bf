// Custom weapons and ammunition: the upgrade list, clearing back to the snapshot, what the
// upgrades decide, the visible bones, and the saved records: their layout against Python's
// struct, blocks of another size refused, and upgraded values surviving a save byte for byte.
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3clipparticlecontrol.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/items/tk3rawblock.h"
#include "tests/support/testsupport.h"

#include <cstring>
#include <string>

namespace {

using kvntest::TK3ItemTest;
using CT = ZTK3ItemWeaponCustomTemplate;

// Checks custom weapon templates, the items made from them and their ammunition, by changing
// values through upgrades and setters and then clearing, querying or saving them. Custom() returns
// an initialised template, whose snapshot is what ClearUpgrades later goes back to. The save tests
// write one object to bytes, sometimes replace a block in them, and load the result into a second
// object of the same kind. The replacement bytes and the expected layouts come from Python, so
// they do not depend on how C++ lays out the same structures. Log captures count the lines a
// refused value produces.
class TK3CustomWeapons : public TK3ItemTest {
protected:
    CT* Custom(const char* name)
    {
        CT* t = Template<CT>(name);
        t->DoInit();  // as a scene's templates are before a game is saved or restored
        return t;
    }
};

using kvntest::Load;
using kvntest::Save;

// Python's struct writes the records the loader must read.
std::string PythonBytes(const std::string& program)
{
    // The argument is a Python expression that yields bytes, such as a struct.pack call, and
    // .hex() is put after it. The result travels as hexadecimal text, two digits to a byte.
    const kvntest::SProcessResult r =
        kvntest::RunPython({"-c", "import struct, sys\nsys.stdout.write(" + program + ".hex())"});
    // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. After a
    // failure the caller goes on with whatever bytes there are.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string bytes;
    for (size_t i = 0; i + 1 < r.out.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(r.out.substr(i, 2), nullptr, 16)));
    return bytes;
}

// A saved game's stream without tags, names or sizes: the values alone, in order.
std::string SavePlain(ZSerializable& object)
{
    kvntest::StringOutput out;
    {
        // With nothing between the values, neighbouring fields stand side by side in the output,
        // so a test can look for a count, its ids and the next field as one run of bytes.
        ZPackedOutput writer(out, nullptr, ISerializerStream::EType(0), ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Object", object);
        writer.End();
    }
    return out.data;
}

// Copies by length, so zero bytes inside a record are kept. Padding is copied too, which is why
// the records compared with Python name their padding and set it to zero.
std::string Bytes(const void* data, size_t size)
{
    return std::string(static_cast<const char*>(data), size);
}

TEST_F(TK3CustomWeapons, UpgradesAreListedOnceAndClearingReturnsToTheSnapshot)
{
    CT* sniper = Custom("Custom_SniperRifle");
    auto* ammo = Template<ZTK3ItemTemplateAmmoCustom>("Ammo_Custom_Sniper_01");
    ammo->m_fNearDamage = 5.0f;
    ammo->m_lProjectilesPerMagazine = 6;
    // The damage of 5 and the magazine of 6 are set before DoInit and so become the ammunition's
    // snapshot. Clearing later brings the damage back from 9 to 5.
    ammo->DoInit();
    // Clearing the weapon also resets the ammunition in its list. Without this line the changes
    // made to ammo below would stay.
    sniper->m_AmmoTemplates.Add(ammo->GetRef());
    EXPECT_EQ(sniper->m_CustomData.m_lScopeType, 3);
    EXPECT_TRUE(sniper->HasSniperMode());
    sniper->AddUpgrade(UT_Silencer1);
    // Adding the same upgrade again changes nothing: three calls leave two entries, with the first
    // still in front.
    sniper->AddUpgrade(UT_Silencer1);
    sniper->AddUpgrade(UT_BoltAction);
    ASSERT_EQ(sniper->m_pUpgrades->Count(), 2);
    EXPECT_EQ(sniper->m_pUpgrades->GetRefNr(0), REF(UT_Silencer1));
    sniper->m_CustomData.m_eSilencerType = ZTK3ItemTemplateWeapon::eSilentUpTo20;
    sniper->m_CustomData.m_lScopeType = 0;
    sniper->m_CustomData.m_eWeaponOperation = WO_FULLAUTO;
    // One flag that clearing must drop, kRedDot, together with two that it must keep, bit 3 and
    // bit 15.
    sniper->m_CustomData.m_nFlags = CT::kRedDot | 8 | 0x8000;
    // The setter takes a hundredth of the unit stored, so 25 becomes 2500. The muzzle velocity is
    // stored as given.
    sniper->SetNearRange(25.0f);
    EXPECT_EQ(sniper->m_fNearRange, 2500.0f);
    sniper->SetMuzzleVelocity(51000.0f);
    sniper->m_bSniperMode = false;
    ammo->SetNearDamage(9.0f);
    ammo->SetCanPenetrate(true);
    sniper->ClearUpgrades();
    EXPECT_EQ(sniper->m_pUpgrades->Count(), 0);
    EXPECT_EQ(sniper->m_CustomData.m_lScopeType, 3);
    EXPECT_EQ(sniper->m_CustomData.m_eSilencerType, 0);
    EXPECT_EQ(sniper->m_CustomData.m_eWeaponOperation, WO_SEMIAUTO);
    EXPECT_EQ(sniper->m_CustomData.m_nFlags, CT::kCanHaveMagazines | 8 | 0x8000);  // bit 3 and 11-15 kept
    EXPECT_TRUE(sniper->m_bSniperMode);
    // No range or velocity was set before initialisation, so the snapshot holds 0 for both and
    // clearing returns to that.
    EXPECT_EQ(sniper->m_fNearRange, 0.0f);
    EXPECT_EQ(sniper->m_fMuzzleVelocity, 0.0f);
    EXPECT_EQ(ammo->m_fNearDamage, 5.0f);
    EXPECT_EQ(ammo->m_lProjectilesPerMagazine, 6);
    EXPECT_FALSE(ammo->GetCanPenetrate());
}

TEST_F(TK3CustomWeapons, UpgradesChooseReloadAnimationsAndParticleControls)
{
    // n goes straight to GetAnimNameActorReload and can decide the result along with the upgrade.
    // With UT_ReloadBoost the submachine gun gives the double clip for 3 but the plain reload for
    // 2, while the assault rifle gives its double clip for 1.
    const struct {
        const char* weapon;
        EUpgradeType upgrade;
        int n;
        const char* reload;
    } reloads[] = {
        {"Custom_Pistol", UT_DoubleCapMag, 0, "/Reload/Custom_Pistol_LargeClip"},
        {"Custom_Pistol", UT_Dummy, 0, "PistolReload"},
        {"Custom_SniperRifle", UT_BoltAction, 0, "/Reload/Custom_SniperRifle_Bolt"},
        {"Custom_SniperRifle", UT_Dummy, 0, "/Reload/Custom_SniperRifle"},
        {"Custom_SubMachineGun", UT_ReloadBoost, 3, "/Reload/Custom_SMG_Doubleclip"},
        {"Custom_SubMachineGun", UT_ReloadBoost, 2, "/Reload/Custom_SMG"},
        {"Custom_AssaultRifle", UT_BeltFeeding, 1, "/Reload/Custom_AssultRifle_100_Shot"},
        {"Custom_AssaultRifle", UT_ReloadBoost, 1, "/Reload/Custom_AssaultRifle_Doubleclip"},
        {"Custom_ShotGun", UT_Magazine, 0, "/Reload/Custom_Shotgun_Clip"},
    };
    for (const auto& r : reloads) {
        // A template is asked for in each row, so upgrades do not carry over: the second pistol
        // row expects the plain reload although the first added UT_DoubleCapMag.
        CT* t = Custom(r.weapon);
        // The pistol without a larger magazine falls back to this name. The plain sniper rifle and
        // submachine gun ignore it and use names of their own.
        t->m_sActorReloadAnim = "PistolReload";
        // UT_Dummy marks a row without an upgrade and is not added to the list.
        if (r.upgrade != UT_Dummy)
            t->AddUpgrade(r.upgrade);
        EXPECT_STREQ(t->GetAnimNameActorReload(r.n), r.reload) << r.weapon << " " << r.upgrade;
    }
    auto* clip = static_cast<ZTK3ClipParticleControl*>(m_pRoot->CreateGeom("Clip", ZTK3ClipParticleControl::kClass, false));
    auto* large = static_cast<ZTK3ClipParticleControl*>(m_pRoot->CreateGeom("Large", ZTK3ClipParticleControl::kClass, false));
    auto* shell = static_cast<ZTK3ClipParticleControl*>(m_pRoot->CreateGeom("Shell", ZTK3ClipParticleControl::kClass, false));
    // The choice depends on the weapon, the upgrade and what was asked for: a shotgun with a
    // magazine gives the large clip when the clip is asked for and the ordinary one otherwise.
    const struct {
        const char* weapon;
        EUpgradeType upgrade;
        bool clipAsked;
        bool withExtras;
        ZTK3ClipParticleControl* expected;
    } controls[] = {
        {"Custom_ShotGun", UT_Magazine, true, true, large},    {"Custom_ShotGun", UT_Magazine, false, true, clip},
        {"Custom_SniperRifle", UT_DoubleCapMag, false, true, large},
        {"Custom_SniperRifle", UT_BoltAction, true, true, shell},
        {"Custom_SniperRifle", UT_BoltAction, true, false, clip},
        {"Custom_AssaultRifle", UT_BeltFeeding, false, true, shell},
        {"Custom_SubMachineGun", UT_ReloadBoost, true, false, clip}, {"Custom_Pistol", UT_DoubleCapMag, true, true, clip},
    };
    for (const auto& c : controls) {
        CT* t = Custom(c.weapon);
        t->m_rClipParticle = clip->GetRef();
        // Without the extras the large clip and shell references stay unset, and the ordinary clip
        // is used instead. The bolt-action rifle is listed both ways: shell with them, clip
        // without.
        if (c.withExtras) {
            t->m_rLargeClipParticle = large->GetRef();
            t->m_rCustomShellParticle = shell->GetRef();
        }
        t->AddUpgrade(c.upgrade);
        EXPECT_EQ(t->GetClipParticleControl(c.clipAsked), c.expected) << c.weapon << " " << c.upgrade;
    }
    // The type is found from the name without regard to case, and the pickup pistol counts as a
    // pistol. A null name is accepted and gives eSniperRifle, hence the guard in the message
    // below.
    const struct {
        const char* name;
        EWeaponTypes type;
    } types[] = {{"Custom_AssaultRifle", eAssaultRifle}, {"custom_pistol_pickup", ePistol}, {"Custom_Pistol", ePistol},
                 {"Custom_ShotGun", eShotgun},         {"Custom_SubMachineGun", eSMG},    {"Custom_SniperRifle", eSniperRifle},
                 {nullptr, eSniperRifle}};
    for (const auto& t : types)
        EXPECT_EQ(TK3CustomWeaponType(t.name), t.type) << (t.name ? t.name : "null");
}

TEST_F(TK3CustomWeapons, VisibleBonesHoldTwentyAndATwentyFirstIsRefusedWithOneLine)
{
    CT* t = Custom("Custom_ShotGun");
    auto* w = Make<ZTK3ItemWeaponCustom>(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetNumOfBulletsPerReloadCycle(), 1);
    // The upgrade is added through the item, and the bullets loaded in one reload cycle go from 1
    // to 2.
    w->AddUpgrade(UT_ReloadBoost);
    EXPECT_EQ(w->GetNumOfBulletsPerReloadCycle(), 2);
    for (uint32_t id = 1; id <= 20; ++id)
        EXPECT_TRUE(w->AddVisibleBone(id));
    // The list is full at this point, yet an id it already holds still succeeds, so the search for
    // the id has to come before the check for room.
    EXPECT_TRUE(w->AddVisibleBone(7));  // already there
    {
        kvntest::ScriptLogCapture log;
        EXPECT_FALSE(w->AddVisibleBone(21));
        EXPECT_EQ(log.m_Lines.size(), 1u);
    }
    EXPECT_EQ(w->m_VisibleBones.Count(), 20);
    // Removing moves the last id into the gap: id 3 was at index 2, and id 20 takes its place. The
    // order of the list is therefore not kept, and one place is free for id 21.
    w->RemoveVisibleBone(3);
    EXPECT_EQ(w->m_VisibleBones[2], 20u);
    EXPECT_FALSE(w->IsIdInVisibleBoneList(3));
    EXPECT_TRUE(w->AddVisibleBone(21));
}

// Saved as an engine stack array: the count and only that many ids, then the reload counter. A
// saved count above 20 keeps the first 20 and the counter after them is still read.
TEST_F(TK3CustomWeapons, VisibleBonesAreSavedAsTheirCountAndIdsBeforeTheReloadCounter)
{
    CT* t = Custom("Custom_Pistol");
    auto* w = Make<ZTK3ItemWeaponCustom>(t);
    auto* loaded = Make<ZTK3ItemWeaponCustom>(t);
    ASSERT_TRUE(w && loaded);
    w->AddVisibleBone(11);
    w->AddVisibleBone(12);
    w->m_lReloadCounter = 3;
    std::string saved = SavePlain(*w);
    // The expected run is the count 2, the ids 11 and 12 and the reload counter 3. Finding it
    // shows that unused places of the array are not written.
    const std::string two = PythonBytes("struct.pack('<3Ii', 2, 11, 12, 3)");
    const size_t at = saved.find(two);
    ASSERT_NE(at, std::string::npos);
    // The run grows from 16 to 108 bytes. That needs no other change because a plain stream holds
    // no sizes that would have to match.
    saved.replace(at, two.size(), PythonBytes("struct.pack('<26Ii', 25, *range(1, 26), 7)"));
    Load(saved, *loaded);
    // The loader has to read past ids 21 to 25 to reach the counter. If it stopped after the
    // twentieth id, it would take 21 for the counter instead of 7.
    EXPECT_EQ(loaded->m_lReloadCounter, 7);
    for (uint32_t id = 1; id <= 25; ++id)
        EXPECT_EQ(loaded->IsIdInVisibleBoneList(id), id <= 20) << id;
    EXPECT_FALSE(loaded->AddVisibleBone(30)) << "the list is full";
    // Saved again, the list has the count 20, not the 25 it was loaded with, and the counter
    // follows directly.
    EXPECT_NE(SavePlain(*loaded).find(PythonBytes("struct.pack('<21Ii', 20, *range(1, 21), 7)")), std::string::npos);
}

TEST_F(TK3CustomWeapons, TheRecordsAreLaidOutAsPythonsStructWritesThem)
{
    CT::SCustomData custom = {3, 2, 4, 0xABCD0123u, 0x00E1, {0, 0}};
    // Python's '<' adds no padding of its own, so '2x' states the two bytes after the 16-bit
    // flags. The record is 4 · 4 + 2 + 2 = 20 bytes long.
    EXPECT_EQ(Bytes(&custom, sizeof custom), PythonBytes("struct.pack('<iiiIH2x', 3, 2, 4, 0xABCD0123, 0xE1)"));
    CT::SDefaultValues d = {6, 51000.0f, 1.5f, 2500.0f, 9000.0f, 1.25f, 3.0f, 0.1f, 1, 0, 1, 0, 3, 2.0f, -1.0f, 2, 4};
    // 4 bytes, seven floats, three single bytes and one of padding, then five more 4-byte values:
    // 4 + 28 + 4 + 20 = 56. A field added or moved in the structure would break this comparison,
    // and with it the reading of saved games.
    EXPECT_EQ(Bytes(&d, sizeof d),
              PythonBytes("struct.pack('<I7f3Bxi2f2i', 6, 51000, 1.5, 2500, 9000, 1.25, 3, 0.1, 1, 0, 1, 3, 2, -1, 2, 4)"));
    ZTK3ItemTemplateAmmoCustom::SDefaultValues a = {30, 2, 12.5f, 4.0f, 0, {0, 0, 0}};
    EXPECT_EQ(Bytes(&a, sizeof a), PythonBytes("struct.pack('<iiffB3x', 30, 2, 12.5, 4, 0)"));

    // A saved template whose blocks are replaced by Python's reads them field for field.
    CT* t = Custom("Custom_AssaultRifle");
    CT* loaded = Custom("Custom_AssaultRifle");
    std::string saved = Save(*t);
    const std::string oldCustom = Bytes(&t->m_CustomData, sizeof t->m_CustomData);
    const std::string oldDefaults = Bytes(&t->m_DefaultValues, sizeof t->m_DefaultValues);
    const size_t at = saved.find(oldCustom + std::string());
    ASSERT_NE(at, std::string::npos);
    // The new block is as long as the old one, so the lengths recorded in the tagged stream still
    // hold and the bytes after it stay where they were.
    saved.replace(at, oldCustom.size(), PythonBytes("struct.pack('<iiiIH2x', 2, 1, 4, 7, 0x0026)"));
    // The search starts behind the first block, so it cannot match inside the bytes just replaced.
    // It relies on the snapshot being saved after the custom data.
    const size_t atDefaults = saved.find(oldDefaults, at + oldCustom.size());
    ASSERT_NE(atDefaults, std::string::npos);
    saved.replace(atDefaults, oldDefaults.size(),
                  PythonBytes("struct.pack('<I7f3Bxi2f2i', 6, 51000, 1.5, 2500, 9000, 1.25, 3, 0.1, 1, 0, 1, 3, 2, -1, 2, 4)"));
    Load(saved, *loaded);
    EXPECT_EQ(loaded->m_CustomData.m_eSilencerType, 2);
    EXPECT_EQ(loaded->m_CustomData.m_lScopeType, 1);
    EXPECT_EQ(loaded->m_CustomData.m_eWeaponOperation, 4);
    EXPECT_EQ(loaded->m_CustomData.m_lReserved, 7u);
    EXPECT_EQ(loaded->m_CustomData.m_nFlags, 0x0026);  // magazines as the engine template says
    EXPECT_TRUE(loaded->GetLaserIndicator() && loaded->GetRedDot());
    const CT::SDefaultValues& got = loaded->m_DefaultValues;
    EXPECT_EQ(got.m_lWeaponOperations, 6u);
    EXPECT_EQ(got.m_fMuzzleVelocity, 51000.0f);
    // The snapshot holds the range in stored units, so 2500 is read as 2500 and the factor of 100
    // that the setter uses is not applied.
    EXPECT_EQ(got.m_fNearRange, 2500.0f);
    EXPECT_EQ(got.m_fTimeBetweenShot, 0.1f);
    EXPECT_EQ(got.m_bCanFireProjectiles, 1);
    EXPECT_EQ(got.m_bSniperMode, 1);
    EXPECT_EQ(got.m_eRecoilRandom, 3);
    EXPECT_EQ(got.m_fRecoilStrengthY, -1.0f);
    EXPECT_EQ(got.m_eSilencerType, 4);
}

TEST_F(TK3CustomWeapons, BlocksOfAnotherSizeAndUnknownKindsAreRefusedWithOneLine)
{
    // The record is 20 bytes, so these are an empty block, one a byte short and one a byte too
    // long.
    for (unsigned size : {0u, 19u, 21u}) {
        kvntest::StringOutput out;
        {
            // Writes the block by hand as a count under its name followed by the raw bytes,
            // because the normal save path would only produce the right size.
            ZPackedOutput writer(out, nullptr, ISerializerStream::EType(ISerializerStream::TYPE_TAGS),
                                 ISerializerStream::CONTENT_SAVEGAME, false);
            std::string block(size, '\x7f');
            unsigned count = size;
            writer.ExchangeContainer(writer.GetToken("m_CustomData"), count);
            writer.ExchangeRaw(ZToken::Void, block.data(), size);
            writer.End();
        }
        // Values that differ from the 0x7f filling. If a refused block were copied even in part,
        // the silencer type or the flags would no longer be 1 and 32.
        CT::SCustomData record = {1, 2, 2, 0, 32, {0, 0}};
        ZMemoryInputStream in(out.data.data(), static_cast<unsigned>(out.data.size()));
        ZPackedInput reader(in, nullptr);
        kvntest::ScriptLogCapture log;
        EXPECT_FALSE(TK3ExchangeRawBlock(reader, false, "m_CustomData", &record, sizeof record, "test"));
        EXPECT_EQ(log.m_Lines.size(), 1u) << size;
        EXPECT_EQ(record.m_eSilencerType, 1) << size;
        EXPECT_EQ(record.m_nFlags, 32) << size;
    }
    // A silencer or scope out of range keeps the record; unknown upgrades are left out.
    CT* t = Custom("Custom_Pistol");
    CT* loaded = Custom("Custom_Pistol");
    t->AddUpgrade(UT_Silencer2);
    // 200 is not a known upgrade. It is put directly into the list so that it gets into the save
    // beside a valid one.
    t->m_pUpgrades->Add(REF(200));
    loaded->m_CustomData.m_eSilencerType = 3;
    for (const auto& bad : {std::pair<int, int>{5, 0}, {0, 4}, {-1, 1}}) {
        t->m_CustomData.m_eSilencerType = bad.first;
        t->m_CustomData.m_lScopeType = bad.second;
        kvntest::ScriptLogCapture log;
        Load(Save(*t), *loaded);
        // One line is for the refused record and one for the unknown upgrade.
        EXPECT_EQ(log.m_Lines.size(), 2u) << bad.first << " " << bad.second;
        EXPECT_EQ(loaded->m_CustomData.m_eSilencerType, 3);
        // In the last row the scope of 1 is valid, yet the loaded one stays 0: a bad silencer type
        // refuses the whole record, not just its own field.
        EXPECT_EQ(loaded->m_CustomData.m_lScopeType, 0);
        EXPECT_TRUE(loaded->IsUpgradeInList(UT_Silencer2));
        // The same object is loaded three times and still has one upgrade, so loading replaces the
        // list and does not add to it.
        EXPECT_EQ(loaded->m_pUpgrades->Count(), 1);
    }
    // An empty list (saved as none) comes back as an empty list.
    t->m_pUpgrades->Clear();
    t->m_CustomData.m_eSilencerType = 1;
    t->m_CustomData.m_lScopeType = 1;
    Load(Save(*t), *loaded);
    ASSERT_NE(loaded->m_pUpgrades, nullptr);
    EXPECT_EQ(loaded->m_pUpgrades->Count(), 0);
    // The list must also be usable after such a load, not merely present.
    loaded->AddUpgrade(UT_Silencer1);
    EXPECT_TRUE(loaded->IsUpgradeInList(UT_Silencer1));
}

// The snapshot's recoil randomness, scope and silencer become the current ones on the next clear:
// a saved snapshot with any of them unknown is taken with one line, each unknown one as its
// enumeration's first (as the weapon template's own saved kinds are).
TEST_F(TK3CustomWeapons, ASavedSnapshotsUnknownKindsAreTakenAsTheirFirst)
{
    // In the first five rows one or two values are out of range, in the last all three, and still
    // one line is expected for the whole snapshot. The row {3, 7, 2} keeps recoil 3 and silencer 2
    // and takes 0 for the scope.
    const struct {
        int recoil, scope, silencer;
    } cases[] = {{9, 1, 2}, {3, 7, 2}, {1, 2, 6}, {-1, 1, 4}, {2, 3, 5}, {9, -2, -1}};
    CT* t = Custom("Custom_ShotGun");
    const std::string saved = Save(*t);
    const std::string oldDefaults = Bytes(&t->m_DefaultValues, sizeof t->m_DefaultValues);
    const size_t at = saved.find(oldDefaults);
    ASSERT_NE(at, std::string::npos);
    // Gives the value itself from 0 to last and 0 for anything else, which is what the loader is
    // expected to do: with a last of 3, 3 stays 3 while 9 and -1 become 0.
    auto known = [](int value, int last) { return value >= 0 && value <= last ? value : 0; };
    for (const auto& c : cases) {
        CT* loaded = Custom("Custom_ShotGun");
        std::string bad = saved;
        // Each round changes a new copy of the save, and at was found in that same save, so the
        // position holds for all rows.
        bad.replace(at, oldDefaults.size(),
                    PythonBytes("struct.pack('<I7f3Bxi2f2i', 6, 1, 1, 1, 1, 1, 1, 0.1, 1, 1, 0, " +
                                std::to_string(c.recoil) + ", 2, -1, " + std::to_string(c.scope) + ", " +
                                std::to_string(c.silencer) + ")"));
        kvntest::ScriptLogCapture log;
        Load(bad, *loaded);
        EXPECT_EQ(log.m_Lines.size(), 1u) << c.recoil << " " << c.scope << " " << c.silencer;
        // The rest of the snapshot is still taken when a kind is unknown; a refused block would
        // not have brought in this 2.
        EXPECT_EQ(loaded->m_DefaultValues.m_fRecoilStrengthX, 2.0f);
        // Loading fills only the snapshot. The getters show the corrected kinds once clearing has
        // copied them to the current values.
        loaded->ClearUpgrades();
        EXPECT_EQ(loaded->GetRecoilRandom(), known(c.recoil, eXYRandom)) << c.recoil;
        EXPECT_EQ(loaded->GetScope(), known(c.scope, eHiTech)) << c.scope;
        EXPECT_EQ(loaded->m_eSilencerType, known(c.silencer, ZTK3ItemTemplateWeapon::eSilentWithNoEvent)) << c.silencer;
    }
}

TEST_F(TK3CustomWeapons, ASaveKeepsTheUpgradedValuesAndSavesAgainUnchanged)
{
    CT* t = Custom("Custom_SubMachineGun");
    auto* ammo = Template<ZTK3ItemTemplateAmmoCustom>("Ammo_Custom_SubMachineGun_01");
    // Initialised before the setters run, so the values set below differ from the snapshot. A load
    // that went back to the defaults would be noticed.
    ammo->DoInit();
    t->AddUpgrade(UT_ReloadBoost);
    t->AddUpgrade(UT_Silencer1);
    t->SetMuzzleVelocity(51000.0f);
    t->SetNearRange(15.0f);
    t->SetFarRange(30.0f);
    t->m_fRecoilStrengthX = 0.25f;
    t->m_fRecoilStrengthY = -0.5f;
    t->SetTimeBetweenShots(0.1f);
    t->m_CustomData.m_eSilencerType = ZTK3ItemTemplateWeapon::eSilentUpTo20;
    ammo->SetProjectilesPerMagazine(60);
    ammo->SetCanPenetrate(true);
    auto* w = Make<ZTK3ItemWeaponCustom>(t);
    ASSERT_NE(w, nullptr);
    w->AddVisibleBone(4);
    w->m_lReloadCounter = 3;

    CT* t2 = Custom("Custom_SubMachineGun");
    auto* ammo2 = Template<ZTK3ItemTemplateAmmoCustom>("Ammo_Custom_SubMachineGun_01");
    ammo2->DoInit();
    auto* w2 = Make<ZTK3ItemWeaponCustom>(t2);
    ASSERT_NE(w2, nullptr);
    // The template, its ammunition and the weapon are separate objects with separate saves, and
    // each is loaded into its own counterpart.
    const std::string savedTemplate = Save(*t);
    const std::string savedAmmo = Save(*ammo);
    const std::string savedWeapon = Save(*w);
    Load(savedTemplate, *t2);
    Load(savedAmmo, *ammo2);
    Load(savedWeapon, *w2);
    EXPECT_EQ(t2->GetMuzzleVelocity(), 51000.0f);
    // The range was set as 15 and saved as 1500. Loading must not scale it a second time.
    EXPECT_EQ(t2->GetNearRange(), 1500.0f);
    EXPECT_EQ(t2->GetFarRange(), 3000.0f);
    EXPECT_EQ(t2->GetRecoilStrengthX(), 0.25f);
    EXPECT_EQ(t2->GetRecoilStrengthY(), -0.5f);
    EXPECT_EQ(t2->GetTimeBetweenShots(), 0.1f);
    EXPECT_EQ(t2->GetSilencerType(), ZTK3ItemTemplateWeapon::eSilentUpTo20);
    EXPECT_TRUE(t2->IsUpgradeInList(UT_ReloadBoost) && t2->IsUpgradeInList(UT_Silencer1));
    EXPECT_EQ(ammo2->m_lProjectilesPerMagazine, 60);
    EXPECT_TRUE(ammo2->GetCanPenetrate());
    EXPECT_EQ(w2->m_lReloadCounter, 3);
    EXPECT_TRUE(w2->IsIdInVisibleBoneList(4));
    // Equal bytes on a second save also cover fields without a check of their own above, and show
    // that loading left nothing of the second set's earlier values in what is saved.
    EXPECT_EQ(Save(*t2), savedTemplate);
    EXPECT_EQ(Save(*ammo2), savedAmmo);
    EXPECT_EQ(Save(*w2), savedWeapon);
}

}  // namespace
