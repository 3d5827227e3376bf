// The tutorial level control: its property list in the scene file's and the save's order, a
// save that comes back byte for byte (and refuses counts and names the stream does not hold),
// texts shown once also across a save, the chemist's walk on the tester bodies, the first
// briefing's splashes by pc_tuning, the weapon bonus once, the burn waves' timing and the two
// messages the base never sees.
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstring.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm00.h"
#include "game/gui/hud/osd.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemammo.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemweapon.h"
#include "game/player/items/tk3itemcontainer.h"
#include "host/settings.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <vector>

namespace {

using M00 = ZTK3LevelControlM00;

// The HUD's hints as they come, "key|tutorial|element|sound".
struct SM00Hud : ZOSD {
    // The queued flag picks the second field, T when set and H when clear; the unnamed flag is
    // dropped. A tutorial with key "05_Crouch", element 6 and sound on is recorded as
    // "05_Crouch|T|6|s".
    void AddHint(const char* text, bool queued, bool, int element, bool sound, const char* key) override
    {
        // The key wins over the text, and with neither the first field is empty, because building
        // a std::string from a null pointer is undefined.
        m_Lines.push_back(std::string(key ? key : text ? text : "") + "|" + (queued ? "T" : "H") + "|" +
                          std::to_string(element) + "|" + (sound ? "s" : "q"));
    }
    // The word has no bars in it, so a test can count briefings by plain equality without
    // mistaking a hint for one.
    void ForceBriefing() override { m_Lines.push_back("briefing"); }
    std::vector<std::string> m_Lines;
};

// Packs the level into a string through the same exchange M00Load reads with. The writer is ended
// and destroyed in the inner scope, so nothing is left to write when the bytes are taken.
std::string M00Save(ZTK3LevelControl& level)
{
    kvntest::StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        // The object's exchange runs LoadSave itself, once.
        writer.Exchange("Object", level);
        writer.End();
    }
    return out.data;
}

// Answers whether the reader accepted the stream. The check comes after End, so a failure at any
// point of the read, the closing included, counts as a refusal.
bool M00Load(ZTK3LevelControl& level, const std::string& bytes)
{
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange("Object", level);
    reader.End();
    return !reader.IsFailed();
}

// Drives a level control built by hand, without a scene file: tests put in the geoms and
// references they need, send messages or call hooks, and read the outcome from the HUD's lines,
// the geoms' command log or the level's state block.
class LevelControlM00 : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        // The HUD is in place before the level is initialised, so a text shown during Init goes to
        // the recorder and is cleared with the rest below.
        m_Game.m_pOSD = &m_Hud;
        m_pHolder = std::make_unique<kvntest::STestLevelControl<M00>>("LevelControlM00");
        m_pLevel = m_pHolder->get();
        m_pLevel->m_pGeom = Object(m_pRoot, "LevelControl");
        m_pLevel->Init();
        // What Init showed or sent is dropped here, so a test can compare the whole list with what
        // it caused itself. The geom log is reached through a static function and not through this
        // fixture, so lines of an earlier test could still be in it.
        m_Hud.m_Lines.clear();
        kvntest::STestGeom::Log().clear();
    }
    // The level goes first, while the HUD and the base fixture's world still stand. The game's HUD
    // pointer is then cleared, because it points at a member of this fixture.
    void TearDown() override
    {
        m_pHolder.reset();
        m_Game.m_pOSD = nullptr;
        TK3ActorTest::TearDown();
    }
    // Registering a name again gives the id it already has; the tests rely on this to send the
    // level the ids it registered itself.
    unsigned short Msg(const char* name) { return g_pEngineData->RegisterZMsg(name, 0, nullptr, 0); }
    // The level gets the address of an 8-byte slot holding the sender's ref, 0 when there is no
    // sender. The slot is a local, so it is valid just for the length of the call.
    void Send(const char* name, unsigned long sender = 0)
    {
        uint64_t ref = sender;
        m_pLevel->Command(Msg(name), &ref);
    }
    // The log lines of one geom, oldest first, picked by how they begin. The colon belongs to the
    // prefix: asking for "Chemist" does not pick up lines of a geom named "ChemistDoorA".
    std::vector<std::string> Received(const char* who)
    {
        std::vector<std::string> out;
        for (const std::string& line : kvntest::STestGeom::Log())
            if (line.rfind(std::string(who) + ":ClassCommand", 0) == 0)
                out.push_back(line);
        return out;
    }
    // A body of a tester: a geom in a group named after him.
    unsigned long Tester(const char* group)
    {
        return Object(Group(m_pRoot, group), "Body")->GetRef();
    }

    SM00Hud m_Hud;
    // Owns the level; m_pLevel below points into it and is valid from SetUp until the reset in
    // TearDown.
    std::unique_ptr<kvntest::STestLevelControl<M00>> m_pHolder;
    M00* m_pLevel = nullptr;
};

