// Script message names and ids: the checked-in list, the built-in table over it, the body sizes,
// and the scene database asking the script engine first.
#include "engine/scene/tests/scenetestsupport.h"
#include "engine/script/scriptccomponent.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "script/scriptmsgids.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One row of scriptmessages.tsv. The size is the body length that GetMessageBodySize must report,
// 0 for a message without a body.
struct SMessage {
    int id;
    std::string name;
    int size;
};

// Splits each row at its tabs into id, name and size, in that order. An unreadable file fails the
// expectation but does not stop the function, so the caller's check on the list size guards what
// follows. std::stoi throws on a cell that does not start with a number.
std::vector<SMessage> ReadMessageList()
{
    std::string text;
    EXPECT_TRUE(kvntest::ReadFile(kvntest::SourceDir() + "/engine/script/scriptmessages.tsv", &text));
    std::vector<SMessage> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream cells(line);
        SMessage m;
        std::string id, size;
        std::getline(cells, id, '\t');
        std::getline(cells, m.name, '\t');
        std::getline(cells, size, '\t');
        m.id = std::stoi(id);
        m.size = std::stoi(size);
        out.push_back(m);
    }
    return out;
}

// Searches the built-in table directly, so no tables need to be installed in ScriptEngine. An
// unknown name gives 0.
unsigned short Builtin(const char* name)
{
    return ScriptMessageLookup(&ZScriptC_ZMessages, Uniques, name);
}

TEST(ScriptMessages, ListHas831NamesOnFixedIdsWithoutGaps)
{
    std::vector<SMessage> list = ReadMessageList();
    ASSERT_EQ(list.size(), 831u);
    std::set<std::string> names;
    for (const SMessage& m : list)
        EXPECT_TRUE(names.insert(m.name).second) << m.name;
    for (size_t i = 0; i < list.size(); ++i) {
        // Ids follow the order of the list: entry 0 has 2048 and entry 830, the last, has 2048 +
        // 830 = 2878. Inserting or moving a row would shift the ids after it.
        EXPECT_EQ(list[i].id, 2048 + static_cast<int>(i));
        EXPECT_EQ(Builtin(list[i].name.c_str()), list[i].id) << list[i].name;
        EXPECT_EQ(GetMessageBodySize(static_cast<unsigned short>(list[i].id)), list[i].size) << list[i].name;
        // Exact names only: one character more or less, or another case, finds nothing.
        EXPECT_EQ(Builtin((list[i].name + "x").c_str()), 0) << list[i].name;
        std::string cut = list[i].name.substr(0, list[i].name.size() - 1);
        // A shortened name that is itself in the list is rightly found, so it is left out here.
        // This is why all names are collected before this loop starts.
        if (!names.count(cut))
            EXPECT_EQ(Builtin(cut.c_str()), 0) << cut;
    }
    EXPECT_EQ(list.back().id, 2878);
    EXPECT_EQ(g_lScriptMessageCount, 831u);
}

TEST(ScriptMessages, KnownIdsAndSizes)
{
    struct {
        const char* name;
        int id;
        int size;
    } const cases[] = {
        {"decalvisible", 2061, 20}, {"perception", 2335, 40},    {"actordamage", 2337, 56},
        {"evm02_trygovson", 2499, 0}, {"evm03_singerdead", 2544, 0}, {"ho_happyfunness", 2878, 0},
        {"objectvisible", 2056, 12}, {"globalalarm", 2048, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Builtin(c.name), c.id) << c.name;
        EXPECT_EQ(GetMessageBodySize(static_cast<unsigned short>(c.id)), c.size) << c.name;
    }
    for (const char* none : {"decal", "", "DecalVisible", "msg_soundevent", "decalvisiblex", "zzz"})
        EXPECT_EQ(Builtin(none), 0) << none;
    EXPECT_EQ(Builtin(nullptr), 0);
    // The constants compiled scripts test messages against.
    static_assert(kScriptMsg_decalvisible == 2061 && kScriptMsg_globalalarm == 2048 && kScriptMsg_ho_happyfunness == 2878);
    // Ids outside 2048 to 2878 give -1, which stays distinct from 0, the size of a known message
    // without a body such as 2499.
    EXPECT_EQ(GetMessageBodySize(0), -1);
    EXPECT_EQ(GetMessageBodySize(2047), -1);
    EXPECT_EQ(GetMessageBodySize(2879), -1);
}

TEST(ScriptMessages, LookupReadsNothingPastTheName)
{
    // A name that is a prefix of a known name ends exactly at the end of its own storage: ASan
    // reports any read past it.
    std::vector<char> exact = {'o', 'b', 'j', 'e', 'c', 't', 'v', 'i', 's', 'i', '\0'};
    EXPECT_EQ(Builtin(exact.data()), 0);
    std::vector<char> whole = {'o', 'b', 'j', 'e', 'c', 't', 'v', 'i', 's', 'i', 'b', 'l', 'e', '\0'};
    EXPECT_EQ(Builtin(whole.data()), 2056);
}

TEST(ScriptMessages, EngineAnswersOnlyWhileTablesAreInstalled)
{
    EXPECT_EQ(ScriptEngine::GetRegisterZMessageID("decalvisible"), 0);
    {
        // The component's lifetime brackets the installed tables: the same name gives 2061 inside
        // this block and 0 before and after it.
        ZScriptCComponent component;
        EXPECT_EQ(ScriptEngine::GetRegisterZMessageID("decalvisible"), 2061);
        EXPECT_EQ(ScriptEngine::GetRegisterZMessageID("decal"), 0);
        EXPECT_EQ(ScriptEngine::GetRegisterZMessageID("activatex"), 0);
    }
    EXPECT_EQ(ScriptEngine::GetRegisterZMessageID("decalvisible"), 0);
}

class ScriptMessagesScene : public kvntest::SceneTest {};

TEST_F(ScriptMessagesScene, RegistrationGivesScriptNamesTheirFixedIds)
{
    ZEngineDataBase& db = *m_pDb;
    ZScriptCComponent component;
    // Case does not matter on this path, whereas the direct lookup finds nothing for
    // "DecalVisible".
    EXPECT_EQ(db.RegisterZMsg("ObjectVisible", 0, nullptr, 0), 2056);
    EXPECT_EQ(db.RegisterZMsg("objectvisible", 0, nullptr, 0), 2056);
    // This is no script name, so its id must fall within 1 to 2047, below the first script id,
    // where the two ranges cannot collide.
    unsigned short engine = db.RegisterZMsg("Msg_SoundEvent", 0, nullptr, 0);
    EXPECT_GT(engine, 0);
    EXPECT_LT(engine, 2048);
    // Script names are not stored in the scene's own table.
    EXPECT_STREQ(db.GetZMsgName(2056), "");
}

}  // namespace
