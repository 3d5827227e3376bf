// A guard's frisk: the search with the hand-held device, the found weapon handled by the level's
// frisk operation and the denials the box counted, the weapon-found sound, a visitor walking off
// during the search, and a search whose animation never starts.
#include "scripts/library/guard/tests/guardtestsupport.h"

#include "script/scriptmsgids.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <string>

namespace {

using kvntest::SGdProps;

uint32_t g_GdSearchAnimHandle = 9;

// The idle segment stand-in: the handle the test chose (0: the animation did not start).
float GdTestIdleSegment(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    BfVars(ctx)->m_hIdleAnim = g_GdSearchAnimHandle;
    BfVars(ctx)->m_lBaseFlags &= ~kBfIdleAnimEnded;
    KVN_RETURN();
    KVN_END();
}

class GuardFrisk : public kvntest::GuardBench {
protected:
    void SetUp() override
    {
        GuardBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->Word("Zgeom__Getcontroller", 600);
        for (const char* row : {"Silevelcontrol__Createsecuritydevicefromtemplate", "Item__Setitemstate",
                                "Zactor__Lockmovement", "Zactor__Unlockmovement", "Friskbox__Setteskerssuitcasechecked",
                                "Audio__Stopsound", "Silevelcontrol__Incfriskfails", "Ztk3Actor__Transferteskerweaponstoactor",
                                "Silevelcontrol__Setactorfriskingtk", "Ztk3Actor__Disableubholdanims",
                                "Ztk3Actor__Enableubholdanims", "Friskbox__Playfriskokanimmirrored",
                                "Silevelcontrol__Getsuitcaseinteskershand", "Scene__Getobjectposition"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Createsecuritydevicefromtemplate", 4400);
        m_pWorld->Word("Item__Getowner", 0);
        m_pWorld->Word("Audio__Playsound3D", 77);
        m_pWorld->Word("Ztk3Actor__Getsecuritydeviceloopingsound", 501);
        m_pWorld->Word("Ztk3Actor__Getsecuritydeviceweaponfoundsound", 502);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", 60.0f);
        m_pWorld->Word("Zlink__Playanimsegment", 9);
        HumanAnswers();  // animations by their ids
        Note(&Hm().m_aSlots[HmMakeActorVisible::kIndex - kHmFirstOwnSlot], "turn on", 0.0f, 1);
        Replace(&Bf().m_aSlots[BfPlayIdleAnimationSegment::kIndex - kPcSlots], &GdTestIdleSegment);
        m_hSearchAnim = 9;
    }
    uint32_t& m_hSearchAnim = g_GdSearchAnimHandle;
    // A frisk-box guard asked to frisk actor 99; `endAfter` frames into the search its animation ends.
    ZScriptC* Frisk(const char* name, int endAfter)
    {
        ZScriptC* g = NewGuard(name, {500, 1, -1, 700, 0, 0});
        uint64_t actor = 99;
        g->Command(kScriptMsg_initiatefrisk, &actor);
        for (int i = 0; i < 60 && Current(g) != GdState(kGd_FriskSearchState); ++i)
            Frames(g, 1);
        EXPECT_EQ(Current(g), GdState(kGd_FriskSearchState)) << name;
        Frames(g, endAfter);
        BfVars(Root(g))->m_lBaseFlags |= kBfIdleAnimEnded;
        Frames(g, 40);
        return g;
    }
    std::string Since(const std::string& prefix, size_t from) const
    {
        std::string out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            if ((m_pWorld->m_Trace[i] + ";").rfind(prefix, 0) == 0)
                out += m_pWorld->m_Trace[i] + ";";
        }
        return out;
    }
};

TEST_F(GuardFrisk, AFoundWeaponIsHandledByTheOperationAndTheDenials)
{
    struct SCase {
        int32_t m_iOp;
        uint32_t m_rBox;
        int32_t m_iDenials;
        const char* m_pSpeech;  // the operation's speech
        bool m_bTakes, m_bDenyAnim, m_bTurns;
    };
    const SCase cases[] = {
        {3, 900, 1, "25, 0", true, true, false},   {1, 900, 1, "49, 0", false, true, false},
        {1, 900, 2, "50, 0", false, true, false},  {1, 900, 3, "51, 0", false, false, true},
        {1, 0, 1, "51, 0", false, false, true},    {2, 900, 1, "55, 0", false, true, false},
        {2, 900, 2, "56, 0", false, false, true},  {2, 0, 1, "56, 0", false, false, true},
        {0, 900, 1, "27, 4", false, false, true},  {7, 900, 3, "27, 4", false, false, true},
    };
    m_pWorld->Word("Ztk3Actor__Isweaponfoundattesker", 1);
    int n = 0;
    for (const SCase& k : cases) {
        m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", k.m_rBox);
        m_pWorld->Word("Silevelcontrol__Getfriskoperation", static_cast<uint64_t>(k.m_iOp));
        m_pWorld->Word("Scene__Getnumofaccessdenies", static_cast<uint64_t>(k.m_iDenials));
        const size_t from = m_pWorld->m_Trace.size();
        ZScriptC* g = Frisk(("W" + std::to_string(n++)).c_str(), 3);
        const std::string what = std::to_string(k.m_iOp) + " box " + std::to_string(k.m_rBox) + " denials " +
                                 std::to_string(k.m_iDenials);
        // The frisk start's 23, then the operation's speech; no access granted.
        EXPECT_EQ(Since("Ztk3Actor__Playactorspeech(", from),
                  "Ztk3Actor__Playactorspeech(" + G(g) + ", 23, 0);Ztk3Actor__Playactorspeech(" + G(g) + ", " +
                      k.m_pSpeech + ");")
            << what;
        EXPECT_EQ(Since("Silevelcontrol__Incfriskfails(", from), "Silevelcontrol__Incfriskfails();") << what;
        EXPECT_EQ(Since("Ztk3Actor__Transferteskerweaponstoactor(", from).empty(), !k.m_bTakes) << what;
        // The start's deny animation is the first; the operation's would be a second one.
        const std::string deny = Since("anim " + std::to_string(AnimId("/AI/Deny_Access_01")) + ";", from);
        EXPECT_EQ(std::count(deny.begin(), deny.end(), ';'), k.m_bDenyAnim ? 2 : 1) << what;
        EXPECT_EQ(Since("turn on", from), k.m_bTurns ? "turn on 99;" : "") << what;
        EXPECT_EQ(Since("send SendCommand 2119", from), "") << what;
        EXPECT_NE(Current(g), GdState(kGd_FriskSearchState)) << what;
        EXPECT_EQ(GVars(g)->m_lGuardFlags & kGdFriskInProgress, 0u) << what;
    }
}

TEST_F(GuardFrisk, ACleanSearchGrantsAccessAndTheFoundSoundPlaysOnce)
{
    struct SCase {
        bool m_bWeapon;
        float m_fDistance;
        bool m_bGranted, m_bTurns;
    };
    const SCase cases[] = {{false, 60.0f, true, false},
                           {true, 60.0f, false, false},
                           {false, 150.0f, true, false},
                           {false, 150.01f, true, true}};
    m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", 900);
    m_pWorld->Word("Silevelcontrol__Getfriskoperation", 1);
    m_pWorld->Word("Scene__Getnumofaccessdenies", 1);
    int n = 0;
    for (const SCase& k : cases) {
        m_pWorld->Word("Ztk3Actor__Isweaponfoundattesker", k.m_bWeapon ? 1 : 0);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", k.m_fDistance);
        const size_t from = m_pWorld->m_Trace.size();
        // Thirty frames of search: three seconds.
        ZScriptC* g = Frisk(("C" + std::to_string(n++)).c_str(), 30);
        const std::string what = std::to_string(k.m_bWeapon) + " at " + std::to_string(k.m_fDistance);
        EXPECT_EQ(Since("send SendCommand 2119 to 900", from).empty(), !k.m_bGranted) << what;
        const std::string found = Since("Ztk3Actor__Getsecuritydeviceweaponfoundsound(", from);
        EXPECT_EQ(std::count(found.begin(), found.end(), ';'), k.m_bWeapon ? 1 : 0) << what;
        EXPECT_EQ(Since("turn on", from).empty(), !k.m_bTurns) << what;
        // The device was made once, put away (state 2) at the end; the frisk is over.
        EXPECT_EQ(Since("Silevelcontrol__Createsecuritydevicefromtemplate(", from),
                  "Silevelcontrol__Createsecuritydevicefromtemplate() -> 4400;")
            << what;
        EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState)) << what;
        EXPECT_EQ(GVars(g)->m_lGuardFlags & kGdFriskInProgress, 0u) << what;
    }
}

TEST_F(GuardFrisk, ASearchWhoseAnimationNeverStartsEndsTheFrisk)
{
    m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", 900);
    m_pWorld->Word("Ztk3Actor__Isweaponfoundattesker", 0);
    m_hSearchAnim = 0;
    ZScriptC* g = NewGuard("N0", {500, 1, -1, 700, 0, 0});
    uint64_t actor = 99;
    g->Command(kScriptMsg_initiatefrisk, &actor);
    Frames(g, 40);
    // Nobody marks the end of an animation that never started: the frisk still ends.
    EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState));
    EXPECT_EQ(GVars(g)->m_lGuardFlags & kGdFriskInProgress, 0u);
    EXPECT_FALSE(m_pWorld->Lines("send SendCommand 2119 to 900").empty());
    // A second request during a search is not taken: the target stays the first one.
    m_hSearchAnim = 9;
    g->Command(kScriptMsg_initiatefrisk, &actor);
    Frames(g, 3);
    ASSERT_EQ(Current(g), GdState(kGd_FriskSearchState));
    uint64_t other = 98;
    g->Command(kScriptMsg_initiatefrisk, &other);
    Frames(g, 3);
    EXPECT_EQ(GVars(g)->m_rFriskTarget, 99u);
}

}  // namespace
