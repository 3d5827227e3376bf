// The game actor's natives of state, mood and perception called through their interface rows
// (ScriptDispatch and the thunks, as a compiled script's import slot reaches them): what they
// change on game actors and in the scene's visibility service, and what a REF naming none gives.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/events/checkvisible.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/listgroup.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tk3tkas.h"
#include "game/gui/hud/osd.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// A row called with raw script words and floats, as the adapter a compiled script calls fills
// them.
ScriptCall Call(const char* name, std::initializer_list<uint64_t> words, std::initializer_list<float> floats = {})
{
    ScriptCall call{};
    int w = 0, f = 0;
    for (uint64_t word : words)
        call.m_aWords[w++] = word;
    for (float v : floats)
        call.m_afFloats[f++] = v;
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
        if (std::strcmp(g_aScriptInterfaces[i].m_pName, name) == 0) {
            ScriptDispatch(&g_aScriptInterfaces[i], &call);
            return call;
        }
    }
    ADD_FAILURE() << "no row " << name;
    return call;
}

uint32_t Word(const char* name, std::initializer_list<uint64_t> words, std::initializer_list<float> floats = {})
{
    return uint32_t(Call(name, words, floats).m_lWordResult);
}

float Real(const char* name, std::initializer_list<uint64_t> words, std::initializer_list<float> floats = {})
{
    return Call(name, words, floats).m_fFloatResult;
}

class TK3ActorSensesNatives : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false));
        m_pService = static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible"));
        ASSERT_NE(m_pService, nullptr);
        ASSERT_EQ(ZCheckVisible::m_pCheckVisible, m_pService);
        const float lo[3] = {-8000.0f, -1000.0f, -8000.0f}, hi[3] = {8000.0f, 1000.0f, 8000.0f};
        m_pService->m_Space.SetBox(lo, hi);
        m_pGuard = Actor<ZTK3Actor>("guard");
        ASSERT_TRUE(m_pGuard);
        m_lGuard = uint32_t(m_pGuard->GetRef());
        unsigned seer = 0;
        if (!m_pService->GetSeer(seer, m_pGuard))
            m_pService->AddSeer(m_pGuard, 0xFFFF);
        m_lStale = Stale();
    }
    // A REF whose geom has gone.
    uint32_t Stale()
    {
        ZTK3Actor* gone = Actor<ZTK3Actor>("gone");
        const uint32_t ref = uint32_t(gone->GetRef());
        gone->Delete();
        return ref;
    }
    // The guard is told it sees the geom now.
    void Sees(ZGEOM* geom)
    {
        unsigned seer = 0;
        ASSERT_TRUE(m_pService->GetSeer(seer, m_pGuard));
        const uint8_t id = m_pService->FindSeeableID(geom);
        ASSERT_LT(id, ZCheckVisible::kMaxSeeables);
        m_pService->m_aSeers[seer].m_aState[id] |= ZCheckVisible::kSeen;
    }
    // A game weapon that fires projectiles (or not), with that many left, in the seeables.
    ZTK3ItemWeapon* Gun(bool fires, int left)
    {
        const std::string name = "gun" + std::to_string(m_iGuns++);
        auto* kind = static_cast<ZTK3ItemTemplateWeapon*>(
            m_pRoot->CreateGeom((name + "kind").c_str(), ZTK3ItemTemplateWeapon::kClass, false));
        if (!kind)
            return nullptr;
        kind->m_pBaseGeom->MakeInactive();
        kind->SetCanFireProjectiles(fires);
        auto* gun = geom_cast<ZTK3ItemWeapon>(kind->CreateItem(m_pRoot, 'ITEM', false, false));
        if (!gun)
            return nullptr;
        gun->m_lProjectilesInMagazine = left;
        m_pService->UpdateSeeableItem(gun);
        return gun;
    }

    ZCheckVisible* m_pService = nullptr;
    ZTK3Actor* m_pGuard = nullptr;
    uint32_t m_lGuard = 0;
    uint32_t m_lStale = 0;
    int m_iGuns = 0;
};

