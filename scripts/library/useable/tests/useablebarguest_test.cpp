// The bar guest spot with a real bartender and a civilian guest: the whole handshake (the
// guest's arrival, the bartender's readiness, the request, the pour, the drink taken in the
// spot's own thread) for each drink type; the 40-s give-up with the request withdrawn; a guest
// knocked out holding the glass leaves it on its marker; ev_takedrink without a guest ignored;
// a spot saved with its guest gone restores and runs on.
#include "scripts/library/civilian/armedbartender.h"
#include "scripts/library/civilian/tests/civiliantestsupport.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/useable/useablecalls.h"
#include "scripts/library/basefunc/tests/basefunctestsupport.h"

#include "engine/script/scriptsave.h"
#include "script/scriptmsgids.h"
#include "tests/support/scriptsavebytes.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBgtBar = 0x6201, kBgtGlass = 0x6203, kBgtGlassMarker = 0x6204, kBgtBottle = 0x6205,
                   kBgtBottleMarker = 0x6206, kBgtTableCloth = 0x6207, kBgtGlassCloth = 0x6208;

class UseableBarguest : public kvntest::CivilianBench {
protected:
    void SetUp() override
    {
        CivilianBench::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* row : {"Zgeom__Setposdir", "Zgeom__Copyobjectposdir", "Ztk3Actor__Lockubanim", "Item__Hideitem",
                                "Item__Showitem", "Item__Getowner", "Dialog__Isplaying", "Ztk3Actor__Setweapontemplate",
                                "Ztk3Actor__Currentweaponcanbeholstered", "Zusepoint__Lock", "Zusepoint__Unlock",
                                "Item__Detachlhand", "Item__Setowner", "Math__Vneg"})
            m_pWorld->Word(row, 0);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", 20.0f);
        m_pWorld->Float("Engine__Random", 0.5f);
        m_pWorld->Function("Zlink__Getmetakeyframenr", [](ScriptCall* c) { c->m_lWordResult = c->m_aWords[2] == 0 ? 40 : 90; });
        Note(&Hm().m_aSlots[HmAttachItemToLeftHand::kIndex - kHmFirstOwnSlot], "attachleft", 0.0f, 2);
        Note(&Hm().m_aSlots[HmDetachItemFromLeftHand::kIndex - kHmFirstOwnSlot], "detachleft", 0.0f, 2);
        Note(&Hm().m_AttachItemToRightHand, "attachright", 0.0f, 2);
        Note(Hm().m_apFunctions[HmCopyActorToReference::kIndex], "copyactor", 0.0f, 3);
        Note(&Module().m_pLibrary->m_HumanEveryday.m_PickUpDrinkWithLeftHand, "pickupdrink", 1.0f, 2);
        Note(Hm().m_apFunctions[HmPutDownDrinkFromLeftHand::kIndex], "putdowndrink", 1.0f, 4);
        m_pWorld->NameState(&Spot().m_Use.m_Idle, "WaitForDrinkState");
        m_pWorld->NameState(&Spot().m_TakeDrink, "TakeDrinkState");
    }
    SUseBarguestRecords& Spot() const { return Module().m_pLibrary->m_UseBarguest; }
    static SUseBarguestVars* SVs(ZScriptC* s) { return reinterpret_cast<SUseBarguestVars*>(Root(s)->m_pInstanceVars); }
    static SArmedbartenderVars* BVs(ZScriptC* s) { return BtVars(Root(s)); }
    static uint32_t Geom(ZScriptC* s) { return Root(s)->m_rGeom; }

    // The spot (its bartender set later), the bartender serving `drinkType` at it, the guest.
    void MakeBar(uint32_t drinkType)
    {
        m_pSpot = NewSpot("Spot");
        std::vector<uint8_t> b = PropsBytes(kvntest::SCvProps{});
        b.resize(b.size() + 9);  // unarmed
        for (uint32_t w : {kBgtBar, Geom(m_pSpot), kBgtGlass, kBgtGlassMarker, kBgtBottle, kBgtBottleMarker, kBgtTableCloth,
                           kBgtGlassCloth, drinkType})
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<uint8_t>(w >> (8 * i)));
        m_pBartender = NewCharacter("alllevels_armedbartender", &Module().m_pLibrary->m_Armedbartender.m_Class, "Bartender", b, 2);
        SVs(m_pSpot)->m_rBartender = Geom(m_pBartender);
        m_pGuest = NewCivilian("Guest");
        Bf().m_State11.m_State.m_pRun = KvLib::BasefuncDriverRun();
        const uint16_t flags = Root(m_pGuest)->m_nFlags;
        Root(m_pGuest)->m_nFlags |= _ScriptState::kHandler;
        KvHandlerChangeState(Root(m_pGuest), &Bf().m_State11.m_State);
        Root(m_pGuest)->m_nFlags = flags;
        m_pGuest->SchedUpdate();
    }
    ZScriptC* NewSpot(const char* name)
    {
        STestGeom* geom = Object(m_pRoot, name);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript("alllevels_useable_useable_barguest");
        EXPECT_EQ(script->m_pClass, &Spot().m_Use.m_Class);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        const uint32_t bartender = 0;
        ScriptInputBegin(reinterpret_cast<const uint8_t*>(&bartender), 4, false);
        script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        for (int n = 0; n < 3; ++n)
            script->SchedUpdate();
        m_apScripts.push_back(script);
        return script;
    }
    // The guest walks to the spot (reserving it) and, arrived, starts its use.
    void Arrive()
    {
        m_pWorld->Word("Scene__Objecthascontroller", 1);
        PcVars(Root(m_pGuest))->m_lPathStatus = 2;
        Drive(m_pGuest, Hm().m_apFunctions[BfF22::kIndex], SBfF22Frame{{Geom(m_pSpot), 0, nullptr, 0, 0}, {}});
        for (int n = 0; n < 4 && !Root(m_pGuest)->m_pAlien; ++n)
            Run(1);
    }
    // Frames of `step` seconds, each running the bartender, the spot and the guest.
    void Run(int frames, float step = 0.1f)
    {
        for (int i = 0; i < frames; ++i) {
            m_fNow += step;
            for (ZScriptC* s : {m_pBartender, m_pSpot, m_pGuest})
                s->SchedUpdate();
        }
    }
    std::string Send(unsigned short id) const { return "send SendScriptCommand " + std::to_string(id); }
    std::vector<std::string> Sends(size_t from = 0) const { return Rows({"send SendScriptCommand"}, from); }
    static std::string GiveGlassHash(uint32_t guest, uint8_t option)
    {
        uint8_t m[8] = {};
        std::memcpy(m, &guest, 4);
        m[4] = option;
        return Hash(m, sizeof m);
    }
    static std::string Hash(const void* p, size_t n)
    {
        char h[16];
        std::snprintf(h, sizeof h, "%08x", ScriptPayloadHash(p, n));
        return h;
    }

    ZScriptC* m_pSpot = nullptr;
    ZScriptC* m_pBartender = nullptr;
    ZScriptC* m_pGuest = nullptr;
};

