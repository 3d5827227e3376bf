// The M08 food-cycle controller against its model (tests/fixtures/m08_foodcycle_model.py): 10,000
// seeded random operations of the eaters, cook, waiters and the engine leave its variables, the
// stock and plate lists and every plate's contents equal to the model's after each one, with
// items and plates conserved; and its start, the slot claims, the pick-up that clears only the
// tracked meal, the trays shown and hidden, three plates and seven items giving two plates, and a
// return of none ignored.
#include "scripts/missions/m08/tests/m08bench.h"

#include "script/scriptmsgids.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Drives the kitchen controller by messages and by direct calls to its functions, over plates
// whose contents are kept in the test. The three natives registered in SetUp read and change
// m_Inside, while the stock and plate lists are the bench's m_Lists. NewKitchen has to come after
// SetUp, since the controller's start already walks the filled lists. State flattens variables,
// lists and plate contents into one line for the comparison with the model; the smaller tests look
// at the call trace from a remembered position instead.
class M08Foodcycle : public kvntest::M08Bench {
protected:
    void SetUp() override
    {
        M08Bench::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the lines below would go on with a bench that is half built.
        if (HasFatalFailure())
            return;
        m_Lists[kStock] = {1001, 1002, 1003, 1004, 1005, 1006, 1007};
        m_Lists[kPlates] = {2001, 2002, 2003};
        for (uint32_t p : {2001u, 2002u, 2003u})
            m_Inside[p] = {};
        // Word 0 is the container and word 1 the address of the name. The result is cleared first,
        // so an empty container or an unmatched name gives 0, and the search stops at the first
        // match in order of insertion: a plate holding 1001, 1002 and 1003 gives 1001 for the
        // burger's name.
        m_pWorld->Function("Item__Getitemincontainer", [this](ScriptCall* c) {
            const auto& in = m_Inside[static_cast<uint32_t>(c->m_aWords[0])];
            const char* name = reinterpret_cast<const char*>(c->m_aWords[1]);
            c->m_lWordResult = 0;
            for (uint32_t item : in) {
                if (strcasecmp(NameOf(item), name) == 0) {
                    c->m_lWordResult = item;
                    break;
                }
            }
        });
        // The item comes first and the container second, unlike the search above. Items go on the
        // end, which keeps the order State prints.
        m_pWorld->Function("Item__Insertitemincontainer", [this](ScriptCall* c) {
            m_Inside[static_cast<uint32_t>(c->m_aWords[1])].push_back(static_cast<uint32_t>(c->m_aWords[0]));
        });
        m_pWorld->Function("Item__Removeitemfromcontainer", [this](ScriptCall* c) {
            auto& in = m_Inside[static_cast<uint32_t>(c->m_aWords[1])];
            in.erase(std::remove(in.begin(), in.end(), static_cast<uint32_t>(c->m_aWords[0])), in.end());
        });
    }
    // The stock's burgers in the engine's own spelling: the search is case-blind.
    static const char* NameOf(uint32_t item) { return item >= 1006 ? "Food_Fries_01" : "FOOD_burger_01"; }

    void Message(ZScriptC* s, unsigned short id, uint32_t w0, uint32_t w1)
    {
        uint64_t payload[2] = {w0, w1};  // the engine's layout: the item, then a ref or a word
        s->Command(id, payload);
    }
    uint32_t Key(ZScriptC* s, _FUNCTIONCONTROLLER& fn, uint32_t key)
    {
        return RunOn(s, fn, M08::SFcKeyArgs{key, 0}).m_lResult;
    }
    void Return(ZScriptC* s, uint32_t item) { RunOn(s, M08::g_Foodcycle.m_ReturnFoodItemToStock, M08::SFcReturnArgs{item, {1, 2, 3}}); }
    uint32_t Prepare(ZScriptC* s) { return RunOn(s, M08::g_Foodcycle.m_PreparePlate, M08::SFcResultArgs{}).m_lResult; }

