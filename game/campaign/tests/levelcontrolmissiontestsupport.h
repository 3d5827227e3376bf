// What the in-process tests of the missions' level controls share: a level control's own save
// stream written and read back, the music controller emptied of queued and listed music, a
// fixture on the actor world that counts the messages the test geoms got, and the golden logs of
// the music callbacks (a location callback over locations 0-20, a stopped callback over music
// ids) compared with their committed files, and scene texts the scene kit writes.
#pragma once

#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/textres.h"
#include "engine/sound/musiccontroller.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3levelcontrol.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {

// The level control's own save stream, as the scene's save writes it for the object.
inline std::string LevelControlSave(ZTK3LevelControl& level)
{
    StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Object", level);
        writer.End();
    }
    return out.data;
}

// Reads a save stream back into `level`; false when the read failed.
inline bool LevelControlLoad(ZTK3LevelControl& level, const std::string& bytes)
{
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange("Object", level);
    reader.End();
    return !reader.IsFailed();
}

// No queued event music and an empty location list.
inline void MusicQuiet(ZMusicController& music)
{
    music.m_bEventPending = false;
    music.m_EventSlot = ZMusicController::SPlayListEntry();
    music.m_iLocationCount = music.m_iLocationIndex = 0;
    for (ZMusicController::SPlayListEntry& e : music.m_aLocationList)
        e = ZMusicController::SPlayListEntry();
}

// The queued event music, -1 for none.
inline int MusicQueued(const ZMusicController& music)
{
    return music.m_bEventPending ? music.m_EventSlot.m_iMusic : -1;
}

// The queued event music and the location list as a golden log line shows them: " ev=-" or
// " ev=<music>/<flags>/" with the start delay after "d" (with `offsets`, the start offset after
// "o"), then " loc=" and each listed entry as <music>/<flags>/<fade in>-<fade out> (with
// `offsets`, "/o<start offset>" after it); flags in hex.
inline std::string DescribeMusicQueue(const ZMusicController& music, bool offsets)
{
    std::ostringstream out;
    out << " ev=" << (music.m_bEventPending ? std::to_string(music.m_EventSlot.m_iMusic) : "-");
    if (music.m_bEventPending) {
        out << "/" << std::hex << music.m_EventSlot.m_lFlags << std::dec;
        if (offsets)
            out << "/o" << music.m_EventSlot.m_fStartOffset;
        else
            out << "/d" << music.m_EventSlot.m_fStartDelay;
    }
    out << " loc=";
    for (int i = 0; i < music.m_iLocationCount && i < ZMusicController::kListSize; ++i) {
        const ZMusicController::SPlayListEntry& e = music.m_aLocationList[i];
        out << (i ? "," : "") << e.m_iMusic << "/" << std::hex << e.m_lFlags << std::dec << "/" << e.m_fFadeIn << "-"
            << e.m_fFadeOut;
        if (offsets)
            out << "/o" << e.m_fStartOffset;
    }
    return out.str();
}

// `log` equals the committed fixture file `fixture`; with KELVANE_UPDATE_TRACE set, the file is
// written from `log` instead and the test skipped.
inline void ExpectGoldenLog(const std::string& log, const char* fixture)
{
    const std::string path = FixturePath(fixture);
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(path) << log;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(log, golden.str());
}

// A scripted state of the music controller for a golden log: its name, mode, whether music plays,
// and the current entry's music.
struct SMusicCallbackState {
    const char* m_pName;
    ZMusicController::EMode m_eMode;
    bool m_bPlaying;
    int m_iCurrent;
    // Quiet, in that mode, playing or not, with a fresh current entry of that music.
    void Apply(ZMusicController& music) const
    {
        MusicQuiet(music);
        music.m_eMode = m_eMode;
        music.m_bMusicPlaying = m_bPlaying;
        music.m_CurrentEntry = ZMusicController::SPlayListEntry();
        music.m_CurrentEntry.m_iMusic = m_iCurrent;
    }
};

