// The game's move sets: a text dump of the fifteen sets equals the one tests/fixtures/
// tk3movesets.py writes from their tables; set 8 differs from set 0 only in its first
// transition; the door and elevator programs take slots 6 to 9 with path actions 6 to 9 mapped
// to 9, 6, 7, 8; the game data builds the sets once; without animation names nothing is made.
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/chunkfile.h"
#include "engine/scene/enginedatabase.h"
#include "game/actors/tk3actormovesets.h"
#include "game/campaign/tk3gamedata.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Compares the built move sets with text that a Python script prints, so both sides start from the
// same list of animation names. SetUp fetches that list, InstallNames packs it into an animation
// chunk for the database, and Dump turns the sets back into text by looking handles up in the same
// list. A test must call InstallNames before it builds sets, because it is not part of SetUp. The
// sets and programs are reached through statics, so TearDown resets them between tests.
class TK3ActorMovesets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Created before the first ASSERT: googletest runs TearDown even when SetUp fails, and
        // TearDown dereferences m_pDb.
        m_pDb = std::make_unique<ZEngineDataBase>("");
        kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("tk3movesets.py"), "names"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                m_Names.push_back(line);
        ASSERT_EQ(m_Names.size(), 50u);
    }
    void TearDown() override
    {
        // The buffer points into m_Chunk, which is destroyed before m_pDb, so the database lets go
        // of it here.
        m_pDb->m_pAnimBuffer = nullptr;
        // Without these resets the sets of one test would still be registered when the next one
        // expects null pointers.
        ZMoveSets::StaticReset();
        Locomotion::ZStates::StaticReset();
    }
    // An animation chunk whose child 7 holds the names, each name's handle its place in the list.
    void InstallNames()
    {
        // The payload is a count, then a pair of text offset and handle for each name, then the
        // zero-terminated names. With 50 names the head takes 1 + 2 * 50 = 101 words, or 404
        // bytes; offsets count from the start of the text, not of the payload.
        std::vector<uint32_t> head = {uint32_t(m_Names.size())};
        std::string text;
        for (size_t i = 0; i < m_Names.size(); ++i) {
            head.push_back(uint32_t(text.size()));
            head.push_back(uint32_t(i));
            text += m_Names[i];
            text += '\0';
        }
        std::string child(reinterpret_cast<const char*>(head.data()), head.size() * 4);
        child += text;
        // Pads the payload to whole 32-bit words.
        while (child.size() % 4)
            child += '\0';
        // The child's size includes its own 8 byte header, and the total adds the 16 byte root
        // header. A payload of 1000 bytes gives a child of 1008 and a total of 1024.
        const uint32_t childWords[2] = {7u, uint32_t(8 + child.size())};
        const uint32_t total = 16 + 8 + uint32_t(child.size());
        const uint32_t rootWords[4] = {0x414E494Du, CHUNKFILE::kContainer | total, 16u, 1u};
        // The lengths are passed explicitly because the header words contain zero bytes.
        m_Chunk.assign(reinterpret_cast<const char*>(rootWords), 16);
        m_Chunk.append(reinterpret_cast<const char*>(childWords), 8);
        m_Chunk += child;
        // Taken only after the last append, since growing the string may move its bytes.
        m_pDb->m_pAnimBuffer = reinterpret_cast<CHUNKFILE*>(m_Chunk.data());
        m_pDb->m_lAnimBufferSize = uint32_t(m_Chunk.size());
    }
    std::string Name(ZAnimVariationHandle h) const
    {
        // A handle that is negative or past the list prints as "-", so an unresolved name shows up
        // in the dump instead of reading out of bounds.
        return h.m_iHandle >= 0 && size_t(h.m_iHandle) < m_Names.size() ? m_Names[size_t(h.m_iHandle)] : "-";
    }
    static std::string G(float x)
    {
        char text[32];
        // %g drops trailing zeros and keeps six significant digits, so 1.0f prints as "1" and 0.1f
        // as "0.1". The script's numbers have to be written the same way, as the dumps are
        // compared as text.
        std::snprintf(text, sizeof text, "%g", double(x));
        return text;
    }
    std::string Dump(Locomotion::ZSet* sets) const
    {
        // Labels, spacing and order are part of the comparison: a change here needs the same
        // change in the script's dump.
        std::ostringstream out;
        for (int i = 0; i < ZTK3ActorMovesets::kSets; ++i) {
            Locomotion::ZSet& s = sets[i];
            const bool doors = s.m_DoorAnims[0].m_iHandle >= 0;
            out << "set " << i << " entries " << s.m_iEntryCount << " transitions " << s.m_iTransitionCount
                << " value " << G(s.m_fTurnRate) << " default " << s.m_iDefaultEntry << " factors "
                << G(s.m_fAccelerationFactor) << " " << G(s.m_fDecelerationFactor) << " doors "
                << (doors ? "yes" : "no") << "\n";
            // The dump only says yes or no for doors, so two of the names are checked here.
            if (doors) {
                EXPECT_EQ(Name(s.m_DoorAnims[0]), "/UpperBody/Open_Door") << i;
                EXPECT_EQ(Name(s.m_DoorAnims[3]), "/UpperBody/UB_Open_2_Door_Run") << i;
            }
            for (int k = 0; k < s.m_iEntryCount; ++k) {
                const Locomotion::ZEntry& e = s.m_Entries[k];
                out << "  entry " << k << " " << Name(e.m_Anim) << " limit " << G(e.m_afValues[5]) << " kind "
                    << int(e.m_Kind) << " companion " << int(e.m_Companion) << " seek " << int(e.m_bSeekFullMoveCycles)
                    << " correction " << G(e.m_fCycleCorrectionSpeed) << "\n";
                // This value is not in the dump; it has to be 1 in every entry.
                EXPECT_EQ(e.m_afValues[2], 1.0f);
            }
            for (int k = 0; k < s.m_iTransitionCount; ++k) {
                const Locomotion::ZTransition& t = s.m_Transitions[k];
                // A transition may have no animation; it then prints "-", an end of 1 and no
                // mirroring.
                const Locomotion::ZTransitionAnim* a = t.Anim();
                out << "  transition " << k << " " << int(t.m_From) << "->" << int(t.m_To) << " "
                    << (a ? Name(a->m_Anim) : "-") << " dir " << G(t.m_vDir[0]) << " " << G(t.m_vDir[1])
                    << " blendin " << G(t.m_fBlendIn) << " end " << G(a ? a->m_fEnd : 1.0f) << " endvalue "
                    << G(t.m_fEndValue) << " mirrored " << int(a && a->m_bMirrored) << " manual "
                    << G(t.m_fManualStart) << "\n";
            }
        }
        return out.str();
    }

    kvntest::TestSysInterface m_Sys;
    std::unique_ptr<ZEngineDataBase> m_pDb;
    std::vector<std::string> m_Names;
    std::string m_Chunk;
};

