// The M10 character bases: the civilian's four switches and the armed characters' and guards'
// three over the library's own start, the room classes' sighting step (rooms and boxes, the
// second box unset, the allowed suits against the controller's flag, an already marked sighting,
// another object, a missing controller), the VIP guard's warning lines and the staff member's two
// seat steps that do nothing.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptkit.h"
#include "script/scriptmsgids.h"
#include "scripts/library/civilian/civilian.h"
#include "scripts/library/perception/perceptionconverter.h"
#include "scripts/missions/m10/tests/m10bench.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    kRoom1 = 401, kRoom2 = 402, kRoom3 = 403, kBox1 = 404, kBox2 = 405, kElsewhereRoom = 410, kPlayer = 420,
    kListB = 131, kSuitB = 203,
};

class M10Bases : public kvntest::M10Bench {
protected:
    void SetUp() override
    {
        M10Bench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->Word("Silevelcontrol__Gettesker", kPlayer);
        m_pWorld->Word("Ztk3Actor__Playlocaleresourceasspeech", 1);
        m_Lists[kListB] = {kSuitB};
    }
    // The zeroed property bytes of a class, with `tail` written over its last bytes.
    static std::vector<uint8_t> Bytes(const _SCRIPTCREATOR* c, const std::vector<uint8_t>& tail)
    {
        size_t n = 0;
        while (c->m_pProperties && (c->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        std::vector<uint8_t> b(static_cast<size_t>(MissionPropertyBytes(c->m_pProperties, n)), 0);
        for (size_t i = 0; i < tail.size() && i < b.size(); ++i)
            b[b.size() - tail.size() + i] = tail[i];
        return b;
    }
    // A guard's library properties that let its start arm it and end (without a weapon template and
    // quarters it stays in the library's drag state): the template, no radio channel, the quarters.
    void ArmGuard(std::vector<uint8_t>& b)
    {
        const int32_t words[4] = {77, 0, -1, 78};
        std::memcpy(b.data() + 19, words, sizeof words);
        m_pWorld->Word("Zgeom__Getcontroller", 79);
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
        for (const char* row : {"Ztk3Actor__Setweapontemplate", "Ztk3Actor__Setammoinweapon", "Ztk3Actor__Setignoredisguise",
                                "Guardquartercontroller__Initializeweaponstorage",
                                "Guardquartercontroller__Registeractor", "Silevelcontrol__Getguardsfriskbox"})
            m_pWorld->Word(row, 0);
    }
    static uint32_t Flags(ZScriptC* s) { return PcVars(Root(s))->m_lPerceptionFlags; }
    static uint8_t CivilianFlags(ZScriptC* s)
    {
        return reinterpret_cast<::SCivilianVars*>(Root(s)->m_pInstanceVars)->m_nCivilianFlags;
    }
    // The level controller, so that the room classes find its state.
    ZScriptC* NewControl()
    {
        std::vector<uint8_t> b(32 * 4, 0);
        const uint32_t listB = kListB;
        std::memcpy(b.data() + 30 * 4, &listB, 4);
        ZScriptC* control = NewScript("Control", "m10_m10_levelcontrol", b);
        m_pWorld->Word("Silevelcontrol__Getlevelcontrol", Root(control)->m_rGeom);
        return control;
    }
    // The area's bytes: three rooms, two boxes, the allow switch.
    static std::vector<uint8_t> Area(uint32_t box2, bool allowB)
    {
        std::vector<uint8_t> b;
        for (uint32_t r : {uint32_t{kRoom1}, uint32_t{kRoom2}, uint32_t{kRoom3}, uint32_t{kBox1}, box2})
            Put(b, r);
        b.push_back(allowB ? 1 : 0);
        return b;
    }
    // A sighting through the class's own handler, the base's chain cut off: the payload it leaves.
    static uint32_t Sighting(ZScriptC* s, unsigned short id, uint32_t object, uint32_t flags)
    {
        M10::SSightingMsg m{object, flags, 0};
        Root(s)->m_pHandlerChain = nullptr;
        Root(s)->m_pClass->m_pfnProcessMessage(Root(s), id, &m);
        return m.m_lPerceptionFlags;
    }
};

// The switches decide the four library flags whatever the library's start set.
TEST_F(M10Bases, TheCiviliansFourSwitchesSetTheLibraryFlagsOverItsStart)
{
    for (uint32_t bits = 0; bits < 16; ++bits) {
        SCOPED_TRACE(bits);
        const std::vector<uint8_t> tail = {static_cast<uint8_t>(bits & 1), static_cast<uint8_t>((bits >> 1) & 1),
                                           static_cast<uint8_t>((bits >> 2) & 1), static_cast<uint8_t>((bits >> 3) & 1)};
        ZScriptC* s = NewScript(("Civilian" + std::to_string(bits)).c_str(), "m10_m10_civilian",
                                Bytes(&M10::g_Civilian.m_Class, tail), 4);
        EXPECT_EQ((Flags(s) & kPcIgnoreZones) != 0, (bits & 1) != 0);
        EXPECT_EQ((CivilianFlags(s) & kCvWarnsTrespassers) != 0, (bits & 2) != 0);
        EXPECT_EQ((Flags(s) & kPcDeaf) != 0, (bits & 4) != 0);
        EXPECT_EQ((Flags(s) & kPcBlind) != 0, (bits & 8) != 0);
        EXPECT_NE(Current(s), &M10::g_Civilian.m_Root);  // gone on to the library's idle behaviour
    }
}

TEST_F(M10Bases, ArmedCharactersAndGuardsAlwaysWarnAndTakeTheirThreeSwitches)
{
    for (const char* cls : {"m10_m10_armed", "m10_m10_guard", "m10_m10_armed_room", "m10_m10_guard_room",
                            "m10_m10_guard_viplounge"}) {
        for (uint32_t bits = 0; bits < 8; bits += 7) {
            SCOPED_TRACE(std::string(cls) + " " + std::to_string(bits));
            const _SCRIPTCREATOR* c = ZScriptC::FindScript(cls);
            ASSERT_NE(c, nullptr);
            std::vector<uint8_t> tail = {static_cast<uint8_t>(bits & 1), static_cast<uint8_t>((bits >> 1) & 1),
                                         static_cast<uint8_t>((bits >> 2) & 1)};
            const bool room = std::string(cls).find("_room") != std::string::npos;
            if (room) {
                const std::vector<uint8_t> area = Area(0, false);
                tail.insert(tail.end(), area.begin(), area.end());
            }
            std::vector<uint8_t> bytes = Bytes(c, tail);
            if (std::string(cls).find("guard") != std::string::npos)
                ArmGuard(bytes);
            ZScriptC* s = NewScript((std::string("A") + cls + std::to_string(bits)).c_str(), cls, bytes, 4);
            Run(s, 10);
            EXPECT_NE(CivilianFlags(s) & kCvWarnsTrespassers, 0);
            EXPECT_EQ((Flags(s) & kPcIgnoreZones) != 0, (bits & 1) != 0);
            EXPECT_EQ((Flags(s) & kPcDeaf) != 0, (bits & 2) != 0);
            EXPECT_EQ((Flags(s) & kPcBlind) != 0, (bits & 4) != 0);
        }
    }
}

// Where the player is, the second box set or not, the allow switch against the controller's
// list-B flag, an already marked sighting and another object: whether the mark is set.
TEST_F(M10Bases, ARoomCharacterMarksThePlayerSeenInItsAreaUnlessHisSuitIsAllowed)
{
    ZScriptC* control = NewControl();
    struct SCase {
        const char* m_pWhat;
        const char* m_pClass;
        uint32_t m_rRoom;      // the player's room
        bool m_bInBox1, m_bInBox2;
        uint32_t m_rBox2;      // the area's second box (0: none)
        bool m_bAllowB, m_bSuitB;
        uint32_t m_rObject;
        uint32_t m_lFlags;     // the sighting's flags
        bool m_bMarked;
    };
    constexpr uint32_t kMark = M10::kTrespassingMark;
    const std::vector<SCase> table = {
        {"in the first room", "m10_m10_civilian_room", kRoom1, false, false, kBox2, false, false, kPlayer, 0, true},
        {"in the third room", "m10_m10_armed_room", kRoom3, false, false, kBox2, false, false, kPlayer, 0x10, true},
        {"in the first box", "m10_m10_guard_room", kElsewhereRoom, true, false, 0, false, false, kPlayer, 0, true},
        {"in the second box", "m10_m10_civilian_room", kElsewhereRoom, false, true, kBox2, false, false, kPlayer, 0, true},
        {"no second box", "m10_m10_civilian_room", kElsewhereRoom, false, true, 0, false, false, kPlayer, 0, false},
        {"outside", "m10_m10_guard_room", kElsewhereRoom, false, false, kBox2, false, false, kPlayer, 0, false},
        {"allowed suit", "m10_m10_civilian_room", kRoom2, false, false, kBox2, true, true, kPlayer, 0, false},
        {"allowed, other suit", "m10_m10_armed_room", kRoom2, false, false, kBox2, true, false, kPlayer, 0, true},
        {"list-B suit, not allowed", "m10_m10_guard_room", kRoom2, false, false, kBox2, false, true, kPlayer, 0, true},
        {"already marked", "m10_m10_civilian_room", kRoom1, false, false, kBox2, false, false, kPlayer, kMark, true},
        {"not the player", "m10_m10_civilian_room", kRoom1, true, true, kBox2, false, false, 777, 0, false},
    };
    int n = 0;
    for (const SCase& c : table) {
        SCOPED_TRACE(c.m_pWhat);
        const _SCRIPTCREATOR* cls = ZScriptC::FindScript(c.m_pClass);
        ASSERT_NE(cls, nullptr);
        std::vector<uint8_t> bytes = Bytes(cls, Area(c.m_rBox2, c.m_bAllowB));
        if (std::string(c.m_pClass).find("guard") != std::string::npos)
            ArmGuard(bytes);
        ZScriptC* s = NewScript(("Room" + std::to_string(n++)).c_str(), c.m_pClass, bytes, 4);
        Run(s, 10);
        PerceptionconverterInUse()->m_Statics.m_rTesker = kPlayer;
        m_Room = {{c.m_rObject, c.m_rRoom}};
        m_Inside.clear();
        if (c.m_bInBox1)
            m_Inside[kBox1].insert(c.m_rObject);
        if (c.m_bInBox2)
            m_Inside[kBox2].insert(c.m_rObject);
        m_rSuit = c.m_bSuitB ? kSuitB : 0;
        control->Command(kScriptMsg_teskerchangeclothes, nullptr);
        for (const unsigned short id : {kScriptMsg_objectvisible, kScriptMsg_objectvisibleupdate}) {
            const uint32_t out = Sighting(s, id, c.m_rObject, c.m_lFlags);
            EXPECT_EQ((out & kMark) != 0, c.m_bMarked) << id;
            EXPECT_EQ(out & ~kMark, c.m_lFlags & ~kMark) << id;
        }
    }
}

// Without the controller the sighting goes no further and the character's script ends.
TEST_F(M10Bases, ARoomCharacterWithoutTheControllerEndsAtTheSighting)
{
    m_pWorld->Word("Silevelcontrol__Getlevelcontrol", 0);
    const _SCRIPTCREATOR* cls = ZScriptC::FindScript("m10_m10_civilian_room");
    ZScriptC* s = NewScript("Lonely", "m10_m10_civilian_room", Bytes(cls, Area(0, false)), 4);
    PerceptionconverterInUse()->m_Statics.m_rTesker = kPlayer;
    m_Room = {{kPlayer, kRoom1}};
    EXPECT_EQ(reinterpret_cast<M10::SCivilianRoomVars*>(Root(s)->m_pInstanceVars)->m_Area.m_rLevelControlState, 0u);
    const uint32_t out = Sighting(s, kScriptMsg_objectvisible, kPlayer, 0);
    EXPECT_EQ(out & M10::kTrespassingMark, 0u);
    // Delivered as the runtime delivers it: the thread is told to end.
    M10::SSightingMsg m{kPlayer, 0, 0};
    s->Command(kScriptMsg_objectvisible, &m);
    Run(s, 3);
    EXPECT_EQ(m.m_lPerceptionFlags & M10::kTrespassingMark, 0u);
}

TEST_F(M10Bases, TheVipGuardWarnsWithLinesOneTwoThreeAndThreeAgain)
{
    const _SCRIPTCREATOR* cls = &M10::g_GuardViplounge.m_Base.m_Class;
    std::vector<uint8_t> bytes = Bytes(cls, {});
    ArmGuard(bytes);
    ZScriptC* s = NewScript("Vip", "m10_m10_guard_viplounge", bytes, 4);
    Run(s, 10);
    EXPECT_EQ(reinterpret_cast<M10::SViploungeVars*>(Root(s)->m_pInstanceVars)->m_iTrespassWarning, 1);
    const size_t from = m_pWorld->m_Trace.size();
    ASSERT_EQ(Root(s)->m_ppFunctions[GdSpeakTrespassWarning::kIndex], &M10::g_GuardViplounge.m_SpeakTrespassWarning);
    for (int i = 0; i < 4; ++i) {
        SGdCountArgs args{};
        args.m_iCount = 7 - i;  // the library's level is not looked at
        QueueCall(s, &M10::g_GuardViplounge.m_SpeakTrespassWarning, args);
        Run(s, 1);
    }
    const std::string own = std::to_string(Root(s)->m_rGeom);
    std::vector<std::string> want;
    for (int line : {0, 1, 2, 2})
        want.push_back("Ztk3Actor__Playlocaleresourceasspeech(" + own + ", \"" +
                       std::string(M10::kTrespassLines[line]).substr(0, 63) + "\") -> 1");  // the trace keeps 63
    EXPECT_EQ(From("Ztk3Actor__Playlocaleresourceasspeech", from), want);
}

// The staff member's two seat steps leave the hold animations and the interest level alone.
TEST_F(M10Bases, TheStaffMembersSeatStepsDoNothing)
{
    const _SCRIPTCREATOR* cls = &M10::g_Staffsittobekilled.m_Base.m_Class;
    ZScriptC* s = NewScript("Staff", "m10_m10_staffsittobekilled", Bytes(cls, {0, 0, 0, 0}), 4);
    ASSERT_EQ(Root(s)->m_ppFunctions, M10::g_Staffsittobekilled.m_apFunctions);
    const uint32_t flags = Flags(s);
    const size_t from = m_pWorld->m_Trace.size();
    EXPECT_EQ(Root(s)->m_ppFunctions[M10::kStaffDisableUbSlot], &M10::g_Staffsittobekilled.m_DisableUpperBodyHoldAnimations);
    EXPECT_EQ(Root(s)->m_ppFunctions[M10::kStaffOnStandUpSlot], &M10::g_Staffsittobekilled.m_OnStandUp);
    const uint32_t interest = PcVars(Root(s))->m_lMinInterestLevel;
    for (uint32_t slot : {M10::kStaffDisableUbSlot, M10::kStaffOnStandUpSlot}) {
        QueueCall(s, Root(s)->m_ppFunctions[slot], SHmAnyArgs{});
        Run(s, 1);
    }
    EXPECT_TRUE(From("Ztk3Actor__Disableubholdanims", from).empty());
    EXPECT_EQ(PcVars(Root(s))->m_lMinInterestLevel, interest);
    EXPECT_EQ(Flags(s), flags);
}

}  // namespace
