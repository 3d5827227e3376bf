// The mission's objectives and spoken briefing over a level's texts made with the scene kit's
// text table writer, and the briefing's save record.
#include "engine/foundation/globalcom.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/textres.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3briefingcontrol.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Makes a sound object for every 2-D sound and keeps the ids in order.
class SSpeechSound : public ZDllSound {
public:
    // AddSound2d allocates its objects from this pool, so the pool has to be ready before the
    // first sound.
    SSpeechSound() { m_Pool.Initialize(); }
    uint32_t AddSound2d(int soundIndex) override
    {
        // The returned ref is what the briefing stores for a part that has started. The sound
        // number is recorded even when no object could be had, and the caller then gets 0.
        ZSoundObject* object = AllocateObject();
        m_Started.push_back(soundIndex);
        return object ? object->m_rSelf : 0u;
    }
    // The part now playing ends.
    void Finish(uint32_t ref)
    {
        // A ref whose sound has gone resolves to null, so finishing a sound that was already
        // stopped does nothing.
        if (ZSoundObject* sound = SRefToPtr(ref))
            DeleteSoundPtr(sound);
    }
    // Numbers stay here after their sounds end: this is the history of starts, not the set of
    // sounds now playing.
    std::vector<int> m_Started;
};

// M04 has six objectives (1 and 3 to 6 targets) and a briefing of four spoken parts; M01 has two.
constexpr const char* kTexts = R"(
import sys
sys.path.insert(0, sys.argv[1])
import scenekit
objectives = {str(n): {'Type': 'T' if n != 2 else 'O'} for n in range(1, 7)}
objectives['Hints'] = {'Hint1': 'Look up'}
brief = {'M04_MB_%02dD' % k: {'text': 'Part %d' % k, 'sound': 100 + k} for k in range(1, 5)}
tree = {'M04': {'MissionObjectives': objectives, 'MissionBriefing': brief},
        'M01': {'MissionObjectives': {'1': {'Type': 'T'}, '2': {'Type': 'O'}}},
        'Keys': {'NewGoal': 'Reach the roof'}}
sys.stdout.write(scenekit.loc_node(tree).hex())
)";

// Each test runs with the engine's text collection replaced by a small table and with no global
// store. The linking object starts on M04, and TearDown puts the replaced globals back.
class BriefingControl : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        // The script prints the table as hex digits because the table is binary and the process
        // output is read as text. The loop below turns each pair of digits back into one byte.
        const kvntest::SProcessResult r =
            kvntest::RunPython({"-c", kTexts, kvntest::FixturePath("scenekit")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<unsigned char> table;
        for (size_t i = 0; i + 1 < r.out.size(); i += 2)
            table.push_back(static_cast<unsigned char>(std::stoi(r.out.substr(i, 2), nullptr, 16)));
        ASSERT_TRUE(m_Texts.SetTable(table.data(), uint32_t(table.size())));
        m_pOldTexts = g_pEngineData->m_pResources;
        g_pEngineData->m_pResources = &m_Texts;
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = nullptr;
        m_Linking.Init(1, "Agent", true);
        m_Linking.SetCurrentLevel("M04");
    }
    void TearDown() override
    {
        // The tests point the sound module at an object on their own stack, which is gone by now.
        // The pointer is cleared before the base class tears the engine down, so nothing there can
        // reach the dead object.
        m_pSys->m_pSoundModule = nullptr;
        g_pEngineData->m_pResources = m_pOldTexts;
        g_pGlobalCom = m_pOldStore;
        GeomTest::TearDown();
    }

    // The engine holds only a pointer to this collection, so it has to live as long as the test
    // does.
    ResourceCollection m_Texts;
    ResourceCollection* m_pOldTexts = nullptr;
    CGlobalCom* m_pOldStore = nullptr;
    // The briefing is given this object's address, so a later SetCurrentLevel changes what an
    // existing briefing answers. The tests move between M04 and M01 this way without making a new
    // briefing.
    ZLevelLinking m_Linking;
};