TEST_F(TK3ActorMovesets, TheFifteenSetsAsTheirTablesSay)
{
    // Has to come before the constructor, which finds its animations through the database's names.
    InstallNames();
    ZTK3ActorMovesets sets;
    ASSERT_TRUE(sets.IsBuilt());
    EXPECT_EQ(ZMoveSets::m_pSets, sets.m_Sets);
    EXPECT_EQ(ZMoveSets::m_iSize, 15);
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("tk3movesets.py"), "dump"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Dump(sets.m_Sets), r.out);

    // Set 8 is set 0 with another first transition, and keeps animation records of its own.
    const Locomotion::ZSet& normal = sets.m_Sets[0];
    const Locomotion::ZSet& guide = sets.m_Sets[8];
    EXPECT_NE(Name(guide.m_Transitions[0].Anim()->m_Anim), Name(normal.m_Transitions[0].Anim()->m_Anim));
    // Transition 0 is the one that differs. From 1 to 17 the handles match while the record
    // addresses do not, so changing a record of one set cannot alter the other.
    for (int k = 1; k < 18; ++k) {
        EXPECT_EQ(guide.m_Transitions[k].Anim()->m_Anim.m_iHandle, normal.m_Transitions[k].Anim()->m_Anim.m_iHandle);
        EXPECT_NE(guide.m_Transitions[k].Anim(), normal.m_Transitions[k].Anim()) << k;
    }

    // The door and elevator programs, and the path actions that reach them.
    for (int slot = 6; slot <= 9; ++slot)
        EXPECT_NE(Locomotion::ZStates::m_States[slot], nullptr) << slot;
    const int programs[4] = {9, 6, 7, 8};
    for (int action = 6; action <= 9; ++action)
        EXPECT_EQ(Locomotion::ZStates::m_PathAction2Program[action], programs[action - 6]) << action;
    // With no actor to control, the program has to refuse rather than use the null pointer.
    EXPECT_FALSE(Locomotion::ZStates::m_States[6]->TakeControl(nullptr, false));
}

TEST_F(TK3ActorMovesets, NoNamesNoSetsAndTheGameDataBuildsThemOnce)
{
    {
        // Built before InstallNames, so no name can be found; the scope ends this object before
        // the real sets are made.
        ZTK3ActorMovesets none;
        EXPECT_FALSE(none.IsBuilt());
        EXPECT_EQ(ZMoveSets::m_pSets, nullptr);
        EXPECT_EQ(Locomotion::ZStates::m_States[6], nullptr);
    }
    InstallNames();
    ZTK3GameData game;
    game.Init();
    ASSERT_NE(game.m_pMoveSets, nullptr);
    ZTK3ActorMovesets* first = game.m_pMoveSets;
    // A second Init must keep the same object, or pointers already taken into its sets would
    // dangle.
    game.Init();
    EXPECT_EQ(game.m_pMoveSets, first);
    EXPECT_EQ(ZMoveSets::Get(14), &first->m_Sets[14]);
}

}  // namespace
