// The cellist: a notifying waypoint's value 1 sends him to his table (other values swallowed);
// the cello at its place (29.9) or moved (30.1) decides whether he fetches bow and cello first;
// his performance as the library's sitting runs it (the start animation's meta keys, 34 and 64
// where missing, the instruments attached, the music and the game's level control told, 104 s,
// both put back unpickable, his stored level 1 while he plays); killed while playing he drops
// the bow (music off) and then the cello; killed while walking he drops nothing.
#include "scripts/missions/m01/tests/m01bench.h"

#include "script/scriptmsgids.h"

namespace {

class M01Donchilean : public kvntest::M01Bench {
protected:
    void SetUp() override
    {
        M01Bench::SetUp();
        if (HasFatalFailure())
            return;
        SLibraryRecords& l = M01::Library();
        Replace(l.m_Basefunc.m_apFunctions[BfPlayAnimationRangeAndWait::kIndex], &Range);
        // The library's sitting runs his seated animation once he sits.
        Replace(l.m_Human.m_apFunctions[HmSitDown::kIndex], &SitThenPlay);
        m_pWorld->Function("Zlink__Getmetakeyframenr", [this](ScriptCall* c) {
            c->m_lWordResult = static_cast<uint32_t>(m_bKeys ? 10 + static_cast<int>(c->m_aWords[2]) : -1);
        });
        m_pWorld->Function("Scene__Getdistancebetweenobjects", [this](ScriptCall* c) { c->m_fFloatResult = m_fCello; });
    }
    static float Range(_ScriptState* ctx)
    {
        KVN_BEGIN(SBfAnimRangeArgs, 0);
        if (kvntest::g_CvNotes.m_pWorld)
            kvntest::g_CvNotes.m_pWorld->Note("range " + std::to_string(self->m_Locals.m_nAnim) + " " +
                                              std::to_string(static_cast<int>(self->m_Locals.m_fFirst)) + " " +
                                              std::to_string(static_cast<int>(self->m_Locals.m_fLast)));
        KVN_SLEEP(kBfWaitFrame);
        KVN_RETURN();
        KVN_END();
    }
    static float SitThenPlay(_ScriptState* ctx)
    {
        KVN_BEGIN(SHmSitDownArgs, kBfCallee);
        if (kvntest::g_CvNotes.m_pWorld)
            kvntest::g_CvNotes.m_pWorld->Note("sitdown");
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmPlaySeatedAnimation>(ctx));
        KVN_RETURN();
        KVN_END();
    }
    ZScriptC* NewCellist()
    {
        return NewM01("Don", "m01_m01_donchilean", &M01::g_Donchilean.m_Class,
                      {Ref("Path"), Ref("Cello"), Ref("Bow"), Ref("CelloPlace"), Ref("BowPlace"), Ref("Table"),
                       Ref("Spare"), Ref("Music")});
    }
    void Notify(ZScriptC* s, uint32_t value)
    {
        uint64_t payload[2] = {Ref("Notifier") | (uint64_t{value} << 32), 0};
        s->Command(kScriptMsg_waypointnotify, payload);
    }
    M01::SDonchileanVars* V(ZScriptC* s) { return reinterpret_cast<M01::SDonchileanVars*>(Root(s)->m_pInstanceVars); }
    std::vector<std::string> Acts(size_t from)
    {
        return Rows({"walkwaypoint", "pickupright", "pickupleft", "attachleft", "attachright", "detachleft",
                     "detachright", "sitdown", "range", "Item__Setforceunpickablebytk", "Zgeom__Copyobjectposdir",
                     "Item__Sliprighthanditem", "Item__Sliplefthanditem", "send SendCommand"},
                    from);
    }
    static std::string S(uint32_t v) { return std::to_string(v); }
    float m_fCello = 29.9f;
    bool m_bKeys = true;
};