TEST_F(BriefingControl, ObjectivesFollowTheLevelsTexts)
{
    ZTK3BriefingControl briefing(&m_Linking);
    // Objectives 1, 3, 4, 5 and 6 have type T and are counted; objective 2 has type O and is not.
    // The argument is a level number, which is why 1 can be asked about M01 below while M04 is
    // still current.
    EXPECT_EQ(briefing.GetNumberOfTargetObjectives(3), 5);
    briefing.HideObjectivesIfAny();
    // Objective n owns bit n - 1, so 5 and 6 give 0x10 | 0x20 = 0x30. The completed flags use the
    // same numbering, where objective 2 alone is 0x2.
    EXPECT_EQ(briefing.m_lObjectiveHiddenFlags, 0x30) << "M04 hides 5 and 6";
    EXPECT_EQ(briefing.GetNumberOfTargetObjectives(3), 3) << "1, 3 and 4 of the first four";
    EXPECT_FALSE(briefing.ObjectiveExists(5, false));
    EXPECT_TRUE(briefing.ObjectiveExists(5, true));
    EXPECT_EQ(briefing.GetNumberOfTargetObjectives(1), 1);
    EXPECT_EQ(briefing.GetNumberOfTargetObjectives(4), 0) << "no objective 1";
    // M01: objective 3 does not exist, so completing it changes nothing.
    m_Linking.SetCurrentLevel("M01");
    briefing.CompleteObjective(3, true);
    briefing.CompleteObjective(2, false);
    EXPECT_EQ(briefing.m_lObjectiveCompletedFlags, 0x2);
    EXPECT_TRUE(briefing.IsObjectiveCompleted(2));
    briefing.UnCompleteObjective(2);
    EXPECT_FALSE(briefing.IsObjectiveCompleted(2));
    // Numbers outside the eight flag bits must be ignored before a shift is made from them: 0 and
    // -1 would shift by a negative count, and 9 would need a ninth bit.
    for (int bad : {0, -1, 9, 1000})
        briefing.CompleteObjective(bad, false);
    EXPECT_EQ(briefing.m_lObjectiveCompletedFlags, 0);
    // Changed texts come from the texts, paths as given; both cut to 127 characters.
    briefing.ChangeObjectiveText(1, "Keys/NewGoal");
    EXPECT_STREQ(briefing.GetChangedObjectiveText(1), "Reach the roof");
    briefing.ChangeObjectiveText(2, "Keys/Missing");
    EXPECT_STREQ(briefing.GetChangedObjectiveText(2), "Keys/Missing") << "the lookup of a missing key";
    // An objective whose text was never changed gives null, while a cleared path gives an empty
    // string. Code that reads these has to cope with both.
    EXPECT_EQ(briefing.GetChangedObjectiveText(3), nullptr);
    const std::string longPath(300, 'p');
    briefing.ChangeObjectivePath(1, longPath.c_str());
    EXPECT_EQ(std::string(briefing.GetChangedObjectivePath(1)), longPath.substr(0, 127));
    briefing.ClearChangedObjectivePath(1);
    EXPECT_STREQ(briefing.GetChangedObjectivePath(1), "");
    // The hint is looked up under the current level's objectives. Only M04 has a Hints node, so
    // the answer changes with the level.
    EXPECT_FALSE(briefing.HintExists(1));
    m_Linking.SetCurrentLevel("M04");
    EXPECT_TRUE(briefing.HintExists(1));
}