    std::string State(ZScriptC* s)
    {
        const M08::SFoodcycleVars* v = Fc(s);
        auto join = [](const std::vector<uint32_t>& l) {
            std::string out;
            for (uint32_t r : l)
                out += (out.empty() ? "" : " ") + std::to_string(r);
            return out.empty() ? std::string("-") : out;
        };
        std::string inside;
        for (uint32_t p : {2001u, 2002u, 2003u}) {
            std::string items;
            for (uint32_t i : m_Inside[p])
                items += (items.empty() ? "" : ",") + std::to_string(i);
            inside += (inside.empty() ? "" : " ") + std::to_string(p) + ":" + (items.empty() ? "-" : items);
        }
        // This has to match the model's text character for character. After two meals from the
        // full stock, the part behind the slot variables reads "1007 | 2003 | 2001:1001,1002,1003
        // 2002:1004,1005,1006 2003:-".
        return std::to_string(v->m_rSlot1Plate) + " " + std::to_string(v->m_rSlot2Plate) + " " +
               std::to_string(v->m_rTrackedItem) + " " + std::to_string(v->m_lSlotFlags) + " | " + join(m_Lists[kStock]) +
               " | " + join(m_Lists[kPlates]) + " | " + inside;
    }

    std::map<uint32_t, std::vector<uint32_t>> m_Inside;
};

TEST_F(M08Foodcycle, ItsStartHidesThePlatesTheStockAndThenBothTrays)
{
    ZScriptC* kitchen = NewKitchen();
    EXPECT_EQ(Current(kitchen), &M08::g_Foodcycle.m_Idle);
    std::vector<std::string> want;
    for (uint32_t r : {2001u, 2002u, 2003u, 1001u, 1002u, 1003u, 1004u, 1005u, 1006u, 1007u})
        want.push_back("Item__Hideitem(" + std::to_string(r) + ")");
    EXPECT_EQ(From("Item__Hideitem"), want);
    const long lastHide = FirstTraced("Item__Hideitem(1007)");
    EXPECT_GT(FirstTraced("send SendCommand " + std::to_string(kScriptMsg_actionhide) + " to 311"), lastHide);
    EXPECT_GT(FirstTraced("send SendCommand " + std::to_string(kScriptMsg_actionhide) + " to 312"), lastHide);
    EXPECT_EQ(Fc(kitchen)->m_lSlotFlags, M08::kFcSlot1Free | M08::kFcSlot2Free);
    EXPECT_EQ(Fc(kitchen)->m_rItemTemplate, 777u);
}