// The state rows the scripts read and set, the ones whose answer for a REF naming no actor is
// not 0 among them.
TEST_F(TK3ActorSensesNatives, StateMoodTensionNeedsAndFlags)
{
    m_pGuard->m_eCharacterType = 3;
    EXPECT_EQ(Word("Ztk3Actor__Getcharactertype", {9, m_lGuard}), 3u);
    EXPECT_EQ(Word("Ztk3Actor__Getcharactertype", {9, 0}), 1u) << "REF 0 gives 1";
    EXPECT_EQ(Word("Ztk3Actor__Isignoredisguise", {m_lStale}), 1u);
    EXPECT_EQ(Word("Ztk3Actor__Isbodyknownandunchanged", {m_lStale, m_lGuard}), 1u);

    m_pGuard->m_fTension = 90.0f;
    Call("Ztk3Actor__Increasetension", {m_lGuard, 1}, {25.0f});
    EXPECT_EQ(m_pGuard->m_fTension, 100.0f);
    EXPECT_EQ(Real("Ztk3Actor__Gettension", {m_lGuard}), 100.0f);

    // A mood is replaced while the mood is 15 or less; the word's low byte is the mood.
    const struct {
        uint8_t before;
        uint64_t word;
        uint8_t after;
        float time;
    } moods[] = {{0, 7, 7, 2.5f}, {15, 0x103, 3, 2.5f}, {16, 4, 16, 0.0f}, {19, 2, 19, 0.0f}};
    for (const auto& m : moods) {
        m_pGuard->m_eMood = m.before;
        m_pGuard->m_fMoodTime = 0.0f;
        Call("Ztk3Actor__Setmood", {m_lGuard, m.word}, {2.5f});
        EXPECT_EQ(m_pGuard->m_eMood, m.after) << int(m.before);
        EXPECT_EQ(m_pGuard->m_fMoodTime, m.time) << int(m.before);
    }
    Call("Ztk3Actor__Setmood", {m_lStale, 1}, {1.0f});

    // Needs 1-4 only; ties give the lower need.
    ZTK3Actor::SNeed before[ZTK3Actor::kNeeds];
    std::memcpy(before, m_pGuard->m_aNeeds, sizeof before);
    for (uint64_t need : {0, 5}) {
        Call("Ztk3Actor__Setneed", {m_lGuard, need}, {80.0f});
        Call("Ztk3Actor__Setneedtime", {m_lGuard, need}, {4.0f});
        EXPECT_EQ(Real("Ztk3Actor__Getneed", {m_lGuard, need}), 0.0f) << need;
    }
    for (int n = 0; n < ZTK3Actor::kNeeds; ++n) {
        EXPECT_EQ(m_pGuard->m_aNeeds[n].m_fValue, before[n].m_fValue) << n;
        EXPECT_EQ(m_pGuard->m_aNeeds[n].m_fRate, before[n].m_fRate) << n;
    }
    for (uint64_t need : {1, 3})
        Call("Ztk3Actor__Setneed", {m_lGuard, need}, {10.0f});
    Call("Ztk3Actor__Setneed", {m_lGuard, 4}, {60.0f});
    Call("Ztk3Actor__Setneed", {m_lGuard, 2}, {60.0f});
    EXPECT_EQ(Word("Ztk3Actor__Getmaxneed", {m_lGuard}, {50.0f}), 2u);
    EXPECT_EQ(Word("Ztk3Actor__Getmaxneed", {m_lGuard}, {61.0f}), 0u);

    // Species: any but human clears "may be body-bagged"; human keeps it as it was.
    for (uint32_t was : {0u, uint32_t(ZTK3Actor::kFlagMaybeBodyBagged)}) {
        m_pGuard->m_lMFlagsLoadSaveMask = was;
        Call("Ztk3Actor__Setactorspecies", {m_lGuard, 0});
        EXPECT_EQ(m_pGuard->m_lMFlagsLoadSaveMask, was);
    }
    Call("Ztk3Actor__Setmaybebodybagged", {m_lGuard, 1});
    Call("Ztk3Actor__Setactorspecies", {m_lGuard, 2});
    EXPECT_EQ(Word("Ztk3Actor__Maybebodybagged", {7, m_lGuard}), 0u);
    EXPECT_EQ(m_pGuard->m_eActorSpecies, 2u);

    // A suspected suit is recorded only when the REF names a disguise.
    auto* suit = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("suit", ActorClassIds::kTK3TkAs, false));
    ZGEOM* plain = Object(m_pRoot, "plain");
    ASSERT_TRUE(suit && plain);
    Call("Ztk3Actor__Setsuspectedsuit", {m_lGuard, uint64_t(suit->GetRef())});
    EXPECT_EQ(m_pGuard->m_pSuspectedSuit, suit);
    Call("Ztk3Actor__Setsuspectedsuit", {m_lGuard, uint64_t(plain->GetRef())});
    EXPECT_EQ(m_pGuard->m_pSuspectedSuit, nullptr) << "a plain geom is no disguise";
}