TEST_F(M01Donchilean, TheCelloAtItsPlaceOrMovedDecidesTheFetchAndOtherNotifyValuesAreSwallowed)
{
    for (const float cello : {29.9f, 30.1f}) {
        SCOPED_TRACE(cello);
        m_fCello = cello;
        ZScriptC* don = NewCellist();
        Frames(don, 3);
        EXPECT_EQ(Current(don), &M01::Library().m_Basefunc.m_FollowPath.m_State) << Name(don);
        size_t from = m_pWorld->m_Trace.size();
        Notify(don, 2);
        Frames(don, 3);
        EXPECT_EQ(Current(don), &M01::Library().m_Basefunc.m_FollowPath.m_State) << Name(don);
        from = m_pWorld->m_Trace.size();
        Notify(don, 1);
        Frames(don, 12);
        EXPECT_EQ(Name(don), "SitAtTableState");
        const std::string table = "walkwaypoint " + S(Ref("Table")) + " 0 0";
        std::vector<std::string> want = {table};
        if (cello > 30.0f)
            want = {table,
                    "walkwaypoint " + S(Ref("Bow")) + " 0 0",
                    "pickupright " + S(Ref("Bow")),
                    "walkwaypoint " + S(Ref("Cello")) + " 0 0",
                    "pickupleft " + S(Ref("Cello")),
                    table};
        want.push_back("sitdown");
        std::vector<std::string> got = Acts(from);
        got.resize(std::min(got.size(), want.size()));
        EXPECT_EQ(got, want);
        // At its place the start animation takes both; moved, he holds them already and it is skipped.
        EXPECT_EQ(V(don)->m_lInstrumentFlags, M01::kM1HoldsBow | M01::kM1HoldsCello);
        EXPECT_EQ(Traced("range " + std::to_string(V(don)->m_nAnimCelloStart), from).size(), cello > 30.0f ? 0u : 3u);
    }
}

// One performance, the start animation taking the instruments; then killed while playing, and
// with the meta keys missing.
TEST_F(M01Donchilean, APerformancePicksUpPlaysAndPutsBackUnpickable)
{
    ZScriptC* don = NewCellist();
    Frames(don, 3);
    const size_t from = m_pWorld->m_Trace.size();
    Notify(don, 1);
    Frames(don, 20);
    const int16_t start = V(don)->m_nAnimCelloStart, stop = V(don)->m_nAnimCelloStop;
    EXPECT_EQ(PcVars(Root(don))->m_StoredPerception.m_lLevel, 1u);
    EXPECT_EQ(V(don)->m_lInstrumentFlags, M01::kM1HoldsBow | M01::kM1HoldsCello);
    const std::string music = "send SendCommand 2152 to " + S(Ref("Music"));
    EXPECT_EQ(Traced(music, from).size(), 1u);
    EXPECT_EQ(Traced("send SendCommand 2399 to 4242", from).size(), 1u);
    // Meta 1 and 0 of the start animation (11 and 10 here).
    std::vector<std::string> got = Acts(from);
    const std::vector<std::string> opening = {"walkwaypoint " + S(Ref("Table")) + " 0 0", "sitdown",
                                              "range " + std::to_string(start) + " 0 11",
                                              "attachleft " + S(Root(don)->m_rGeom) + " " + S(Ref("Cello")),
                                              "range " + std::to_string(start) + " 11 10",
                                              "attachright " + S(Root(don)->m_rGeom) + " " + S(Ref("Bow")),
                                              "range " + std::to_string(start) + " 10 -1"};
    ASSERT_GE(got.size(), opening.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(opening.size())), opening);
    // 104 s later: put back with meta 18 and 2 of the stop animation (28 and 12), both unpickable.
    const size_t played = m_pWorld->m_Trace.size();
    Frames(don, 1045);
    got = Acts(played);
    const std::string r = std::to_string(stop);
    const std::vector<std::string> closing = {
        "range " + r + " 0 28",
        "detachright " + S(Root(don)->m_rGeom) + " " + S(Ref("Bow")),
        "Item__Setforceunpickablebytk(" + S(Ref("Bow")) + ", 1)",
        "Zgeom__Copyobjectposdir(" + S(Ref("Bow")) + ", " + S(Ref("BowPlace")) + ")",
        "range " + r + " 28 12",
        "detachleft " + S(Root(don)->m_rGeom) + " " + S(Ref("Cello")),
        "Item__Setforceunpickablebytk(" + S(Ref("Cello")) + ", 1)",
        "Zgeom__Copyobjectposdir(" + S(Ref("Cello")) + ", " + S(Ref("CelloPlace")) + ")",
        "range " + r + " 12 -1"};
    ASSERT_GE(got.size(), closing.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(closing.size())), closing);
    EXPECT_EQ(V(don)->m_lInstrumentFlags, 0u);
    EXPECT_EQ(PcVars(Root(don))->m_StoredPerception.m_lLevel, 0u);
    // No deactivate after a normal performance; back on his path.
    EXPECT_TRUE(Traced("send SendCommand 2153", from).empty());
    Frames(don, 5);
    EXPECT_EQ(Current(don), &M01::Library().m_Basefunc.m_FollowPath.m_State) << Name(don);
}