TEST_F(M08Foodcycle, TenThousandRandomOperationsKeepItEqualToItsModel)
{
    // The last argument is the number of operations and has to agree with the count expected after
    // the loop.
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("m08_foodcycle_model.py"), "2608", "10000"});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    ZScriptC* kitchen = NewKitchen();
    m_pWorld->m_bTrace = false;
    std::istringstream lines(py.out);
    int n = 0;
    for (std::string line; std::getline(lines, line); ++n) {
        // A line is the operation's name and its words, the arrow, the result, and the state
        // behind the first bar: "name words => result | state".
        const size_t arrow = line.find(" => ");
        ASSERT_NE(arrow, std::string::npos) << line;
        std::istringstream op(line.substr(0, arrow));
        std::string name;
        op >> name;
        std::vector<uint32_t> a;
        // Reading stops when the words run out, so an operation without arguments leaves the list
        // empty. Where one is missing, at(0) below throws instead of reading past the end.
        for (uint32_t w; op >> w;)
            a.push_back(w);
        const std::string rest = line.substr(arrow + 4);
        const uint32_t want = static_cast<uint32_t>(std::stoul(rest.substr(0, rest.find(' '))));
        // Messages and the other operations that give no result leave this at 0, so the model has
        // to report 0 for them.
        uint32_t got = 0;
        if (name == "placed") {
            Message(kitchen, kScriptMsg_itemplaced, a.at(0), a.at(1));
        } else if (name == "watch") {
            Message(kitchen, kScriptMsg_itemwatch, a.at(0), a.at(1));
        } else if (name == "enable") {
            got = Key(kitchen, M08::g_Foodcycle.m_EnableElevatorPickup, a.at(0));
        } else if (name == "container") {
            got = Key(kitchen, M08::g_Foodcycle.m_GetElevatorContainer, a.at(0));
        } else if (name == "burger") {
            got = Key(kitchen, M08::g_Foodcycle.m_GetBurgerInElevatorSlot, a.at(0));
        } else if (name == "take") {
            got = Key(kitchen, M08::g_Foodcycle.m_TakeItemFromElevator, a.at(0));
        } else if (name == "giveback") {
            got = Key(kitchen, M08::g_Foodcycle.m_EnablePickupForKey, a.at(0));
        } else if (name == "return") {
            Return(kitchen, a.at(0));
        } else if (name == "track") {
            RunOn(kitchen, M08::g_Foodcycle.m_SetTrackedItem, M08::SFcItemArgs{a.at(0)});
        } else if (name == "prepare") {
            got = Prepare(kitchen);
        } else if (name == "recycle") {
            // The waiter's recycling: each burger out of the plate and back to stock, the plate listed.
            std::vector<uint32_t> burgers;
            // The burgers are gathered before any is taken out, since erasing while walking the
            // same vector would invalidate the loop's iterators. Items from 1006 up are fries by
            // NameOf and stay in the plate: from 1004, 1005 and 1006 only the first two go back.
            for (uint32_t i : m_Inside[a.at(0)])
                if (i < 1006)
                    burgers.push_back(i);
            for (uint32_t b : burgers) {
                auto& in = m_Inside[a.at(0)];
                in.erase(std::find(in.begin(), in.end(), b));
                Return(kitchen, b);
            }
            m_Lists[kPlates].push_back(a.at(0));
        } else {
            FAIL() << line;
        }
        // Both checks stop at the first difference, because the controller carries its state
        // forward and the lines after it would mostly differ too.
        ASSERT_EQ(got, want) << n << ": " << line;
        // The state has bars of its own, so the cut is made at the first one, right after the
        // result.
        ASSERT_EQ(State(kitchen), rest.substr(rest.find("| ") + 2)) << n << ": " << line;
    }
    // Catches output that ends early, which the loop alone would accept.
    EXPECT_EQ(n, 10000);
}

TEST_F(M08Foodcycle, ASlotIsClaimedOnceAndOnlyWithAPlate)
{
    ZScriptC* kitchen = NewKitchen();
    auto& fc = M08::g_Foodcycle;
    EXPECT_EQ(Key(kitchen, fc.m_EnableElevatorPickup, kKey1), 0u);  // no plate yet
    Message(kitchen, kScriptMsg_itemplaced, 2001, kAction1);
    size_t from = m_pWorld->m_Trace.size();
    EXPECT_EQ(Key(kitchen, fc.m_EnableElevatorPickup, kKey1), 1u);
    EXPECT_EQ(From("Item__Enablepickup", from), std::vector<std::string>{"Item__Enablepickup(2001, 0)"});
    EXPECT_EQ(Key(kitchen, fc.m_EnableElevatorPickup, kKey1), 0u);  // claimed, the plate still there
    EXPECT_EQ(Key(kitchen, fc.m_EnableElevatorPickup, 399), 0u);
    // Given back after the plate was taken: free again, enabling none.
    Message(kitchen, kScriptMsg_itemwatch, 2001, 0);
    from = m_pWorld->m_Trace.size();
    Key(kitchen, fc.m_EnablePickupForKey, kKey1);
    EXPECT_EQ(From("Item__Enablepickup", from), std::vector<std::string>{"Item__Enablepickup(0, 1)"});
    EXPECT_EQ(Fc(kitchen)->m_lSlotFlags & M08::kFcSlot1Free, M08::kFcSlot1Free);
}