// The actor's tension and the display's are kept apart: the display counts the sources of each
// level and raises its own target only for its highest level; a release takes one source away.
TEST_F(TK3ActorSensesNatives, TensionRowsKeepTheActorsAndTheDisplaysApart)
{
    Call("Ztk3Actor__Settension", {m_lGuard, 3});
    EXPECT_EQ(m_pGuard->m_fTension, 60.0f);
    EXPECT_EQ(m_pOsd->m_aiTension[3], 1) << "one source of level 3";
    EXPECT_EQ(m_pOsd->m_fTension, 60.0f);

    Call("Ztk3Actor__Increasetension", {m_lGuard, 3}, {25.0f});
    EXPECT_EQ(m_pGuard->m_fTension, 85.0f);
    EXPECT_EQ(m_pOsd->m_fTension, 85.0f) << "level 3 is the display's highest";
    Call("Ztk3Actor__Increasetension", {m_lGuard, 2}, {10.0f});
    EXPECT_EQ(m_pGuard->m_fTension, 95.0f);
    EXPECT_EQ(m_pOsd->m_fTension, 85.0f) << "level 2 is not the display's highest";

    m_pOsd->SetTension(4);
    Call("Ztk3Actor__Settension", {m_lGuard, 2});
    EXPECT_EQ(m_pGuard->m_fTension, 30.0f);
    EXPECT_EQ(m_pOsd->m_aiTension[2], 1);
    EXPECT_EQ(m_pOsd->m_fTension, 100.0f) << "a lower level leaves the display's target";

    Call("Ztk3Actor__Releasetension", {m_lGuard, 3});
    EXPECT_TRUE(m_pGuard->m_bTensionDecay);
    EXPECT_EQ(m_pOsd->m_aiTension[3], 0) << "the release takes the source away";
    EXPECT_EQ(m_pOsd->m_aiTension[4], 1);
    EXPECT_EQ(m_pOsd->m_fTension, 100.0f);
    // The scripts compare the tension as a whole number.
    m_pGuard->m_fTension = 59.75f;
    EXPECT_EQ(Real("Ztk3Actor__Gettension", {m_lGuard}), 59.0f);

    // Without a display the rows still act on the actor.
    delete m_pOsd;
    m_pOsd = nullptr;
    ASSERT_EQ(ZOSD::Instance(), nullptr);
    Call("Ztk3Actor__Settension", {m_lGuard, 4});
    EXPECT_EQ(m_pGuard->m_fTension, 100.0f);
    m_pGuard->m_bTensionDecay = false;
    Call("Ztk3Actor__Releasetension", {m_lGuard, 4});
    EXPECT_TRUE(m_pGuard->m_bTensionDecay);
    Call("Ztk3Actor__Increasetension", {m_lGuard, 4}, {5.0f});
    EXPECT_EQ(m_pGuard->m_fTension, 100.0f);
}