// The whole handshake for each drink type: arrival (2622 to the bartender), the bartender's
// answer (2622 to the spot), 3 s later the request (2626 with the guest and option 0xFF), the
// pour and ev_takedrink; the spot's own thread steps the guest onto the spot, picks the glass up
// (the drink flag for type 0 only), plays the type's drink animation over the upper body and puts
// the glass on its marker; the use ends without a withdrawal, the spot free and back to waiting.
struct SBgtDrinkRow {
    uint32_t m_lType;
    const char* m_pAnim;
    uint32_t m_lIsDrink;
};
class UseableBarguestDrinks : public UseableBarguest, public ::testing::WithParamInterface<SBgtDrinkRow> {};

TEST_P(UseableBarguestDrinks, TheHandshakeServesTheDrinkTypeAndTheGuestLeaves)
{
    const SBgtDrinkRow row = GetParam();
    {
        MakeBar(row.m_lType);
        m_pWorld->m_Trace.clear();
        ASSERT_EQ(Root(m_pSpot)->m_pCurrent, &Spot().m_Use.m_Idle);
        const float start = m_fNow;
        Arrive();
        ASSERT_NE(Root(m_pGuest)->m_pAlien, nullptr) << "the guest waits inside the use";
        EXPECT_NE(SVs(m_pSpot)->m_hGuestScript, 0u);
        EXPECT_EQ(BVs(m_pBartender)->m_rCurrentGuest, SVs(m_pSpot)->m_hGuestScript) << "the bartender read the spot's guest";
        bool tookDrink = false;
        for (int n = 0; n < 400 && !kvntest::g_BfDriver.m_bDone; ++n) {
            Run(1);
            tookDrink = tookDrink || Root(m_pSpot)->m_pCurrent == &Spot().m_TakeDrink;
        }
        ASSERT_TRUE(kvntest::g_BfDriver.m_bDone) << ::testing::PrintToString(m_pWorld->m_Trace);
        EXPECT_TRUE(tookDrink);
        const std::string spot = std::to_string(Geom(m_pSpot) & 0xFFFFu), bar = std::to_string(Geom(m_pBartender) & 0xFFFFu);
        const SBtTakeDrinkMsg told{kBgtGlass, kBgtGlassMarker, row.m_lType};
        const std::vector<std::string> want = {
            Send(kScriptMsg_ev_bartenderallready) + " to " + bar + " #" + Hash(nullptr, 0),
            Send(kScriptMsg_ev_bartenderallready) + " to " + spot + " #" + Hash(nullptr, 0),
            Send(kScriptMsg_ev_giveglass) + " to " + bar + " #" + GiveGlassHash(Geom(m_pGuest), 0xFF),
            Send(kScriptMsg_ev_takedrink) + " to " + spot + " #" + Hash(&told, sizeof told),
            Send(kScriptMsg_evswitchtoidle) + " to " + spot + " #" + Hash(nullptr, 0)};
        EXPECT_EQ(Sends(), want);
        const std::string drink = std::to_string(AnimId(row.m_pAnim)), stand = std::to_string(AnimId("/Movement/Ambient/Stand_Relaxed"));
        const std::vector<std::string> taken = Rows({"pickupdrink", "putdowndrink", "ub", "anim " + stand});
        // The stand onto the spot (also the use's own start is an animation segment, not a call).
        const std::vector<std::string> wantTaken = {
            "anim " + stand, "pickupdrink " + std::to_string(kBgtGlass) + " " + std::to_string(row.m_lIsDrink),
            "anim " + stand, "ub " + drink + " 0",
            "putdowndrink 1 " + std::to_string(row.m_lIsDrink) + " " + std::to_string(kBgtGlass) + " " + std::to_string(kBgtGlassMarker)};
        EXPECT_EQ(taken, wantTaken);
        EXPECT_GE(m_fNow - start, 3.0f) << "the request waits 3 s after the bartender's answer";
        EXPECT_EQ(Root(m_pSpot)->m_pCurrent, &Spot().m_Use.m_Idle);
        EXPECT_EQ(SVs(m_pSpot)->m_hGuestScript, 0u);
        EXPECT_EQ(SVs(m_pSpot)->m_lUseFlags & (kBarReserved | kBarDrinkDone), 0u);
        EXPECT_EQ(Rows({"Zusepoint__Lock"}).size(), 1u) << "reserved by the walk";
        EXPECT_EQ(Rows({"Zusepoint__Unlock"}).size(), 1u);
        EXPECT_EQ(BVs(m_pBartender)->m_nBartenderFlags & (kBtServing | kBtRequestPending), 0);
        EXPECT_TRUE(PcVars(Root(m_pGuest))->m_lPerceptionFlags & kPcLookAtPerceived);
    }
}
INSTANTIATE_TEST_SUITE_P(Types, UseableBarguestDrinks,
                         ::testing::Values(SBgtDrinkRow{0, "/Eat_Drink/UB_Drink_Drink", 1},
                                           SBgtDrinkRow{1, "/Eat_Drink/UB_Drink_Champagne", 0},
                                           SBgtDrinkRow{2, "/Eat_Drink/UB_Stand_Drink", 0}));