TEST_F(LevelControlM00, ThePropertyListIsTheSceneFilesAndTheSavesOrder)
{
    using RTP::kMember;
    // S marks a member read from the scene file, V one written to the save. No entry of the table
    // has both, so a reference set by the scene is not part of the save's property list.
    constexpr unsigned S = RTP::kSceneStream, V = RTP::kSaveStream;
    struct SEntry {
        const RTP::ZPropertyOps* m_pOps;   // null: the sound set's accessor
        unsigned m_lMask;
    } const table[] = {
        {kMember<&M00::m_bTargetKilled>, V},     {kMember<&M00::m_BurnEmitters>, S},
        {kMember<&M00::m_BurnWaveOne>, S},       {kMember<&M00::m_BurnWaveTwo>, S},
        {kMember<&M00::m_rGasolineEmitter>, S},  {kMember<&M00::m_rGasolineCan>, S},
        {kMember<&M00::m_bLawyerBurning>, V},    {kMember<&M00::m_bShowPierHint>, V},
        {kMember<&M00::m_fNextBurnTick>, V},     {kMember<&M00::m_fBurnWaveOneEnd>, V},
        {kMember<&M00::m_fBurnTickInterval>, V}, {kMember<&M00::m_fBurnWaveTwoEnd>, V},
        {kMember<&M00::m_rLawyer>, S},           {kMember<&M00::m_rLawyerBurntModel>, S},
        {kMember<&M00::m_rEscapeMarker>, S},     {kMember<&M00::m_rRockingToy>, S},
        {kMember<&M00::m_rSpareGeom>, S},        {kMember<&M00::m_StartItems>, S},
        {nullptr, S},                            {kMember<&M00::m_ExtraItems>, S},
        {kMember<&M00::m_rSecurityDeviceTemplate>, S}, {kMember<&M00::m_ContainerAllowedBoxes>, S},
        {kMember<&M00::m_rWaterSplashParticleSystem>, S}, {kMember<&M00::m_rChemist>, S},
        {kMember<&M00::m_rUtilBoxTarget>, S},    {kMember<&M00::m_rCrate>, S},
        {kMember<&M00::m_rChemistDoorA>, S},     {kMember<&M00::m_rChemistDoorB>, S},
        {kMember<&M00::m_rGateExitPoint>, S},
    };
    // The class names the base as its parent, yet its own list repeats base members such as
    // m_ExtraItems and m_ContainerAllowedBoxes in its middle. The walk below therefore starts at
    // this class's first node and expects them there.
    EXPECT_EQ(M00::Info.m_pBase, &ZTK3LevelControl::Info);
    const RTP::ZPropertyBase* node = M00::Info.m_pFirst;
    int i = 0;
    // The loop stops at the end of the shorter list, so two checks follow it: the count catches a
    // node that is gone, the null node one too many.
    for (; node && i < int(std::size(table)); node = node->m_pNext, ++i) {
        // The 19th entry has no member accessor to compare with; for it the mask alone is checked.
        if (table[i].m_pOps)
            EXPECT_EQ(node->m_pOps, table[i].m_pOps) << "entry " << i + 1;
        EXPECT_EQ(node->m_lMask, table[i].m_lMask) << "entry " << i + 1;
    }
    EXPECT_EQ(i, 29);
    EXPECT_EQ(node, nullptr) << "29 entries";
    // Made by either name.
    for (const char* name : {"LevelControlM00", "ZBoxPrimitive_LevelControlM00"}) {
        kvntest::STestLevelControl<M00> made(name);
        EXPECT_TRUE(made) << name;
    }
}

TEST_F(LevelControlM00, ASaveComesBackByteForByteAndTextsStayShown)
{
    // A text shown by a trigger twice shows once.
    const unsigned long trigger = Object(m_pRoot, "Trigger_Tut#05_Crouch")->GetRef();
    // The text's name is what follows "Tut#" in the sender's name, here "05_Crouch". The second
    // message finds it among the shown names and adds no line.
    Send("ShowTutorial", trigger);
    Send("ShowTutorial", trigger);
    ASSERT_EQ(m_Hud.m_Lines, std::vector<std::string>{"05_Crouch|T|6|s"});
    // One value inside the state block, one float and one flag outside it: together with the shown
    // names they cover the different ways state gets into the save.
    m_pLevel->State().m_iTesterBodies = 1;
    m_pLevel->m_fBurnTickInterval = 0.85f;
    m_pLevel->m_bTargetKilled = true;
    // Names shown in an order of their own: the set read back saves them in the same order.
    for (int i = 40; i > 0; --i)
        m_pLevel->Hint(("Splash_" + std::to_string(i * 7 % 41)).c_str());
    // Since 41 is prime, i * 7 % 41 runs through 40 different numbers, beginning 34, 27, 20. With
    // "05_Crouch" the save holds 41 names that went into the set out of sorted order.
    const std::string bytes = M00Save(*m_pLevel);

    // The reserved bytes are zero from construction (the block is saved whole), also where the
    // block's memory held something else before.
    // (Under the address sanitizer new blocks come filled; elsewhere the block just freed is
    // the next one of its size.)
    {
        void* used = ::operator new(sizeof(M00::STutorialState));
        std::memset(used, 0xA5, sizeof(M00::STutorialState));
        ::operator delete(used);
        // Init is left out on purpose: it puts message ids into the block, and the loop below
        // wants the bytes as construction left them.
        kvntest::STestLevelControl<M00> madeHolder("LevelControlM00");
        M00& made = *madeHolder;
        for (size_t k = 0; k < sizeof(M00::STutorialState); ++k)
            EXPECT_EQ(reinterpret_cast<const uint8_t*>(made.m_pTutorialState)[k], 0) << k;
    }
    kvntest::STestLevelControl<M00> freshHolder("LevelControlM00");
    M00& fresh = *freshHolder;
    ASSERT_TRUE(M00Load(fresh, bytes));
    // Saving the restored level again compares the whole image at once, the order of the names
    // included; the checks after it name single values, so a failure is easier to place.
    EXPECT_EQ(M00Save(fresh), bytes);
    EXPECT_TRUE(fresh.WasShown("05_Crouch"));
    EXPECT_EQ(fresh.State().m_iTesterBodies, 1);
    EXPECT_FLOAT_EQ(fresh.m_fBurnTickInterval, 0.85f);
    EXPECT_TRUE(fresh.m_bTargetKilled);

    // Restored, the trigger shows nothing again.
    fresh.m_pGeom = m_pLevel->m_pGeom;
    m_Hud.m_Lines.clear();
    // The same sender as at the start of the test, so the text is again "05_Crouch", a name this
    // level knows from the save and not from showing it.
    uint64_t ref = trigger;
    fresh.Command(Msg("ShowTutorial"), &ref);
    EXPECT_TRUE(m_Hud.m_Lines.empty());
}