// A level control whose music callbacks a golden log calls, by its mission code.
struct SMusicCallbackClass {
    const char* m_pCode;
    ZTK3LevelControl* m_pLevel;
    ZMusicController::LocationCallback m_pfnLocation;
    ZMusicController::StoppedCallback m_pfnStopped;
};

// The golden log's lines of one class in one state: "<what> location <n> -> <answer><state>" for
// locations 0-20, then "<what> stopped <id><state>" for each id; `prepare(location)` sets the
// controller up before each call and answers it, `describe` tells what it holds after the call.
template <class Prepare, class Describe>
void LogMusicCallbacks(std::ostream& log, const std::string& what, Prepare&& prepare, Describe&& describe,
                       ZMusicController::LocationCallback location, ZMusicController::StoppedCallback stopped,
                       std::initializer_list<int> stoppedIds, unsigned stoppedAt = 0)
{
    for (unsigned at = 0; at <= 20; ++at) {
        ZMusicController& music = prepare(at);
        const int answer = location(music, at);
        log << what << " location " << at << " -> " << answer << describe(music) << "\n";
    }
    if (!stopped)
        return;
    for (int id : stoppedIds) {
        ZMusicController& music = prepare(stoppedAt);
        stopped(music, id);
        log << what << " stopped " << id << describe(music) << "\n";
    }
}

// Scene texts the scene kit writes in place of the database's own while in use: `script` runs
// under python with the kit's folder as its first argument and prints the text table in hex.
// Restore (or the end of the object's life, while the database lives) puts the old texts back.
class SKitTexts {
public:
    SKitTexts() = default;
    SKitTexts(const SKitTexts&) = delete;
    SKitTexts& operator=(const SKitTexts&) = delete;
    ~SKitTexts() { Restore(); }
    // False, with the kit's error as a test failure, when the kit or the table fails.
    bool Use(const char* script)
    {
        const SProcessResult r = RunPython({"-c", script, FixturePath("scenekit")});
        if (r.exitCode != 0) {
            ADD_FAILURE() << r.err;
            return false;
        }
        std::vector<unsigned char> table;
        for (size_t i = 0; i + 1 < r.out.size(); i += 2)
            table.push_back(static_cast<unsigned char>(std::stoi(r.out.substr(i, 2), nullptr, 16)));
        if (!m_Texts.SetTable(table.data(), uint32_t(table.size())))
            return false;
        if (!m_bUsed)
            m_pBefore = g_pEngineData->m_pResources;
        g_pEngineData->m_pResources = &m_Texts;
        m_bUsed = true;
        return true;
    }
    void Restore()
    {
        if (m_bUsed)
            g_pEngineData->m_pResources = m_pBefore;
        m_bUsed = false;
    }

private:
    ResourceCollection m_Texts;
    ResourceCollection* m_pBefore = nullptr;
    bool m_bUsed = false;
};

// The actor world with the game data, every message name resolved and the test geoms' log empty.
class LevelControlMissionTest : public TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        STestGeom::Log().clear();
    }
    unsigned short Msg(const char* name) { return g_pEngineData->RegisterZMsg(name, 0, nullptr, 0); }
    // The actor of a group of that name.
    unsigned long InGroup(const char* group) { return Object(Group(m_pRoot, group), "Body")->GetRef(); }
    // How often the test geom `who` got the message `msg`.
    int Got(const char* who, const char* msg)
    {
        const std::string want = std::string(who) + ":ClassCommand(" + std::to_string(Msg(msg)) + ")";
        int n = 0;
        for (const std::string& line : STestGeom::Log())
            n += line == want;
        return n;
    }
    static void Quiet(ZMusicController& music) { MusicQuiet(music); }
    static int Queued(const ZMusicController& music) { return MusicQueued(music); }
};

}  // namespace kvntest
