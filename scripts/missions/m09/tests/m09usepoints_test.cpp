// The M09 use points on the level's bench, used by guests through the library's use (the walk,
// the turn and the animations of the user's side stubbed with notes): the idle spot's count of
// animations by the draw (0 walks, aligns and leaves; a negative count plays nothing), the
// leaning spot's pose and its ids resolved once for all its instances, the bride's spot playing
// its two id-0 animations around its puffs.
#include "scripts/missions/m09/m09characters.h"

#include "engine/script/tests/scriptlogcapture.h"
#include "scripts/missions/m09/tests/m09bench.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_UseNotes;

float UseNoteWalk(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaypointArgs, 0);
    g_UseNotes.push_back("walk " + std::to_string(self->m_Locals.m_rWaypoint) + " " +
                         std::to_string(self->m_Locals.m_lOption));
    self->m_Locals.m_lResult = 1;
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
float UseNoteAlign(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCopyArgs, 0);
    g_UseNotes.push_back("align " + std::to_string(self->m_Locals.m_rReference) + " " +
                         std::to_string(self->m_Locals.m_lRun));
    KVN_RETURN();
    KVN_END();
}
float UseNoteAnim(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    g_UseNotes.push_back("anim " + std::to_string(self->m_Locals.m_nAnim));
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
float UseNoteAtObject(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAtObjectArgs, 0);
    g_UseNotes.push_back("at " + std::to_string(self->m_Locals.m_nAnim) + " " + std::to_string(self->m_Locals.m_rObject));
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}
float UseNoteResolve(_ScriptState* ctx)
{
    KVN_BEGIN(SBfResolveArgs, 0);
    g_UseNotes.push_back(std::string("resolve ") + self->m_Locals.m_pName);
    self->m_Locals.m_nResult = static_cast<int16_t>(100 + g_UseNotes.size());
    KVN_RETURN();
    KVN_END();
}

class M09UsePoints : public kvntest::M09Bench {
protected:
    void SetUp() override
    {
        M09Bench::SetUp();
        if (HasFatalFailure())
            return;
        g_UseNotes.clear();
        for (const char* row : {"Silevelcontrol__Settargetnum", "Silevelcontrol__Completeobjectivenotickoffmark",
                                "Zlist__Sendeventtolist", "Ztk3Actor__Stopspeech", "Fightcontroller__Iscombathappening",
                                "Zusepoint__Lock", "Zusepoint__Unlock"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Silevelcontrol__Gettesker", m_rTesker);
        m_pWorld->Function("Engine__Random", [this](ScriptCall* c) { c->m_fFloatResult = m_aDraws[m_iDraw++ % 4]; });
        std::vector<uint8_t> lc(19 * 4, 0);
        On("Control", "m09_m09_levelcontrol", lc);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", Ref("Control"));
        M09::CivilianStatics().savedLevelControl = 0;
        SLibraryRecords& l = M09::Library();
        Stub(l.m_Basefunc.m_WalkToWaypoint, &UseNoteWalk);
        Stub(*l.m_Human.m_apFunctions[HmCopyActorToReference::kIndex], &UseNoteAlign);
        Stub(*l.m_Human.m_apFunctions[BfPlayAnimationSegmentAndWait::kIndex], &UseNoteAnim);
        Stub(*l.m_Human.m_apFunctions[BfResolveAnimationId::kIndex], &UseNoteResolve);
        Stub(l.m_Basefunc.m_PlayInterpolatedAnimationAtObjectAndWaitForEnd, &UseNoteAtObject);
    }
    // A guest resting in a state that only sleeps, so that only the points move him; the notes
    // of his start cleared.
    ZScriptC* NewUser(const std::string& name)
    {
        ZScriptC* s = On(name, "m09_m09_civilian", Zeroes(&M09::g_Civilian.m_Class));
        Run(s, 3, 0.1f);
        ChangeTo(s, M09::GuState(M09::kGu_WeddingGuestState));
        Run(s, 2, 0.1f);
        g_UseNotes.clear();
        return s;
    }
    // `user` runs `fn` of `point` (its use or a smoking step) in its own thread; run to its end.
    void UseOn(ZScriptC* user, ZScriptC* point, _FUNCTIONCONTROLLER* fn, int frames = 30)
    {
        QueueCall(point, fn, SUseUserArgs{user->m_rEvent, 0});
        for (int i = 0; i < frames; ++i)
            Step({point, user}, 0.1f);
    }
    std::vector<std::string> NotesFrom(size_t from) const
    {
        return std::vector<std::string>(g_UseNotes.begin() + static_cast<long>(from), g_UseNotes.end());
    }
    float m_aDraws[4] = {0.1f, 0.35f, 0.5f, 0.9f};
    int m_iDraw = 0;
};

// The count's animations by the draw (look about, yawn, cough, smoke); 0 walks, aligns and leaves;
// a negative count plays nothing.
TEST_F(M09UsePoints, TheIdleSpotPlaysItsCountOfAnimationsByTheDraw)
{
    m_pWorld->Function("Zlink__Getanim", [](ScriptCall* c) {
        const std::string name = static_cast<const char*>(reinterpret_cast<void*>(c->m_aWords[1]));
        c->m_lWordResult = name == "/UpperBody/LookLeftRight" ? 1 : name == "/UpperBody/Yawn" ? 2
                         : name == "/UpperBody/Cough"         ? 3
                         : name == "/Ambient_02/Smoking"      ? 4
                                                              : 9;
    });
    ZScriptC* user = NewUser("User");
    struct SCase {
        int32_t m_iCount;
        std::vector<std::string> m_Anims;
    };
    const SCase cases[] = {{4, {"anim 1", "anim 2", "anim 3", "anim 4"}}, {0, {}}, {-3, {}}, {2, {"anim 1", "anim 2"}}};
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_iCount);
        std::vector<uint8_t> b;
        Put(b, static_cast<uint32_t>(c.m_iCount));
        ZScriptC* point = On("Spot" + std::to_string(n++), "m09_m09_useable_ambientsmoking", b);
        EXPECT_EQ(reinterpret_cast<M09::SAmbientsmokingVars*>(Root(point)->m_pInstanceVars)->m_iAnimationCount, c.m_iCount);
        m_iDraw = 0;
        const size_t from = g_UseNotes.size();
        UseOn(user, point, &M09::g_Ambientsmoking.m_UseObject);
        std::vector<std::string> want = {"walk " + std::to_string(Root(point)->m_rGeom) + " 0",
                                         "align " + std::to_string(Root(point)->m_rGeom) + " 0"};
        want.insert(want.end(), c.m_Anims.begin(), c.m_Anims.end());
        EXPECT_EQ(NotesFrom(from), want);
    }
}