// A tutorial level control that saves the name list given: a count, then these names.
struct SM00Forged : M00 {
    // Loading is left to the real class. Saving writes the base's part, the state block and then
    // the names by hand, so this order must follow the real class's; a size comparison in the
    // refusal test guards that.
    void LoadSave(ISerializerStream& stream, bool saving) override
    {
        if (!saving)
            return M00::LoadSave(stream, saving);
        ZTK3LevelControl::LoadSave(stream, true);
        // The block goes out as it stands in memory, message ids included. The real class writes
        // this run's ids instead, and this difference lets a test forge a save from another run.
        stream.ExchangeRaw(stream.GetToken("_p"), m_pTutorialState, sizeof(M00::STutorialState));
        // The count comes from its own field and not from the size of the name list, so it can
        // promise 3 names where 2 follow.
        stream.Exchange("NumDisplayedTutorials", m_iForgedCount);
        for (const std::string& name : m_ForgedNames) {
            zstring text(name.c_str());
            stream.Exchange("str", text);
        }
    }
    int32_t m_iForgedCount = 0;
    std::vector<std::string> m_ForgedNames;
};

// A complete save whose name count and names are chosen freely, the rest being that of a newly
// built level.
std::string M00SaveNames(int32_t count, const std::vector<std::string>& names)
{
    kvntest::STestLevelControl<SM00Forged> levelHolder;
    SM00Forged& level = *levelHolder;
    level.m_iForgedCount = count;
    level.m_ForgedNames = names;
    return M00Save(level);
}

TEST_F(LevelControlM00, ASaveWithACountOrNameTheStreamDoesNotHoldIsRefused)
{
    kvntest::STestLevelControl<M00> savedHolder("LevelControlM00");
    M00& saved = *savedHolder;
    saved.Hint("H01_GetToPier");
    saved.Hint("H07_Climb");
    // Sizes are compared and not bytes: the forged level was not initialised and writes its ids as
    // 0, while the real save fills in this run's ids.
    EXPECT_EQ(M00SaveNames(2, {"H01_GetToPier", "H07_Climb"}).size(), M00Save(saved).size())
        << "the forged stream has the level's own layout";
    struct SCase {
        const char* m_pWhat;
        int32_t m_iCount;
        std::vector<std::string> m_Names;
        bool m_bTaken;
    } const cases[] = {
        {"as saved", 2, {"H01_GetToPier", "H07_Climb"}, true},
        {"more names than the stream holds", 3, {"H01_GetToPier", "H07_Climb"}, false},
        {"a count far beyond the stream", 0x7FFFFFFF, {"H01_GetToPier"}, false},
        {"a negative count", -1, {}, false},
    };
    for (const SCase& c : cases) {
        kvntest::STestLevelControl<M00> levelHolder("LevelControlM00");
        // A new level for each case, with one name of its own. A load that is taken replaces the
        // set, so "KeptBefore" goes and the count is 2; a refused one must leave the set as it
        // was.
        M00& level = *levelHolder;
        level.Hint("KeptBefore");
        const bool loaded = M00Load(level, M00SaveNames(c.m_iCount, c.m_Names));
        EXPECT_EQ(loaded, c.m_bTaken) << c.m_pWhat;
        EXPECT_EQ(level.WasShown("KeptBefore"), !c.m_bTaken) << c.m_pWhat << ": a refused restore takes no names";
        // In the case of 3 promised names the first two can be read, and still neither may stay:
        // names go into the level's set after the whole list has been read, not one by one.
        EXPECT_EQ(level.WasShown("H01_GetToPier"), c.m_bTaken) << c.m_pWhat;
        if (c.m_bTaken)
            EXPECT_EQ(level.ShownCount(), 2);
    }
}

