// The M08 level control: its start, the gang counted in the order of deaths over 1,000 random
// orders with repeats (each member once, the sixth completing objective 2) beside the target and
// the pictures, the exit action re-evaluated after every death and every pick-up or drop, the
// delivered item's prompt and placing, the oven's sounds (a stop with nothing playing stops
// handle 0), the exit and the zombie triggers.
#include "scripts/missions/m08/tests/m08bench.h"

#include "script/scriptmsgids.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class M08Levelcontrol : public kvntest::M08Bench {
protected:
    std::string To(unsigned short id, uint32_t ref) const
    {
        return "send SendCommand " + std::to_string(id) + " to " + std::to_string(ref);
    }
    // The exit action's last word since `from`: 1 shown, 0 hidden, -1 nothing sent.
    int ExitShown(size_t from) const
    {
        int shown = -1;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            if (m_pWorld->m_Trace[i].rfind(To(kScriptMsg_actionshow, m_rExit) + " ", 0) == 0)
                shown = 1;
            else if (m_pWorld->m_Trace[i].rfind(To(kScriptMsg_actionhide, m_rExit) + " ", 0) == 0)
                shown = 0;
        }
        return shown;
    }
};

TEST_F(M08Levelcontrol, ItsStartHidesTheActionsNamesTheTargetsAndHidesTwoItemsFromTheCharacters)
{
    ZScriptC* control = NewControl();
    EXPECT_EQ(Current(control), &M08::g_Levelcontrol.m_Idle);
    EXPECT_EQ(From("Silevelcontrol__Settargetnum"),
              (std::vector<std::string>{"Silevelcontrol__Settargetnum(" + std::to_string(m_rTarget) + ", 1)",
                                        "Silevelcontrol__Settargetnum(" + std::to_string(m_arGang[5]) + ", 2)"}));
    EXPECT_EQ(From("Item__Setvisibletonpcs"),
              (std::vector<std::string>{"Item__Setvisibletonpcs(" + std::to_string(m_rHidden1) + ", 0)",
                                        "Item__Setvisibletonpcs(" + std::to_string(m_rHidden2) + ", 0)"}));
    EXPECT_EQ(From(To(kScriptMsg_actionhide, m_rExit)).size(), 1u);
    EXPECT_EQ(From(To(kScriptMsg_actionhide, m_rDelivery)).size(), 1u);
    EXPECT_EQ(From("send SendCommand " + std::to_string(kScriptMsg_actionshow)).size(), 0u);
    // The unused values keep their places.
    EXPECT_EQ(Lc(control)->m_lUnused9, 9u);
    EXPECT_EQ(Lc(control)->m_lUnused12, 12u);
    EXPECT_EQ(Lc(control)->m_rMicrowaveStopSound, kStopSound);
}