// Two leaning spots used by two users: the three ids resolved once, through the first user; the
// pose flag the opposite of the first boolean; lean forward at the point, smoke, lean back.
TEST_F(M09UsePoints, TheLeaningSpotsResolveTheirIdsOnceForAllInstances)
{
    ZScriptC* a = NewUser("UserA");
    ZScriptC* b = NewUser("UserB");
    auto& lean = M09::g_aSmokingSpots[M09::kSpotLean];
    std::vector<uint8_t> props = Zeroes(&lean.m_Class);
    ZScriptC* one = On("LeanA", "m09_m09_useable_smoking_lean", props);
    props[12] = 1;  // the first boolean (after the puffs, the source and the idle range) set
    ZScriptC* two = On("LeanB", "m09_m09_useable_smoking_lean", props);
    auto flags = [](ZScriptC* p) { return reinterpret_cast<SUseSmokingVars*>(Root(p)->m_pInstanceVars)->m_lUseFlags; };
    EXPECT_TRUE(flags(one) & kSmokeWithRightHand);
    EXPECT_FALSE(flags(two) & kSmokeWithRightHand);
    // The library's smoking use calls the three through the point's table.
    EXPECT_EQ(Root(one)->m_ppFunctions, lean.m_apFunctions);
    for (int step = 0; step < 3; ++step)
        EXPECT_EQ(lean.m_apFunctions[7 + step], &lean.m_aOwn[step]);
    EXPECT_EQ(lean.m_apFunctions[10], M09::Library().m_Useable.m_aClasses[kUseSmoking].m_apFunctions[10]);
    for (auto [user, point] : {std::pair{a, one}, std::pair{b, two}}) {
        for (int step = 0; step < 3; ++step)
            UseOn(user, point, &lean.m_aOwn[step], 5);
    }
    const std::string at = std::to_string(Root(one)->m_rGeom), at2 = std::to_string(Root(two)->m_rGeom);
    const std::vector<std::string> want = {
        "resolve /_Special/Smoking_LeanForward", "resolve /_Special/Smoking", "resolve /_Special/Smoking_LeanBackward",
        "at 101 " + at, "anim 102", "anim 103", "at 101 " + at2, "anim 102", "anim 103"};
    EXPECT_EQ(g_UseNotes, want);
    EXPECT_EQ(lean.m_Statics.m_bLookedUp, 1);
}

// The bride's spot: the start and end ids are never set, so its begin and end play id 0, in their
// order around the nervous smoking; that it has none is logged once.
TEST_F(M09UsePoints, TheBridesSpotPlaysItsTwoUnsetAnimationsInOrder)
{
    ZScriptC* user = NewUser("Bride");
    auto& spot = M09::g_aSmokingSpots[M09::kSpotWiddow];
    ZScriptC* point = On("Nervous", "m09_m09_useable_smoking_widdow", Zeroes(&spot.m_Class));
    EXPECT_TRUE(reinterpret_cast<SUseSmokingVars*>(Root(point)->m_pInstanceVars)->m_lUseFlags & kSmokeWithRightHand);
    kvntest::ScriptLogCapture log;
    for (int round = 0; round < 2; ++round) {
        for (int step = 0; step < 3; ++step)
            UseOn(user, point, &spot.m_aOwn[step], 5);
    }
    size_t warnings = 0;
    for (const auto& [priority, text] : log.m_Lines)
        warnings += text.find("bride's smoking spot has no start or end animation") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
    const std::string at = std::to_string(Root(point)->m_rGeom);
    const std::vector<std::string> want = {"resolve /_Special/Nervous_Smoking", "at 0 " + at, "anim 101", "anim 0",
                                           "at 0 " + at, "anim 101", "anim 0"};
    EXPECT_EQ(g_UseNotes, want);
}

}  // namespace