// The block's message ids are this run's: a save writes them as this run registers them (also
// from a block whose ids were never set), and a load puts this run's in place of any saved.
TEST_F(LevelControlM00, TheSavedMessageIdsAreThisRunsBothWays)
{
    // Nonzero because the fixture ran Init on this level; the levels built below have not, so
    // their ids begin at 0.
    const uint16_t show = m_pLevel->State().m_aMsgIds[0];
    ASSERT_NE(show, 0);
    kvntest::STestLevelControl<M00> unsetHolder("LevelControlM00");
    M00& unset = *unsetHolder;
    ASSERT_EQ(unset.State().m_aMsgIds[0], 0);
    kvntest::STestLevelControl<M00> readHolder("LevelControlM00");
    M00& read = *readHolder;
    const std::string saved = M00Save(unset);
    ASSERT_TRUE(M00Load(read, saved));
    // The level that was read holds this run's ids now, the one that was saved first still holds
    // 0. Equal bytes mean that a save does not depend on whether the ids were set.
    EXPECT_EQ(M00Save(read), saved) << "an image saved, read and saved again gave other bytes";

    // Ids saved by a run that registered the names in another order.
    kvntest::STestLevelControl<SM00Forged> foreignHolder;
    SM00Forged& foreign = *foreignHolder;
    // Starts from an initialised block, so the id changed next is the one difference from a block
    // of this run.
    foreign.State() = m_pLevel->State();
    foreign.State().m_aMsgIds[0] = 9999;
    const std::string forged = M00Save(foreign);
    // 9999 is 0x270F, stored low byte first as 0F 27. Finding the pair shows that the foreign id
    // did reach the stream, so the check at the end tests its replacement.
    ASSERT_NE(forged.find(std::string("\x0f\x27", 2)), std::string::npos) << "the forged block holds 9999";
    kvntest::STestLevelControl<M00> otherHolder("LevelControlM00");
    M00& other = *otherHolder;
    ASSERT_TRUE(M00Load(other, forged));
    EXPECT_EQ(other.State().m_aMsgIds[0], show);
}

TEST_F(LevelControlM00, WhatATriggerRecordsComesBackFromItsSave)
{
    // A marker with nothing after it, and a long name after one: both recorded, both saved.
    const std::string longName = "Trigger_Tut#" + std::string(300, 'x');
    for (const char* name : {"Trigger_Tut#", longName.c_str()}) {
        kvntest::STestLevelControl<M00> levelHolder("LevelControlM00");
        M00& level = *levelHolder;
        level.m_pGeom = m_pLevel->m_pGeom;
        level.Init();
        // Geoms are made under the name being tested, since the level takes the text's name from
        // its sender.
        uint64_t ref = Object(m_pRoot, name)->GetRef();
        level.Command(Msg("ShowTutorial"), &ref);
        // Steps over the four characters of "Tut#". For the bare marker this lands on the closing
        // null, so the recorded name is the empty string; for the long one it is 300 characters.
        const char* recorded = std::strstr(name, "Tut#") + 4;
        ASSERT_TRUE(level.WasShown(recorded)) << name;
        const std::string bytes = M00Save(level);
        kvntest::STestLevelControl<M00> loadedHolder("LevelControlM00");
        M00& loaded = *loadedHolder;
        ASSERT_TRUE(M00Load(loaded, bytes)) << name;
        EXPECT_TRUE(loaded.WasShown(recorded)) << name;
        EXPECT_EQ(M00Save(loaded), bytes) << name;
    }
}

TEST_F(LevelControlM00, TheCrateAndPistolHooksShowTheirTexts)
{
    auto* pistol = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("Gun_HKusp_01", ZTK3Item::kClass, false));
    auto* other = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("Gun_Other", ZTK3Item::kClass, false));
    // The hook goes by the item's type: 12 counts as the pistol and its neighbour 13 does not.
    pistol->OverrideItemType(ETK3ItemType(12));
    other->OverrideItemType(ETK3ItemType(13));
    auto* crateKind = static_cast<ZTK3ItemTemplateContainer*>(
        m_pRoot->CreateGeom("Container_CrateBakingSoda_01", ZTK3ItemTemplateContainer::kClass, false));
    auto* suitcaseKind = static_cast<ZTK3ItemTemplateContainer*>(
        m_pRoot->CreateGeom("Container_Suitcase_01", ZTK3ItemTemplateContainer::kClass, false));
    crateKind->m_eTK3ItemType = ETK3ItemType(264);
    suitcaseKind->m_eTK3ItemType = ETK3ItemType(263);
    // All containers get the geom name "Crate", the suitcase too, so the name cannot decide the
    // outcome: the kind comes from the template and being held from the owner reference.
    auto container = [&](ZTK3ItemTemplateContainer* kind, bool owned) {
        auto* made = static_cast<ZTK3ItemContainer*>(m_pRoot->CreateGeom("Crate", ZTK3ItemContainer::kClass, false));
        made->m_rTemplate = kind->GetRef();
        if (owned)
            made->m_rOwner = Object(m_pRoot, "Holder")->GetRef();
        return made;
    };
    ZTK3ItemContainer* crate = container(crateKind, false);
    ZTK3ItemContainer* heldCrate = container(crateKind, true);
    ZTK3ItemContainer* suitcase = container(suitcaseKind, false);
    // The container has no type set of its own; 264 reaches it through the template reference,
    // which the hooks depend on.
    ASSERT_EQ(int(crate->GetTK3ItemType()), 264);
    // The cases share one level and build on each other, so their order matters: a flag set in one
    // stays set for those after it. Cases that must show nothing come before the one that shows
    // the same text, because a text already shown would stay away in any case.
    struct SCase {
        const char* m_pWhat;
        std::function<void()> m_Do;
        std::vector<std::string> m_Lines;
    } const cases[] = {
        {"pistol, byte 54 clear", [&] { m_pLevel->OnTeskerPutWeaponRightHandItem(pistol); }, {}},
        {"another gun, byte 54 set",
         [&] {
             // Stays set for the next case, where the pistol then shows both its texts.
             m_pLevel->State().m_bUnarmedAtBob = 1;
             m_pLevel->OnTeskerPutWeaponRightHandItem(other);
         },
         {}},
        {"pistol, byte 54 set", [&] { m_pLevel->OnTeskerPutWeaponRightHandItem(pistol); },
         {"12_Climb|T|6|s", "M00/Tutorials/H07_Climb|H|6|s"}},
        {"into a held crate", [&] { m_pLevel->OnTeskerPlaceItemToContainer(heldCrate, pistol); }, {}},
        {"into a suitcase", [&] { m_pLevel->OnTeskerPlaceItemToContainer(suitcase, pistol); }, {}},
        {"into the crate", [&] { m_pLevel->OnTeskerPlaceItemToContainer(crate, pistol); }, {"M00/Tutorials/H18_PickupCrate|H|6|s"}},
        {"out of the crate, tip off", [&] { m_pLevel->OnTeskerRetrieveItemFromContainer(crate, pistol); }, {}},
        {"out of a suitcase, tip on",
         [&] {
             // Stays set for the last case. The suitcase comes first to show that the tip alone is
             // not enough without the crate.
             m_pLevel->m_bCrateTipEnabled = true;
             m_pLevel->OnTeskerRetrieveItemFromContainer(suitcase, pistol);
         },
         {}},
        {"out of the crate, tip on", [&] { m_pLevel->OnTeskerRetrieveItemFromContainer(crate, pistol); },
         {"M00/Tutorials/H21_GoToTopOfElevator|H|6|s"}},
    };
    for (const SCase& c : cases) {
        m_Hud.m_Lines.clear();
        c.m_Do();
        EXPECT_EQ(m_Hud.m_Lines, c.m_Lines) << c.m_pWhat;
    }
}