// A bartender that never answers (the glass held): the guest waits 40 s, checking every 0.2 s,
// then withdraws with 2623 and leaves; the spot is free. Still waiting just before 40 s.
TEST_F(UseableBarguest, ABartenderThatNeverAnswersIsGivenUpAfterFortySecondsWith2623)
{
    MakeBar(0);
    m_pWorld->Word("Item__Getowner", 77);
    m_pWorld->m_Trace.clear();
    Arrive();
    const float start = m_fNow;
    std::vector<int32_t> sleeps;
    while (m_fNow - start < 39.8f && !kvntest::g_BfDriver.m_bDone) {
        Run(1, 0.2f);
        if (m_pGuest->m_pScheduled->m_tSleep > 0)
            sleeps.push_back(m_pGuest->m_pScheduled->m_tSleep);
    }
    EXPECT_FALSE(kvntest::g_BfDriver.m_bDone) << "still waiting at " << m_fNow - start;
    ASSERT_FALSE(sleeps.empty());
    EXPECT_EQ(sleeps.back(), 204) << "0.2 s in the scheduler's whole 1/1024 s";
    EXPECT_TRUE(Rows({Send(kScriptMsg_evguestleavingbar)}).empty());
    for (int n = 0; n < 3 && !kvntest::g_BfDriver.m_bDone; ++n)
        Run(1, 0.2f);
    ASSERT_TRUE(kvntest::g_BfDriver.m_bDone);
    const std::string bar = std::to_string(Geom(m_pBartender) & 0xFFFFu);
    EXPECT_EQ(Sends(), (std::vector<std::string>{Send(kScriptMsg_ev_bartenderallready) + " to " + bar + " #" + Hash(nullptr, 0),
                                                 Send(kScriptMsg_evguestleavingbar) + " to " + bar + " #" + Hash(nullptr, 0),
                                                 Send(kScriptMsg_evswitchtoidle) + " to " +
                                                     std::to_string(Geom(m_pSpot) & 0xFFFFu) + " #" + Hash(nullptr, 0)}));
    EXPECT_TRUE(Rows({Send(kScriptMsg_ev_giveglass)}).empty());
    EXPECT_EQ(SVs(m_pSpot)->m_lUseFlags & kBarReserved, 0u);
    EXPECT_EQ(SVs(m_pSpot)->m_hGuestScript, 0u);
}