// Each order: the six members in a random order, some of them again, the target, a bystander and
// the pictures' pick-up somewhere among them. The texts step in the order of deaths, each member
// counts once, the sixth completes objective 2, and after every message the exit action is shown
// exactly when all three are done.
TEST_F(M08Levelcontrol, AThousandRandomDeathOrdersCountEachMemberOnceInTheOrderOfDeaths)
{
    ZScriptC* control = NewControl();
    const uint32_t bystander = Ref("Bystander");
    kvntest::ScriptWorldLcg lcg{2608};
    auto draw = [&lcg](size_t n) { return static_cast<size_t>(lcg.Next() * static_cast<float>(n)) % n; };
    for (int trial = 0; trial < 1000; ++trial) {
        SCOPED_TRACE(trial);
        RunOn(control, M08::g_Levelcontrol.m_RootEnter, KvNoLocals{});
        control->Command(kScriptMsg_m08_droppictures, nullptr);
        std::vector<uint32_t> events(m_arGang, m_arGang + M08::kGangMembers);
        for (size_t i = events.size(); i > 1; --i)
            std::swap(events[i - 1], events[draw(i)]);
        const std::vector<uint32_t> deaths = events;
        // Repeats come after the member's first death.
        for (int repeats = static_cast<int>(draw(4)); repeats > 0; --repeats) {
            const size_t j = draw(events.size());
            const uint32_t again = events[j];
            events.insert(events.begin() + static_cast<long>(j + 1 + draw(events.size() - j)), again);
        }
        events.insert(events.begin() + static_cast<long>(draw(events.size() + 1)), m_rTarget);
        events.insert(events.begin() + static_cast<long>(draw(events.size() + 1)), bystander);
        events.insert(events.begin() + static_cast<long>(draw(events.size() + 1)), 0u);  // 0: the pictures
        const size_t from = m_pWorld->m_Trace.size();
        bool gang = false, target = false, pictures = false;
        std::vector<uint32_t> counted;
        for (uint32_t e : events) {
            const size_t at = m_pWorld->m_Trace.size();
            if (e == 0) {
                control->Command(kScriptMsg_m08_pickuppictures, nullptr);
                pictures = true;
            } else {
                SendRef(control, kScriptMsg_characterkilled, e);
                if (std::find(m_arGang, m_arGang + M08::kGangMembers, e) != m_arGang + M08::kGangMembers) {
                    if (std::find(counted.begin(), counted.end(), e) == counted.end())
                        counted.push_back(e);
                } else if (e == m_rTarget) {
                    target = true;
                }
                gang = counted.size() == M08::kGangMembers;
            }
            ASSERT_EQ(ExitShown(at), gang && target && pictures ? 1 : 0);
        }
        EXPECT_EQ(counted, deaths);
        std::vector<std::string> texts;
        for (int i = 0; i < M08::kGangMembers; ++i)
            texts.push_back(std::string("Silevelcontrol__Changeobjectivetext(2, \"") + M08::kGangObjectiveTexts[i] + "\")");
        ASSERT_EQ(From("Silevelcontrol__Changeobjectivetext", from), texts);
        ASSERT_EQ(From("Osd__Addtickoffmark", from).size(), 6u);
        // Objective 2 after the sixth text, once; objective 1 once.
        const long sixth = FirstTraced(M08::kGangObjectiveTexts[5], from);
        const long second = FirstTraced("Silevelcontrol__Completeobjective(2)", from);
        ASSERT_GT(second, sixth);
        ASSERT_EQ(Traced("Silevelcontrol__Completeobjective(2)", from).size(), 1u);
        ASSERT_EQ(Traced("Silevelcontrol__Completeobjective(1)", from).size(), 1u);
        ASSERT_EQ(Lc(control)->m_iGangMembersDead, 6);
        m_pWorld->m_Trace.clear();
    }
}

// Picking up and dropping toggles objective 3 each time and shows or hides the exit once the gang
// and the target are done.
TEST_F(M08Levelcontrol, ThePicturesToggleObjectiveThreeAndTheExitAction)
{
    ZScriptC* control = NewControl();
    for (uint32_t g : m_arGang)
        SendRef(control, kScriptMsg_characterkilled, g);
    SendRef(control, kScriptMsg_characterkilled, m_rTarget);
    for (int round = 0; round < 3; ++round) {
        size_t from = m_pWorld->m_Trace.size();
        control->Command(kScriptMsg_m08_pickuppictures, nullptr);
        EXPECT_EQ(From("Silevelcontrol__", from), std::vector<std::string>{"Silevelcontrol__Completeobjective(3)"});
        EXPECT_EQ(ExitShown(from), 1);
        from = m_pWorld->m_Trace.size();
        control->Command(kScriptMsg_m08_droppictures, nullptr);
        EXPECT_EQ(From("Silevelcontrol__", from), std::vector<std::string>{"Silevelcontrol__Uncompleteobjective(3)"});
        EXPECT_EQ(ExitShown(from), 0);
    }
}