TEST_F(LevelControlM00, TheChemistWalksOnTheSecondTesterBodyOnce)
{
    const unsigned long chemist = Object(m_pRoot, "Chemist")->GetRef();
    m_pLevel->m_rChemist = chemist;
    // One body serves all the drops; the level counts drops and does not ask whether it has seen
    // this body before.
    const unsigned long body = Tester("Tester01");
    const unsigned short walking = Msg("StartWalking");
    const std::string walk = "Chemist:ClassCommand(" + std::to_string(walking) + ")";
    // Expected totals after each step, traced through word 36: a drop makes it 1, the rail message
    // then completes the pair and the frame leaves 100. From there rail messages change nothing,
    // while a further drop gives 101, which the next frame turns back to 100 with a second walk.
    struct SStep {
        const char* m_pWhat;
        int m_iDrop;      // -1 none, else the drop kind
        int m_iRail;      // rail messages
        int32_t m_iWord;  // word 36 after the frame
        int m_nWalks;     // "StartWalking" sent so far
        int m_nTexts;     // texts shown so far
    } const steps[] = {
        {"kind 4 does not count", 4, 0, 0, 0, 0},
        {"one body", 0, 0, 1, 0, 0},
        {"and the rail: walks", -1, 1, 100, 1, 2},
        {"more rails leave 100", -1, 2, 100, 1, 2},
        {"a further body: 101, then 100 and walks again", 1, 0, 100, 2, 2},
    };
    int frame = 0;
    for (const SStep& s : steps) {
        if (s.m_iDrop >= 0)
            m_pLevel->TeskerDropDeadBody(body, s.m_iDrop);
        for (int r = 0; r < s.m_iRail; ++r)
            Send("m00_testeroverrail");
        // Only the last step uses drop kind 1. Its 101 has to be read before FrameUpdate, which
        // sets the word back to 100.
        if (s.m_iDrop == 1)
            EXPECT_EQ(m_pLevel->State().m_iTesterBodies, 101);
        m_pLevel->FrameUpdate();
        ++frame;
        EXPECT_EQ(m_pLevel->State().m_iTesterBodies, s.m_iWord) << s.m_pWhat;
        int walks = 0;
        // The log is not cleared between steps, so this counts all walks since the start of the
        // test, as the table does.
        for (const std::string& line : Received("Chemist"))
            walks += line == walk;
        EXPECT_EQ(walks, s.m_nWalks) << s.m_pWhat;
        int texts = 0;
        // Two different texts carry this word and both come with the first walk. The second walk
        // shows neither again, so the total stays 2.
        for (const std::string& line : m_Hud.m_Lines)
            texts += line.find("HideInCloset") != std::string::npos;
        EXPECT_EQ(texts, s.m_nTexts) << s.m_pWhat;
    }
    // Once he walks, hiding in a closet sends him into the room.
    m_pLevel->OnTeskerHideInCloset(nullptr);
    EXPECT_EQ(Received("Chemist").back(), "Chemist:ClassCommand(" + std::to_string(Msg("M00_EnterRoom")) + ")");
}