// The state is 3 after PlaySpeech, the first sound starts on the second Update, and the state is 0
// again once the speech is over. Later parts have no such delay: each starts on the first Update
// after the one before it ended.
TEST_F(BriefingControl, SpeechPartsPlayInOrderFromTwoFramesAfterTheStart)
{
    SSpeechSound sound;
    m_pSys->m_pSoundModule = &sound;
    ZTK3BriefingControl briefing(&m_Linking);
    briefing.PlaySpeech(false);
    // The repeated call must neither queue the speech again nor upset the countdown: the first
    // part still starts on the second Update, and only once.
    briefing.PlaySpeech(false);
    EXPECT_EQ(briefing.m_cSpeechState, 3);
    // Speech texts are numbered from 1, while m_alSpeechParts is indexed from 0. M04 has four
    // parts, so asking for the fifth gives null.
    EXPECT_STREQ(briefing.GetBriefingSpeechText(2), "Part 2");
    EXPECT_EQ(briefing.GetBriefingSpeechText(5), nullptr);
    briefing.Update();
    EXPECT_TRUE(sound.m_Started.empty()) << "one frame after the start";
    briefing.Update();
    ASSERT_EQ(sound.m_Started, (std::vector<int>{101}));
    // The ref of the part that is playing is also published in the scene's store under kSoundName.
    // It is stored as a signed int, hence the cast when it is compared.
    int sceneRef = 0;
    EXPECT_TRUE(g_pEngineData->GetSceneCom()->GetVal(ZTK3BriefingControl::kSoundName, &sceneRef));
    EXPECT_EQ(uint32_t(sceneRef), briefing.m_alSpeechParts[0]);
    // An entry of m_alSpeechParts changes its meaning: it holds the part's resource id until the
    // part starts, and the ref of the playing sound from then on.
    ZSoundObject* first = sound.SRefToPtr(briefing.m_alSpeechParts[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_lGroup, ZTK3BriefingControl::kSpeechCategory);
    EXPECT_EQ(first->m_fFadeVolume, 1.0f);
    for (int frame = 0; frame < 5; ++frame)
        briefing.Update();
    EXPECT_EQ(sound.m_Started.size(), 1u) << "the part still plays";
    for (int k = 1; k < 4; ++k) {
        // For k = 1 this ends part 1 through entry 0, and a single Update then starts sound 102 as
        // the second one.
        sound.Finish(briefing.m_alSpeechParts[k - 1]);
        briefing.Update();
        EXPECT_EQ(int(sound.m_Started.size()), k + 1);
    }
    EXPECT_EQ(sound.m_Started, (std::vector<int>{101, 102, 103, 104}));
    sound.Finish(briefing.m_alSpeechParts[3]);
    briefing.Update();
    EXPECT_EQ(briefing.m_cSpeechState, 1) << "the zero entry ends it next frame";
    briefing.Update();
    EXPECT_EQ(briefing.m_cSpeechState, 0);
    // Spoken once: again only with a reset.
    briefing.PlaySpeech(false);
    EXPECT_EQ(briefing.m_cSpeechState, 0);
    briefing.PlaySpeech(true);
    EXPECT_EQ(briefing.m_cSpeechState, 3);
    briefing.Update();
    briefing.Update();
    sound.Finish(briefing.m_alSpeechParts[0]);
    briefing.Update();
    // Stopping in the middle stops the current part; the rest do not play.
    const uint32_t playing = briefing.m_alSpeechParts[1];
    ASSERT_NE(sound.SRefToPtr(playing), nullptr);
    briefing.StopSpeech();
    EXPECT_EQ(sound.SRefToPtr(playing), nullptr);
    for (int frame = 0; frame < 5; ++frame)
        briefing.Update();
    // Four numbers come from the full run and two from the replay. A 103 at the end would mean
    // that the stop ended one sound but let the sequence go on.
    EXPECT_EQ(sound.m_Started, (std::vector<int>{101, 102, 103, 104, 101, 102}));
}

TEST_F(BriefingControl, WithoutASoundModuleTheSpeechIsSpokenSilently)
{
    ZTK3BriefingControl briefing(&m_Linking);
    briefing.PlaySpeech(false);
    // The speech counts as spoken although nothing could be heard, and the state never leaves 0,
    // so no countdown is left running.
    EXPECT_TRUE(briefing.m_bSpoken);
    EXPECT_EQ(briefing.m_cSpeechState, 0);
}

// Writes the briefing's record followed by a known number. Restore reads that number back, so a
// record that consumes too few or too many bytes shows up as something other than 77.
std::string Save(ZTK3BriefingControl& briefing)
{
    kvntest::StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        briefing.LoadSave(writer, true);
        int32_t next = 77;
        writer.Exchange("Next", next);
        writer.End();
    }
    return out.data;
}