TEST_F(M08Levelcontrol, TheDeliveredItemsPromptAndPlacingReachTheTargetsScript)
{
    ZScriptC* control = NewControl();
    const std::string item = std::to_string(m_rItem);
    struct SCase {
        uint32_t m_rItem, m_lState;
        int m_iShown;  // the delivery prompt: 1 shown, 0 hidden, -1 untouched
    };
    for (const SCase& c : std::vector<SCase>{{m_rItem, 0, 1}, {m_rItem, 1, 0}, {m_rItem, 2, -1}, {Ref("Other"), 0, -1}}) {
        const size_t from = m_pWorld->m_Trace.size();
        uint64_t watch[2] = {c.m_rItem, c.m_lState};  // the engine's layout
        control->Command(kScriptMsg_itemwatch, watch);
        EXPECT_EQ(From(To(kScriptMsg_actionshow, m_rDelivery), from).size(), c.m_iShown == 1 ? 1u : 0u);
        EXPECT_EQ(From(To(kScriptMsg_actionhide, m_rDelivery), from).size(), c.m_iShown == 0 ? 1u : 0u);
    }
    // Another item's placing changes nothing; the delivered item's hides the prompt, keeps the
    // item where it is and tells the target's script.
    size_t from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_itemplaced, Ref("Other"));
    EXPECT_EQ(m_pWorld->m_Trace.size(), from);
    SendRef(control, kScriptMsg_itemplaced, m_rItem);
    EXPECT_EQ(From(To(kScriptMsg_actionhide, m_rDelivery), from).size(), 1u);
    EXPECT_EQ(From("Item__Enablepickup", from), std::vector<std::string>{"Item__Enablepickup(" + item + ", 0)"});
    EXPECT_EQ(From("Item__Setforceunpickablebytk", from),
              std::vector<std::string>{"Item__Setforceunpickablebytk(" + item + ", 1)"});
    EXPECT_EQ(From("send SendScriptCommand " + std::to_string(kScriptMsg_itemplaced) + " to " + std::to_string(m_rTarget),
                   from)
                  .size(),
              1u);
}

TEST_F(M08Levelcontrol, TheOvenStopsWhatItStartedAndAStopWithNothingPlayingStopsHandleZero)
{
    ZScriptC* control = NewControl();
    const std::string oven = std::to_string(m_rOven);
    size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_m08_stopmicro, nullptr);
    EXPECT_EQ(From("Audio__", from), (std::vector<std::string>{"Audio__Stopsound(0)", "Audio__Playsound3D(" +
                                                                   std::to_string(kStopSound) + ", " + oven + ") -> 70"}));
    control->Command(kScriptMsg_m08_startmicro, nullptr);
    EXPECT_EQ(Lc(control)->m_hMicrowaveSound, 71u);
    from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_m08_stopmicro, nullptr);
    EXPECT_EQ(From("Audio__", from), (std::vector<std::string>{"Audio__Stopsound(71)", "Audio__Playsound3D(" +
                                                                   std::to_string(kStopSound) + ", " + oven + ") -> 72"}));
    EXPECT_EQ(Lc(control)->m_hMicrowaveSound, 72u);
}

// The first trigger does nothing until the second has armed it; then every one sends the zombie
// cheat to the level control's own geom. The exit completes at once, objectives or not.
TEST_F(M08Levelcontrol, TheZombieTriggersAndTheExit)
{
    ZScriptC* control = NewControl();
    const std::string zombie = To(kScriptMsg_cheatzombie, Root(control)->m_rGeom);
    size_t from = m_pWorld->m_Trace.size();
    control->Command(kScriptMsg_m08_trigger1, nullptr);
    EXPECT_EQ(From(zombie, from).size(), 0u);
    control->Command(kScriptMsg_m08_trigger2, nullptr);
    for (int i = 0; i < 3; ++i)
        control->Command(kScriptMsg_m08_trigger1, nullptr);
    EXPECT_EQ(From(zombie, from).size(), 3u);
    control->Command(kScriptMsg_m08_exit, nullptr);
    EXPECT_EQ(From("Silevelcontrol__Missioncompleted", from).size(), 1u);
}

}  // namespace