TEST_F(LevelControlM00, TheFirstBriefingShowsSevenSplashesOrEightWithPcTuning)
{
    SSettingsSDL* settings = Settings();
    ASSERT_NE(settings, nullptr);
    // The settings are shared by the whole program; the old value is put back at the end, and the
    // loop uses checks that do not leave the test early.
    const bool before = settings->m_bPcTuning;
    for (bool tuning : {false, true}) {
        settings->m_bPcTuning = tuning;
        kvntest::STestLevelControl<M00> levelHolder("LevelControlM00");
        M00& level = *levelHolder;
        level.Init();
        m_Hud.m_Lines.clear();
        level.CaseFirstBriefing();
        // The second call must add nothing: the expected list holds each text once.
        level.CaseFirstBriefing();
        std::vector<std::string> want = {"01_Control|T|6|s",   "61_Splash_07|T|4|s", "60_Splash_06|T|5|s",
                                         "59_Splash_05|T|1|s", "58_Splash_04|T|2|s", "57_Splash_03|T|3|s",
                                         "56_Splash_02|T|0|s", "55_Splash_01|T|6|s"};
        // Without the tuning the fourth line, "59_Splash_05|T|1|s", is left out, which leaves
        // seven of the eight.
        if (!tuning)
            want.erase(want.begin() + 3);
        EXPECT_EQ(m_Hud.m_Lines, want) << tuning;
        EXPECT_EQ(level.State().m_iBriefingSplashes, 0);
    }
    settings->m_bPcTuning = before;
}

// The briefing opens when the intro cut ends (unless the load-error menu already showed in this
// level) and on the frame after the GUI asked for it, the request taken once.
TEST_F(LevelControlM00, TheBriefingOpensAfterTheIntroCutAndOnTheGuisRequest)
{
    // The two ways to a briefing are separate. A failed load holds back the one after the intro
    // cut but not the GUI's request, and when both come the briefing opens twice, once from the
    // message and once from the frame.
    struct SCase {
        const char* name;
        bool loadFailed, request, introCut;
        int briefings;
    } const cases[] = {
        {"a plain frame", false, false, false, 0},
        {"the intro cut ends", false, false, true, 1},
        {"the intro cut ends after a failed load", true, false, true, 0},
        {"the GUI's request", true, true, false, 1},
        {"both", false, true, true, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_Hud.m_Lines.clear();
        m_Game.m_bLoadFailedInFirstLevel = c.loadFailed;
        m_Game.m_bForceBriefing = c.request;
        if (c.introCut)
            Send("IntroCutFinished");
        m_pLevel->FrameUpdate();
        EXPECT_FALSE(m_Game.m_bForceBriefing) << "taken";
        // A second frame without a new request: if the first had not cleared the flag, the count
        // below would be one too high.
        m_pLevel->FrameUpdate();
        int briefings = 0;
        for (const std::string& line : m_Hud.m_Lines)
            briefings += line == "briefing";
        EXPECT_EQ(briefings, c.briefings);
    }
    m_Game.m_bLoadFailedInFirstLevel = false;
}

// Each bonus weapon's first pick-up gives the player a box of its rounds (or fills the box he
// carries to that count); a second pick-up gives nothing and leaves his rounds as they are.
TEST_F(LevelControlM00, EachWeaponBonusIsGivenOnce)
{
    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    player->ZTK3Inventory::Init2();
    ASSERT_NE(player->InventoryList(), nullptr);
    const unsigned short add = Msg("MSG_ADDITEMTOINVENTORY");
    // Messages with these ids are kept in m_CommandRefs together with the ref they carry, which is
    // how the test gets hold of the box.
    player->m_RefCommandIds = {add};
    struct SBonus {
        const char* weapon;
        // A pointer to the member lets one loop check the flag that belongs to each weapon.
        uint8_t M00::STutorialState::*pending;
        int rounds;
    };
    const SBonus bonuses[] = {{"Gun_Shotgun_01", &M00::STutorialState::m_bShotgunBonus, 20},
                              {"PissingGangstersWeapon", &M00::STutorialState::m_bGangsterBonus, 30},
                              {"SecretPowerUpGun", &M00::STutorialState::m_bSecretGunBonus, 666}};
    for (const SBonus& b : bonuses) {
        SCOPED_TRACE(b.weapon);
        auto* ammo = static_cast<ZTK3ItemTemplateAmmo*>(
            m_pRoot->CreateGeom((std::string(b.weapon) + "_Rounds").c_str(), ZTK3ItemTemplateAmmo::kClass, false));
        ASSERT_NE(ammo, nullptr);
        ammo->m_pBaseGeom->MakeInactive();
        auto* gun = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom(b.weapon, ZItemWeapon::m_OldClassInfo.m_lKey, false));
        ASSERT_NE(gun, nullptr);
        gun->m_rAmmoTemplate = ammo->GetRef();
        // The block is zero from construction, so this 1 was set by the fixture's Init; the first
        // pick-up uses it up.
        EXPECT_EQ(m_pLevel->State().*b.pending, 1);
        player->m_CommandRefs.clear();
        m_pLevel->TeskerPickupItem(gun);
        EXPECT_EQ(m_pLevel->State().*b.pending, 0);
        ASSERT_EQ(player->m_CommandRefs.size(), 1u) << "one box given";
        auto* box = dynamic_cast<ZItemAmmo*>(ZGEOM::RefToPtr(std::get<1>(player->m_CommandRefs[0])));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetItemTemplate(), ammo);
        EXPECT_EQ(box->GetNrProjectiles(), b.rounds);
        EXPECT_TRUE(box->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
        // Carried and spent down to 3: a second pick-up neither gives nor fills.
        if (!player->GetInventoryAmmo(ammo))
            player->InventoryList()->Add(REF(box->GetRef()));
        // The message may only have been recorded by the test player and not carried out; in that
        // case the lines above put the box into the inventory themselves, so that the second
        // pick-up meets carried rounds.
        ZTK3ItemAmmo* carried = player->GetInventoryAmmo(ammo);
        ASSERT_NE(carried, nullptr);
        carried->SetNrProjectiles(3);
        player->m_CommandRefs.clear();
        m_pLevel->TeskerPickupItem(gun);
        EXPECT_TRUE(player->m_CommandRefs.empty());
        EXPECT_EQ(carried->GetNrProjectiles(), 3);
    }
    // A pending bonus with the rounds already carried fills them to the bonus's count.
    auto* ammo = static_cast<ZTK3ItemTemplateAmmo*>(m_pRoot->CreateGeom("Shells", ZTK3ItemTemplateAmmo::kClass, false));
    ammo->m_pBaseGeom->MakeInactive();
    auto* gun = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("Gun_Shotgun_02", ZItemWeapon::m_OldClassInfo.m_lKey, false));
    gun->m_rAmmoTemplate = ammo->GetRef();
    // This time the rounds are in the inventory before the pick-up, and the flag is set again by
    // hand because the loop above has used it up.
    ZItem* shells = ammo->CreateItem(m_pRoot, 'ITEM', false, false);
    ASSERT_NE(dynamic_cast<ZItemAmmo*>(shells), nullptr);
    player->InventoryList()->Add(REF(shells->GetRef()));
    ZTK3ItemAmmo* carried = player->GetInventoryAmmo(ammo);
    ASSERT_NE(carried, nullptr);
    carried->SetNrProjectiles(2);
    m_pLevel->State().m_bShotgunBonus = 1;
    player->m_CommandRefs.clear();
    m_pLevel->TeskerPickupItem(gun);
    // The box is filled to 20, not by 20: the 2 rounds left in it do not make 22.
    EXPECT_EQ(carried->GetNrProjectiles(), 20);
    EXPECT_TRUE(player->m_CommandRefs.empty());
    // The lines were last cleared in SetUp, so this covers all seven pick-ups of the test.
    EXPECT_EQ(m_Hud.m_Lines, std::vector<std::string>{"09_CrouchDoor|T|6|s"}) << "the crouch tutorial once";
}