// Seers, seeables and decals through the rows: what each changes in the service.
TEST_F(TK3ActorSensesNatives, VisionAndSeeables)
{
    ZTK3Actor* other = Actor<ZTK3Actor>("other");
    ASSERT_TRUE(other);
    const uint32_t otherRef = uint32_t(other->GetRef());
    unsigned seer = 0;

    m_pService->RemoveSeer(m_pGuard);
    EXPECT_EQ(Word("Ztk3Actor__Enablevision", {9, m_lGuard}), 1u);
    ASSERT_TRUE(m_pService->GetSeer(seer, m_pGuard));
    EXPECT_EQ(Word("Ztk3Actor__Getvisibletypes", {m_lGuard}), 0xFFFFu);
    EXPECT_EQ(Word("Ztk3Actor__Setvisibletypes", {m_lGuard, 5}), 0xFFFFu) << "the mask before";
    EXPECT_EQ(Word("Ztk3Actor__Getvisibletypes", {m_lGuard}), 5u);
    Call("Ztk3Actor__Setseerblind", {m_lGuard, 1});
    EXPECT_TRUE(m_pService->m_aSeers[seer].bDisabled);
    Call("Ztk3Actor__Setseerblind", {m_lGuard, 0x100});
    EXPECT_FALSE(m_pService->m_aSeers[seer].bDisabled) << "0x100 is false";
    EXPECT_EQ(Word("Ztk3Actor__Disablevision", {9, m_lGuard}), 1u);
    EXPECT_FALSE(m_pService->GetSeer(seer, m_pGuard));
    EXPECT_EQ(Word("Ztk3Actor__Setvisibletypes", {m_lGuard, 5}), 0u) << "no seer";
    EXPECT_EQ(Word("Ztk3Actor__Enablevision", {9, m_lStale}), 0u);
    Call("Ztk3Actor__Enablevision", {9, m_lGuard});

    // Actors in and out of the seeables.
    m_pService->RemoveSeeableActor(other);
    ASSERT_EQ(m_pService->FindSeeableID(other), ZCheckVisible::kNoId);
    EXPECT_EQ(Word("Ztk3Actor__Makeactorvisible", {9, otherRef}), 1u);
    EXPECT_NE(m_pService->FindSeeableID(other), ZCheckVisible::kNoId);
    EXPECT_EQ(Word("Ztk3Actor__Isobjectvisible", {m_lGuard, otherRef}), 0u);
    Sees(other);
    EXPECT_EQ(Word("Ztk3Actor__Isobjectvisible", {m_lGuard, otherRef}), 1u);
    EXPECT_EQ(Word("Ztk3Actor__Isobjectvisible", {m_lGuard, 0}), 0u);
    EXPECT_EQ(Word("Ztk3Actor__Makeactorinvisible", {9, otherRef}), 1u);
    EXPECT_EQ(m_pService->FindSeeableID(other), ZCheckVisible::kNoId);
    EXPECT_EQ(Word("Ztk3Actor__Makeactorinvisible", {9, m_lStale}), 0u);

    // A game item in and out; the actor argument must name an actor.
    auto* item = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("item", ZTK3Item::m_OldClassInfo.m_lKey, false));
    ZGEOM* plain = Object(m_pRoot, "plain");
    ASSERT_TRUE(item && plain);
    m_pService->RemoveSeeableItem(item);
    Call("Ztk3Actor__Makeitemvisible", {m_lStale, uint64_t(item->GetRef())});
    EXPECT_EQ(m_pService->FindSeeableID(item), ZCheckVisible::kNoId);
    Call("Ztk3Actor__Makeitemvisible", {m_lGuard, uint64_t(item->GetRef())});
    const uint8_t itemId = m_pService->FindSeeableID(item);
    EXPECT_NE(itemId, ZCheckVisible::kNoId);
    Call("Ztk3Actor__Makeitemvisible", {m_lGuard, uint64_t(plain->GetRef())});
    EXPECT_EQ(m_pService->FindSeeableID(plain), ZCheckVisible::kNoId) << "no item";
    Call("Ztk3Actor__Makeiteminvisible", {m_lGuard, uint64_t(item->GetRef())});
    EXPECT_EQ(m_pService->FindSeeableID(item), ZCheckVisible::kNoId);

    // A decal id counts by its low byte; no REF is involved.
    Call("Ztk3Actor__Makeitemvisible", {m_lGuard, uint64_t(item->GetRef())});
    const uint8_t id = m_pService->FindSeeableID(item);
    ASSERT_NE(id, ZCheckVisible::kNoId);
    Call("Ztk3Actor__Removedecal", {0, 0x100u + id});
    EXPECT_EQ(m_pService->FindSeeableID(item), ZCheckVisible::kNoId);
    EXPECT_TRUE(m_pService->m_aSeeables[id].IsFree());

    // Who is a game actor, and what lies in front of the guard (forward is local -z).
    EXPECT_EQ(Word("Ztk3Actor__Isactor", {9, otherRef}), 1u);
    EXPECT_EQ(Word("Ztk3Actor__Isactor", {9, uint64_t(plain->GetRef())}), 0u);
    EXPECT_EQ(Word("Ztk3Actor__Isactor", {9, m_lStale}), 0u);
    Place(m_pGuard, 0.0f, 0.0f, 0.0f);
    Place(other, 0.0f, 0.0f, -300.0f);
    EXPECT_EQ(Word("Ztk3Actor__Objectisinfront", {m_lGuard, otherRef}), 1u);
    Place(other, 0.0f, 0.0f, 300.0f);
    EXPECT_EQ(Word("Ztk3Actor__Objectisinfront", {m_lGuard, otherRef}), 0u);
    EXPECT_EQ(Word("Ztk3Actor__Objectisinfront", {m_lGuard, m_lStale}), 0u);
}