// Knocked out with the glass in the left hand, in the middle of the drink: the use's clean-up and
// TakeDrinkState's destroy take the glass off the hand and put it on its marker, the request is
// withdrawn, the spot goes back to waiting and is free.
TEST_F(UseableBarguest, AGuestKnockedOutHoldingTheGlassLeavesItOnItsMarker)
{
    MakeBar(0);
    Arrive();
    for (int n = 0; n < 400 && !Rows({"pickupdrink"}).size(); ++n)
        Run(1);
    ASSERT_EQ(Root(m_pSpot)->m_pCurrent, &Spot().m_TakeDrink);
    m_pWorld->Word("Item__Getlhanditem", kBgtGlass);
    m_pWorld->Word("Item__Getowner", Geom(m_pGuest));
    m_pWorld->Word("Item__Detachlhand", 1);
    const size_t from = m_pWorld->m_Trace.size();
    m_pGuest->Command(kScriptMsg_actorunconscious, nullptr);
    Run(4);
    EXPECT_FALSE(kvntest::g_BfDriver.m_bDone) << "the guest's own call was abandoned";
    EXPECT_EQ(Root(m_pGuest)->m_pAlien, nullptr);
    const std::string glass = std::to_string(kBgtGlass), guest = std::to_string(Geom(m_pGuest));
    EXPECT_FALSE(Rows({"Item__Detachlhand(" + guest + ", " + glass + ")"}, from).empty());
    EXPECT_FALSE(Rows({"Zgeom__Copyobjectposdir(" + glass + ", " + std::to_string(kBgtGlassMarker) + ")"}, from).empty());
    EXPECT_EQ(Rows({Send(kScriptMsg_evguestleavingbar)}, from).size(), 1u);
    EXPECT_EQ(Root(m_pSpot)->m_pCurrent, &Spot().m_Use.m_Idle);
    EXPECT_EQ(SVs(m_pSpot)->m_lUseFlags & kBarReserved, 0u);
    EXPECT_EQ(SVs(m_pSpot)->m_hGuestScript, 0u);
}