TEST_F(LevelControlM00, TheBurnWavesTickFromTheMessageAndSlowDownOnceTheLawyerIsDead)
{
    ZActor* lawyer = Actor("Lawyer");
    m_pLevel->m_rLawyer = lawyer->GetRef();
    ZGEOM* one = Object(m_pRoot, "WaveOne");
    ZGEOM* two = Object(m_pRoot, "WaveTwo");
    m_pLevel->m_BurnWaveOne.Add(REF(one->GetRef()));
    m_pLevel->m_BurnWaveTwo.Add(REF(two->GetRef()));
    const std::string activate = "ClassCommand(" + std::to_string(Msg("Activate")) + ")";
    // Counts since the start of the test, taking just the lines that hold the Activate message's
    // own id.
    auto ticks = [&](const char* who) {
        int n = 0;
        for (const std::string& line : Received(who))
            n += line == std::string(who) + ":" + activate;
        return n;
    };
    m_pLevel->FrameUpdate();
    EXPECT_EQ(ticks("WaveOne"), 0) << "nothing burns before the message";
    Send("evm00_burnlawyer");
    m_pLevel->FrameUpdate();
    EXPECT_EQ(ticks("WaveOne"), 1) << "the first tick in the frame of the message";
    EXPECT_EQ(ticks("WaveTwo"), 1);
    EXPECT_FLOAT_EQ(m_pLevel->m_fBurnTickInterval, 0.7f) << "the lawyer lives";

    // Dead, every wave-two tick is 0.05 s slower than the one before.
    lawyer->m_ActorState = ZActor::ACTORSTATE_DEAD;
    float interval = m_pLevel->m_fBurnTickInterval;
    for (int k = 0; k < 3; ++k) {
        const float next = m_pLevel->m_fNextBurnTick;
        // Times are kept in 1/1024 s. With 0.7 s left this is 716.8, cut to 716, plus 2, so 718
        // ticks: the extra 2 make up for the cut fraction and carry the clock just past the tick.
        Step(int32_t((next - float(m_pSys->m_FrameTime.secs) / 1024.0f) * 1024.0f) + 2);
        m_pLevel->FrameUpdate();
        // From 0.7 s the three rounds give 0.75, 0.80 and 0.85. The next tick is set with the
        // interval already lengthened, which the check after this one shows.
        EXPECT_NEAR(m_pLevel->m_fBurnTickInterval, interval + 0.05f, 1e-4f) << k;
        EXPECT_NEAR(m_pLevel->m_fNextBurnTick - float(m_pSys->m_FrameTime.secs) / 1024.0f, interval + 0.05f, 1e-3f);
        interval = m_pLevel->m_fBurnTickInterval;
    }
    // After 30 s no wave ticks; the interval stays.
    Step(31 * 1024);
    // Taken after the clock has moved but before a frame has run, so a tick in either of the two
    // frames would show.
    const int before = ticks("WaveTwo");
    m_pLevel->FrameUpdate();
    m_pLevel->FrameUpdate();
    EXPECT_EQ(ticks("WaveTwo"), before);
    EXPECT_FLOAT_EQ(m_pLevel->m_fBurnTickInterval, interval);
}