// The seeable decal of id 5 goes for the word 0x105.
TEST_F(TK3ActorSensesNatives, RemovedecalCountsTheLowByte)
{
    const float at[3] = {10.0f, 0.0f, 10.0f};
    // Decals take the free slots from the lowest; the actors hold some of them.
    for (int i = 0; i < 8 && m_pService->m_aSeeables[5].IsFree(); ++i)
        m_pService->AddSeeable(Object(m_pRoot, ("decal" + std::to_string(i)).c_str()), at, ZCheckVisible::kFloorDecal);
    ASSERT_FALSE(m_pService->m_aSeeables[5].IsFree());
    ASSERT_FALSE(m_pService->m_aSeeables[4].IsFree());
    Call("Ztk3Actor__Removedecal", {0, 0x105});
    EXPECT_TRUE(m_pService->m_aSeeables[5].IsFree());
    EXPECT_FALSE(m_pService->m_aSeeables[4].IsFree());
}

// The loaded guns a guard sees, through the thunk's REF array.
TEST_F(TK3ActorSensesNatives, VisibleProjectileWeapons)
{
    ZTK3ItemWeapon* loaded = Gun(true, 2);
    ZTK3ItemWeapon* last = Gun(true, 1);
    ZTK3ItemWeapon* knife = Gun(false, 5);
    ZTK3ItemWeapon* second = Gun(true, 8);
    ASSERT_TRUE(loaded && last && knife && second);
    for (ZGEOM* g : {static_cast<ZGEOM*>(loaded), static_cast<ZGEOM*>(last), static_cast<ZGEOM*>(knife),
                     static_cast<ZGEOM*>(second)})
        Sees(g);
    ZTK3ItemWeapon* unseen = Gun(true, 8);
    ASSERT_TRUE(unseen);

    uint32_t refs[8];
    const auto ask = [&](int capacity, uint64_t excluded) {
        for (uint32_t& r : refs)
            r = 0xEEEEEEEEu;
        return Word("Ztk3Actor__Getvisibleprojectileweapons",
                    {m_lGuard, uint64_t(reinterpret_cast<uintptr_t>(refs)), uint64_t(uint32_t(capacity)), excluded});
    };
    EXPECT_EQ(ask(8, 0), 2u);
    EXPECT_EQ(refs[0], uint32_t(loaded->GetRef()));
    EXPECT_EQ(refs[1], uint32_t(second->GetRef()));
    EXPECT_EQ(refs[2], 0xEEEEEEEEu) << "entries behind the last one keep what the script put there";
    EXPECT_EQ(ask(1, 0), 1u);
    EXPECT_EQ(refs[0], uint32_t(loaded->GetRef()));
    EXPECT_EQ(refs[1], 0xEEEEEEEEu);
    EXPECT_EQ(ask(8, uint32_t(loaded->GetRef())), 1u);
    EXPECT_EQ(refs[0], uint32_t(second->GetRef()));
    EXPECT_EQ(ask(0, 0), 0u);
    EXPECT_EQ(refs[0], 0xEEEEEEEEu) << "capacity 0 writes nothing";
    EXPECT_EQ(ask(-3, 0), 0u);
    EXPECT_EQ(refs[0], 0xEEEEEEEEu);
    EXPECT_EQ(Word("Ztk3Actor__Getvisibleprojectileweapons",
                   {m_lStale, uint64_t(reinterpret_cast<uintptr_t>(refs)), 8, 0}),
              0u);

    // Only the first ten seeables the guard sees count: ten more loaded guns before a last one.
    for (int i = 0; i < 7; ++i)
        Sees(Gun(true, 3));
    ZTK3ItemWeapon* eleventh = Gun(true, 3);
    ASSERT_TRUE(eleventh);
    Sees(eleventh);
    EXPECT_EQ(ask(8, 0), 8u) << "stops at the capacity";
    uint32_t many[16];
    for (uint32_t& r : many)
        r = 0;
    const uint32_t n = Word("Ztk3Actor__Getvisibleprojectileweapons",
                            {m_lGuard, uint64_t(reinterpret_cast<uintptr_t>(many)), 16, 0});
    EXPECT_EQ(n, 8u) << "ten seen seeables: two of them are no loaded gun";
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_NE(many[i], uint32_t(eleventh->GetRef()));
}

// A capacity above 256 ends the program in the thunk.
TEST_F(TK3ActorSensesNatives, VisibleProjectileWeaponsCapacityAboveTheThunkLimitIsFatal)
{
    uint32_t refs[257] = {};
    delete m_pCapture;  // the thunk's line goes to the log's own output
    m_pCapture = nullptr;
    EXPECT_DEATH(Word("Ztk3Actor__Getvisibleprojectileweapons",
                      {m_lGuard, uint64_t(reinterpret_cast<uintptr_t>(refs)), 257, 0}),
                 "REF array capacity exceeds the thunk limit");
}

}  // namespace