// ev_takedrink with no guest recorded is ignored: the spot stays waiting and keeps no glass.
TEST_F(UseableBarguest, TakeDrinkWithoutAGuestIsIgnored)
{
    MakeBar(0);
    SBtTakeDrinkMsg m{kBgtGlass, kBgtGlassMarker, 1};
    m_pSpot->Command(kScriptMsg_ev_takedrink, &m);
    Run(3);
    EXPECT_EQ(Root(m_pSpot)->m_pCurrent, &Spot().m_Use.m_Idle);
    EXPECT_EQ(SVs(m_pSpot)->m_rGlass, 0u);
    m_pSpot->Command(kScriptMsg_ev_bartenderallready, nullptr);
    EXPECT_EQ(SVs(m_pSpot)->m_lUseFlags & kBarBartenderReady, kBarBartenderReady);
}

// The guest and the spot saved in the middle of the drink (the spot's thread driving the guest,
// the guest waiting inside the use) restore, save again byte for byte and run on to the same end
// as unsaved; the script-save fuzz target's seed. A spot restored alone names a guest that is
// not there: the seed of a stale guest.
TEST_F(UseableBarguest, AGuestAndItsSpotMidDrinkRestoreSaveAgainAndRunOn)
{
    MakeBar(1);
    Arrive();
    for (int n = 0; n < 400 && Rows({"pickupdrink"}).empty(); ++n)
        Run(1);
    ASSERT_EQ(Root(m_pSpot)->m_pCurrent, &Spot().m_TakeDrink);
    ASSERT_NE(Root(m_pGuest)->m_pAlien, nullptr);
    const std::vector<ZScriptC*> two = {m_pGuest, m_pSpot};
    const SUseBarguestVars before = *SVs(m_pSpot);
    const std::string saved = kvntest::ScriptSaveBytes(two);
    kvntest::WriteScriptSaveSeed("barguest_middrink", '\20', saved);
    kvntest::WriteScriptSaveSeed("barguest_staleguest", '\21', kvntest::ScriptSaveBytes({m_pSpot}));
    const float savedAt = m_fNow;
    auto run = [&] {
        m_fNow = savedAt;
        const size_t trace = m_pWorld->m_Trace.size();
        for (int n = 0; n < 60; ++n) {
            m_fNow += 0.1f;
            m_pSpot->SchedUpdate();
            m_pGuest->SchedUpdate();
        }
        return NativeLines(trace);
    };
    const std::vector<std::string> unsaved = run();
    EXPECT_FALSE(Rows({"putdowndrink"}).empty());
    _STATECONTROLLER* const after = Current(m_pSpot);
    SVs(m_pSpot)->m_lUseFlags = 0;
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, two));
    EXPECT_EQ(std::memcmp(SVs(m_pSpot), &before, sizeof before), 0);
    EXPECT_TRUE(kvntest::ScriptSaveBytes(two) == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
    EXPECT_EQ(Current(m_pSpot), after);
}

// Both steps onto the spot (before the glass is taken and before the drink) play the stand's
// frames 0 to 5, arriving on the spot at frame 5. The engine refuses a segment that ends before
// it starts (5 to 0), and the guest would drink wherever it stood.
TEST_F(UseableBarguest, TheStepOntoTheSpotPlaysFramesZeroToFiveIntoIt)
{
    PlayInterpolatedForReal();
    MakeBar(0);
    Arrive();
    for (int n = 0; n < 400 && !kvntest::g_BfDriver.m_bDone; ++n)
        Run(1);
    ASSERT_TRUE(kvntest::g_BfDriver.m_bDone);
    std::vector<SInterpolatedPlay> plays = InterpolatedPlays();
    std::erase_if(plays, [this](const SInterpolatedPlay& p) { return p.m_rOwn != Geom(m_pGuest); });
    ASSERT_EQ(plays.size(), 2u) << "the bartender's pour aside";
    for (const SInterpolatedPlay& p : plays) {
        EXPECT_EQ(p.m_fArrival, 5.0f);
        EXPECT_EQ(p.m_fFirst, 0.0f);
        EXPECT_EQ(p.m_fLast, 5.0f);
        EXPECT_TRUE(EnginePlays(p));
    }
}

}  // namespace