// "m00_itemwatch" at its engine layout: the container's ref in an 8-byte slot, then the event.
TEST_F(LevelControlM00, TheCratesItemWatchTakesTheEventAfterTheRefsSlot)
{
    auto* kind = static_cast<ZTK3ItemTemplateContainer*>(
        m_pRoot->CreateGeom("Container_CrateBakingSoda_01", ZTK3ItemTemplateContainer::kClass, false));
    ASSERT_NE(kind, nullptr);
    // A room of 0 or more ties the container to the shared kind and sets that kind's limit; with
    // -1 it stays without a kind. The limit belongs to the kind, so it also holds for containers
    // tied to it earlier.
    auto crate = [&](const char* name, int32_t room) {
        auto* made = static_cast<ZTK3ItemContainer*>(m_pRoot->CreateGeom(name, ZTK3ItemContainer::kClass, false));
        if (room >= 0) {
            made->m_rTemplate = kind->GetRef();
            kind->m_lMaxItems = room;
        }
        return made;
    };
    struct SCase {
        const char* m_pWhat;
        const char* m_pName;
        int32_t m_iRoom;   // the kind's room (0: full when empty), -1 no kind (room for one)
        bool m_bTip;
        int32_t m_iEvent;
        std::vector<std::string> m_Lines;
    } const cases[] = {
        {"event 0", "Container_CrateBakingSoda_01_A", -1, false, 0, {"M00/Tutorials/H19_EnterGuardedDoor|H|6|s"}},
        {"event 1, room left, no tip", "Container_CrateBakingSoda_01_B", -1, false, 1, {}},
        {"event 1, room left", "Container_CrateBakingSoda_01_C", -1, true, 1, {"M00/Tutorials/H21_GoToTopOfElevator|H|6|s"}},
        {"event 1, full", "Container_CrateBakingSoda_01_D", 0, true, 1,
         {"M00/Tutorials/H17_RetriveGun|H|6|s", "23_RetrieveConcealedWeapon|T|6|s"}},
        {"another container", "Container_Suitcase_01", -1, true, 0, {}},
    };
    for (const SCase& c : cases) {
        // A level of its own for each case, so a text shown in one case cannot be held back in
        // another as already shown.
        kvntest::STestLevelControl<M00> levelHolder("LevelControlM00");
        M00& level = *levelHolder;
        level.m_pGeom = m_pLevel->m_pGeom;
        level.Init();
        level.m_bCrateTipEnabled = c.m_bTip;
        m_Hud.m_Lines.clear();
        // The ref fills bytes 0 to 7 and the event begins at byte 8. An event read straight after
        // a 4-byte ref would come from the upper half of the slot and be 0.
        struct {
            uint64_t m_rSender;
            int32_t m_iEvent;
            int32_t m_iPad;
        } watch = {crate(c.m_pName, c.m_iRoom)->GetRef(), c.m_iEvent, 0};
        static_assert(sizeof watch == 16, "the message's engine size");
        level.Command(Msg("m00_itemwatch"), &watch);
        EXPECT_EQ(m_Hud.m_Lines, c.m_Lines) << c.m_pWhat;
    }
}

// The gate's cut scene ends with the player at the exit point: he is moved there as a player is
// (his group with him), not only his own geom.
TEST_F(LevelControlM00, AfterTheGateCutThePlayerStandsAtTheExitPoint)
{
    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    ZGEOM* group = player->ParentGroup();
    ASSERT_NE(group, nullptr);
    ZGEOM* exit = Object(m_pRoot, "GateExitPoint");
    // A quarter turn about the second axis. Being neither the identity nor its own inverse, it
    // shows a turn that was left out or applied the wrong way round.
    const float turn[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    const float at[3] = {320.0f, 0.0f, -180.0f};
    exit->SetRootTM(turn, at);
    m_pLevel->m_rGateExitPoint = exit->GetRef();
    Send("GateCutsceneFinished");
    float m[9], p[3];
    // The group is checked for place and turn, then the player for his place. Moving just his own
    // geom would pass the later check but fail here.
    group->GetRootTM(m, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], at[k], 1e-3f) << "the player's group, axis " << k;
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(m[k], turn[k], 1e-5f) << "the player's group, element " << k;
    player->GetRootTM(m, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], at[k], 1e-3f) << "the player, axis " << k;
}

TEST_F(LevelControlM00, TheBurnAndTheGateMessagesNeverReachTheBase)
{
    // The base's music controller serves as the probe: it enters its dialog state when the message
    // set as its dialog message gets through to the base.
    ZMusicController& music = m_pLevel->GetMusicController();
    music.m_bActive = true;
    // Kept off 0, so that message 0 at the end of the test matches the dialog id and not this one
    // too.
    music.m_sMsgStopped = 1;
    for (const char* name : {"evm00_burnlawyer", "GateCutsceneFinished", "m00_knockknock"}) {
        music.m_bInDialog = false;
        music.m_sMsgDialog = Msg(name);
        int32_t arg = 1;
        m_pLevel->Command(Msg(name), &arg);
        // Of the three, the level handles the first two itself and ends there; "m00_knockknock" is
        // passed on, so it alone turns the dialog state on.
        EXPECT_EQ(music.m_bInDialog, std::strcmp(name, "m00_knockknock") == 0) << name;
    }
    // Every other message goes on to the base, id 0 too.
    music.m_bInDialog = false;
    music.m_sMsgDialog = 0;
    int32_t arg = 1;
    m_pLevel->Command(0, &arg);
    EXPECT_TRUE(music.m_bInDialog);
}

}  // namespace