TEST_F(M08Foodcycle, APickUpClearsTheFirstHolderOnlyAndShowsTheEmptySlotsTrays)
{
    ZScriptC* kitchen = NewKitchen();
    Message(kitchen, kScriptMsg_itemplaced, 2001, kAction1);
    Message(kitchen, kScriptMsg_itemplaced, 2002, kAction2);
    // 2001 is now both the tracked item and slot 1's plate, and the tracked item is looked at
    // first: one pick-up message clears that alone, and it takes a second, identical one to empty
    // the slot.
    RunOn(kitchen, M08::g_Foodcycle.m_SetTrackedItem, M08::SFcItemArgs{2001});
    Message(kitchen, kScriptMsg_itemwatch, 2001, 0);
    EXPECT_EQ(Fc(kitchen)->m_rTrackedItem, 0u);
    EXPECT_EQ(Fc(kitchen)->m_rSlot1Plate, 2001u);
    // Slot 1's plate taken while slot 2 is filled: slot 1's tray alone is shown.
    size_t from = m_pWorld->m_Trace.size();
    Message(kitchen, kScriptMsg_itemwatch, 2001, 0);
    EXPECT_EQ(From("send SendCommand " + std::to_string(kScriptMsg_actionshow), from),
              std::vector<std::string>{"send SendCommand " + std::to_string(kScriptMsg_actionshow) + " to 311 #00000000"});
    // Any put-down hides both; a placing through neither action changes nothing.
    from = m_pWorld->m_Trace.size();
    Message(kitchen, kScriptMsg_itemwatch, 4444, 1);
    EXPECT_EQ(From("send SendCommand " + std::to_string(kScriptMsg_actionhide), from).size(), 2u);
    from = m_pWorld->m_Trace.size();
    Message(kitchen, kScriptMsg_itemplaced, 2003, 319);
    EXPECT_EQ(m_pWorld->m_Trace.size(), from);
    EXPECT_EQ(Fc(kitchen)->m_rSlot2Plate, 2002u);
}

TEST_F(M08Foodcycle, ThreePlatesAndSevenItemsMakeTwoMealsAndAReturnOfNoneIsIgnored)
{
    ZScriptC* kitchen = NewKitchen();
    const uint32_t first = Prepare(kitchen);
    const uint32_t second = Prepare(kitchen);
    EXPECT_EQ(first, 2001u);
    EXPECT_EQ(second, 2002u);
    // Each meal takes three items in list order, so the second plate gets two burgers and the
    // fries 1006. Seven items make two meals and leave one; the third attempt returns 0 and takes
    // neither that item nor the plate 2003.
    EXPECT_EQ(m_Inside[2001], (std::vector<uint32_t>{1001, 1002, 1003}));
    EXPECT_EQ(m_Inside[2002], (std::vector<uint32_t>{1004, 1005, 1006}));
    EXPECT_EQ(Prepare(kitchen), 0u);
    EXPECT_EQ(m_Lists[kStock], std::vector<uint32_t>{1007});
    EXPECT_EQ(m_Lists[kPlates], std::vector<uint32_t>{2003});
    const size_t from = m_pWorld->m_Trace.size();
    Return(kitchen, 0);
    EXPECT_EQ(m_Lists[kStock], std::vector<uint32_t>{1007});
    EXPECT_EQ(From("Item__", from).size(), 0u);
    // Food back to stock: the third meal can be made.
    m_Inside[2001].clear();
    // Two are enough, as 1007 is still in stock. Returned food goes to the end of the list, so the
    // next meal is 1007, 1001, 1002.
    for (uint32_t i : {1001u, 1002u})
        Return(kitchen, i);
    EXPECT_EQ(Prepare(kitchen), 2003u);
    EXPECT_EQ(m_Inside[2003], (std::vector<uint32_t>{1007, 1001, 1002}));
}

}  // namespace