// Restores into `briefing`; the value saved after it, or -1 when the stream failed.
int32_t Restore(ZTK3BriefingControl& briefing, const std::string& bytes)
{
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    briefing.LoadSave(reader, false);
    int32_t next = 0;
    reader.Exchange("Next", next);
    reader.End();
    // A failed stream is reported as -1, which keeps it apart from both the 77 that Save writes
    // and the 0 that `next` starts with.
    return reader.IsFailed() ? -1 : next;
}

TEST_F(BriefingControl, TheSaveRecordComesBackAndADamagedLengthFailsTheRestore)
{
    ZTK3BriefingControl saved(&m_Linking);
    saved.HideObjective(5);
    saved.CompleteObjective(1, false);
    saved.m_bSpoken = true;
    saved.ChangeObjectiveText(4, "Keys/NewGoal");
    saved.ChangeObjectivePath(6, "Menu/Goal6");
    const std::string bytes = Save(saved);
    ZTK3BriefingControl loaded(&m_Linking);
    // The saved briefing has no path for objective 2. This old value shows that a restore replaces
    // what was there instead of merging with it.
    loaded.ChangeObjectivePath(2, "stale");
    ASSERT_EQ(Restore(loaded, bytes), 77);
    EXPECT_EQ(loaded.m_lObjectiveHiddenFlags, 0x10);
    EXPECT_EQ(loaded.m_lObjectiveCompletedFlags, 0x1);
    EXPECT_TRUE(loaded.m_bSpoken);
    // The record holds the text that was looked up, not the key "Keys/NewGoal", so a restore does
    // not need the lookup again.
    EXPECT_STREQ(loaded.GetChangedObjectiveText(4), "Reach the roof");
    EXPECT_STREQ(loaded.GetChangedObjectivePath(6), "Menu/Goal6");
    EXPECT_STREQ(loaded.GetChangedObjectivePath(2), "") << "a zero length empties the buffer";
    // The length of objective 4's text made huge: the restore fails instead of reading on.
    const std::string text = "Reach the roof";
    std::string damaged = bytes;
    const size_t at = damaged.find(text);
    ASSERT_NE(at, std::string::npos);
    bool patched = false;
    // Looks back over at most 19 bytes before the text for a byte equal to 14, the length of
    // "Reach the roof", and sets it and the next two bytes to 0xFF. In a little-endian length that
    // turns 14 into 16777215, far more than the stream holds.
    for (size_t i = at; i-- > 0 && i + 4 > at - 16;) {
        if (static_cast<unsigned char>(damaged[i]) == text.size()) {
            damaged[i] = char(0xFF);
            damaged[i + 1] = char(0xFF);
            damaged[i + 2] = char(0xFF);
            patched = true;
            break;
        }
    }
    // If no length byte was found, the record would be undamaged and the next check would fail for
    // a misleading reason.
    ASSERT_TRUE(patched);
    ZTK3BriefingControl broken(&m_Linking);
    EXPECT_EQ(Restore(broken, damaged), -1);
    // Cut short: the restore fails too.
    ZTK3BriefingControl cut(&m_Linking);
    // The cut falls three characters into the text, after "Rea", so the length before it is intact
    // but promises more bytes than are left.
    EXPECT_EQ(Restore(cut, bytes.substr(0, at + 3)), -1);
}