TEST_F(M01Donchilean, KilledWhilePlayingHeDropsTheBowWithTheMusicThenTheCello)
{
    m_bKeys = false;  // every meta key missing: 34 and 64
    ZScriptC* don = NewCellist();
    Frames(don, 3);
    size_t from = m_pWorld->m_Trace.size();
    Notify(don, 1);
    Frames(don, 20);
    EXPECT_EQ(Traced("range " + std::to_string(V(don)->m_nAnimCelloStart) + " 0 34", from).size(), 1u);
    EXPECT_EQ(Traced("range " + std::to_string(V(don)->m_nAnimCelloStart) + " 34 64", from).size(), 1u);
    from = m_pWorld->m_Trace.size();
    PcCallSlot<BfHandleDeath>(Root(don));
    const std::vector<std::string> drops = Rows({"Item__Sliprighthanditem", "Item__Setforceunpickablebytk",
                                                 "send SendCommand 2153", "Item__Sliplefthanditem"},
                                                from);
    ASSERT_GE(drops.size(), 5u);
    EXPECT_EQ(drops[0].rfind("Item__Sliprighthanditem(" + S(Root(don)->m_rGeom) + ")", 0), 0u) << drops[0];
    EXPECT_EQ(drops[1], "Item__Setforceunpickablebytk(" + S(Ref("Bow")) + ", 1)");
    EXPECT_EQ(drops[2].rfind("send SendCommand 2153 to " + S(Ref("Music")), 0), 0u) << drops[2];
    EXPECT_EQ(drops[3].rfind("Item__Sliplefthanditem(" + S(Root(don)->m_rGeom) + ")", 0), 0u) << drops[3];
    EXPECT_EQ(drops[4], "Item__Setforceunpickablebytk(" + S(Ref("Cello")) + ", 1)");
    EXPECT_EQ(V(don)->m_lInstrumentFlags, 0u);

    // Killed while walking his path: nothing held, nothing dropped.
    ZScriptC* walker = NewCellist();
    Frames(walker, 3);
    from = m_pWorld->m_Trace.size();
    PcCallSlot<BfHandleDeath>(Root(walker));
    EXPECT_TRUE(Rows({"Item__Sliprighthanditem", "Item__Sliplefthanditem", "send SendCommand 2153"}, from).empty());
}

// Kind 14 never reaches the library; kind 9 at level 4 shows the player; the check area switches
// his hearing off and on; a zombie drops what he holds.
TEST_F(M01Donchilean, HisPerceptionsCheckAreaAndZombieMessages)
{
    ZScriptC* don = NewCellist();
    Frames(don, 3);
    uint64_t box[2] = {Ref("Box"), 0};
    don->Command(kScriptMsg_checkinsideenter, box);
    EXPECT_NE(PcVars(Root(don))->m_lPerceptionFlags & kPcDeaf, 0u);
    don->Command(kScriptMsg_checkinsideleave, box);
    EXPECT_EQ(PcVars(Root(don))->m_lPerceptionFlags & kPcDeaf, 0u);
    V(don)->m_lInstrumentFlags = M01::kM1HoldsCello;
    size_t from = m_pWorld->m_Trace.size();
    don->Command(kScriptMsg_enterzombiestate, nullptr);
    const std::vector<std::string> slips = Rows({"Item__Sliprighthanditem", "Item__Sliplefthanditem"}, from);
    ASSERT_EQ(slips.size(), 1u);
    EXPECT_EQ(slips[0].rfind("Item__Sliplefthanditem(" + S(Root(don)->m_rGeom) + ")", 0), 0u) << slips[0];
    ZScriptC* other = NewCellist();  // not a zombie
    Frames(other, 3);
    from = m_pWorld->m_Trace.size();
    PerceptionRecord r = Rec(14, 4, Ref("Tesker"));
    Perceive(other, r);
    EXPECT_TRUE(Traced("visible", from).empty());
    EXPECT_TRUE(Traced("Zactor__Lookat", from).empty());
    r = Rec(9, 4, Ref("Tesker"));
    Perceive(other, r);
    EXPECT_EQ(Traced("visible", from).size(), 1u);
}

}  // namespace