TEST_F(BriefingControl, EachObjectivesPathFollowsItsTextInTheSaveRecord)
{
    // A record packed by hand: flags, spoken, then text 1, path 1, and zero lengths after.
    kvntest::StringOutput out;
    {
        // The writer gets the same arguments as in Save, and the same number follows the record
        // below, because the two outputs are compared byte for byte at the end.
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        uint8_t hidden = 0, completed = 0;
        bool spoken = false;
        writer.Exchange("m_lObjectiveHiddenFlags", hidden);
        writer.Exchange("m_lObjectiveCompletedFlags", completed);
        writer.Exchange("m_bSpoken", spoken);
        char text[] = "Text one";
        char path[] = "Menu/Path1";
        // The length leaves out the terminating zero but the raw bytes include it: "Text one" has
        // length 8 and is followed by 9 bytes. The path follows the same rule with 10 and 11.
        uint32_t length = sizeof text - 1;
        writer.Exchange("length", length);
        writer.ExchangeRaw(writer.GetToken("str"), text, sizeof text);
        length = sizeof path - 1;
        writer.Exchange("length", length);
        writer.ExchangeRaw(writer.GetToken("str"), path, sizeof path);
        // Every objective has two strings, a text and then a path. The two for objective 1 are
        // already written, so the count starts at 2. A zero length has no raw bytes after it.
        for (int i = 2; i < 2 * ZTK3BriefingControl::kObjectives; ++i) {
            uint32_t zero = 0;
            writer.Exchange("length", zero);
        }
        int32_t next = 77;
        writer.Exchange("Next", next);
        writer.End();
    }
    ZTK3BriefingControl loaded(&m_Linking);
    ASSERT_EQ(Restore(loaded, out.data), 77);
    EXPECT_STREQ(loaded.GetChangedObjectiveText(1), "Text one");
    EXPECT_STREQ(loaded.GetChangedObjectivePath(1), "Menu/Path1");
    EXPECT_TRUE(loaded.GetChangedObjectiveText(2) == nullptr || *loaded.GetChangedObjectiveText(2) == '\0');
    // Saving writes the same order: the same bytes come out.
    ZTK3BriefingControl saved(&m_Linking);
    saved.ChangeObjectiveText(1, "Text one");
    saved.ChangeObjectivePath(1, "Menu/Path1");
    const std::string bytes = Save(saved);
    const size_t text = bytes.find("Text one");
    const size_t path = bytes.find("Menu/Path1");
    ASSERT_NE(text, std::string::npos);
    ASSERT_NE(path, std::string::npos);
    EXPECT_LT(text, path);
    EXPECT_EQ(bytes, out.data);
}

TEST_F(BriefingControl, StoppingBeforeAPartStartsLeavesOtherSoundsAlone)
{
    SSpeechSound sound;
    m_pSys->m_pSoundModule = &sound;
    // Another sound already playing; its ref is a number a later part's resource id may equal.
    const uint32_t other = sound.AddSound2d(7);
    ASSERT_NE(sound.SRefToPtr(other), nullptr);
    // Forgets the start of sound 7, so that the list shows only what the briefing starts.
    sound.m_Started.clear();
    ZTK3BriefingControl briefing(&m_Linking);
    // Stopped within the first two frames: no part holds a ref yet.
    briefing.PlaySpeech(true);
    // Gives each filled entry the number of a live sound, as if a resource id happened to equal
    // it. Zero entries are left alone because a zero marks the end of the speech. A stop that took
    // these ids for refs would delete the other sound.
    for (uint32_t& part : briefing.m_alSpeechParts)
        if (part)
            part = other;
    briefing.Update();
    briefing.StopSpeech();
    EXPECT_NE(sound.SRefToPtr(other), nullptr) << "stopped before the first part";
    EXPECT_TRUE(sound.m_Started.empty());
    // Stopped while part 1 plays: part 1's sound goes, the unstarted parts' ids are not refs.
    briefing.PlaySpeech(true);
    // Index 2 is part 3, which is still waiting when the stop comes. Only entry 0 holds a real ref
    // by then.
    briefing.m_alSpeechParts[2] = other;
    briefing.Update();
    briefing.Update();
    ASSERT_EQ(sound.m_Started.size(), 1u);
    const uint32_t playing = briefing.m_alSpeechParts[0];
    ASSERT_NE(sound.SRefToPtr(playing), nullptr);
    briefing.StopSpeech();
    EXPECT_EQ(sound.SRefToPtr(playing), nullptr);
    EXPECT_NE(sound.SRefToPtr(other), nullptr) << "part 3 had not started";
}

}  // namespace
