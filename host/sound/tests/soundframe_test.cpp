// Command frames of the desktop module, byte for byte against the Python frame writer
// (tests/fixtures/soundframe.py), which completes start records from the sound's inputs.
#include "host/sound/dllsoundsdl.h"

#include "engine/foundation/linkreftab.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/soundgraph.h"
#include "engine/sound/startrecord.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Copies four bytes out with memcpy because a std::string's data need not be aligned for a
// uint32_t. There is no bounds check here: callers make sure that at + 4 lies within the bytes.
uint32_t Word(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// The words of a frame's records: opcode and size of each, up to the end mark.
std::vector<uint32_t> Opcodes(const std::string& frame)
{
    std::vector<uint32_t> out;
    for (size_t at = 0; at + 4 <= frame.size();) {
        // The end mark 0x10000 is a lone word with no size after it, so the walk stops there
        // before reading a size. The same break covers a frame whose last bytes hold an opcode but
        // no room for a size word.
        const uint32_t op = Word(frame, at);
        out.push_back(op);
        if (op == 0x10000 || at + 8 > frame.size())
            break;
        // A record's second word is its length in bytes counted from its opcode, so adding it
        // lands on the next opcode. A start record, for example, moves the walk on by 84.
        at += Word(frame, at + 4);
    }
    return out;
}

// Gives each test a fresh sound module with the kit's sounds installed and a camera under the root
// as listener. Tests place sounds with Play(), move the time with Tick(), build a frame with
// Render() and compare its bytes with Golden().
class SoundFrame : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        g_iListenerMode = 3;
        m_pSound = new ZDllSoundSDL;
        m_pSys->m_pSoundModule = m_pSound;
        m_pSound->Initialize();
        m_pSound->PushScene("frame");
        // Built once per process, on the first test's SetUp; later tests take its bytes and name
        // table from memory without building the kit again.
        static kvntest::SKitBlock s_Kit = kvntest::MakeBlock(m_Dir, {"kit"});
        m_Kit = s_Kit;
        // The module gets a copy of the block, so the bytes kept in m_Kit are not the ones it
        // works on.
        m_pSound->InstallSounds(kvntest::CopyBlock(m_Kit.data), static_cast<unsigned>(m_Kit.data.size()));
        m_pCamera = Object(m_pRoot, "Camera");
        m_pSound->SetCameraListener(*m_pCamera);
        Tick();
    }
    void TearDown() override
    {
        // The scene is popped while the module is still alive, and m_pSys lets go of the pointer
        // before the delete, so DeleteScene() and the base tear-down cannot reach a freed module
        // through it.
        m_pSound->PopScene();
        m_pSys->m_pSoundModule = nullptr;
        delete m_pSound;
        DeleteScene();
        GeomTest::TearDown();
    }
    // Moves the game time on (a new frame may start sounds).
    void Tick(int32_t ticks = 34)
    {
        // Game time runs at 1,024 ticks a second: the default 34 ticks make a frame of about 0.033
        // s, and the frame delta is set to match the step.
        m_iTime += ticks;
        m_pSys->SetTime(m_iTime);
        m_pSys->m_fDeltaFrameTime = float(ticks) / 1024.0f;
    }
    uint32_t At(const char* name) const { return m_Kit.at.at(name); }
    // A positional sound at pos (listener at the origin, facing z), minimum distance 100 and
    // maximum 5,000 units.
    ZSoundObject* Play(const char* name, float x, float y, float z)
    {
        // AddSound2d returns a reference, not a pointer. If it resolves to nothing, the test is
        // marked as failed and null comes back.
        ZSoundObject* sound = m_pSound->SRefToPtr(m_pSound->AddSound2d(static_cast<int>(At(name))));
        EXPECT_NE(sound, nullptr);
        if (!sound)
            return nullptr;
        const float pos[3] = {x, y, z};
        std::memcpy(sound->m_vLocalPos, pos, sizeof pos);
        sound->m_fMinDist = 100.0f;
        sound->m_fMaxDist = 5000.0f;
        return sound;
    }
    // The frame as built: the buffer up to and with the end mark.
    std::string Frame() const
    {
        const char* start = m_pSound->GetCmdFrameBuffer();
        // The cursor rests on the end mark when a frame is finished, so four more bytes take that
        // word in. Building the string with an explicit length keeps the zero bytes inside the
        // records.
        return std::string(start, size_t(m_pSound->m_pCmdCursor - start) + 4);
    }
    std::string Render()
    {
        m_pSound->RenderFrame();
        return Frame();
    }
    // The frames the Python writer makes of a description.
    std::string Golden(const std::string& json)
    {
        // Both files have fixed names in the test's directory and are overwritten by each call, so
        // the result must be taken from the returned string.
        const std::string in = m_Dir / "frame.json";
        const std::string out = m_Dir / "frame.bin";
        FILE* f = std::fopen(in.c_str(), "wb");
        std::fwrite(json.data(), 1, json.size(), f);
        std::fclose(f);
        kvntest::SProcessResult result = kvntest::RunPython({kvntest::FixturePath("soundframe.py"), in, out});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return kvntest::Slurp(out);
    }
    // Describes one start record for the Python writer, with the values Play() gives a sound:
    // distances 100 and 5,000, listener at the origin. The wave goes out in decimal (0x1230 prints
    // as 4656) because JSON has no hex numbers. The extra text is pasted before the closing
    // braces, so it must begin with a comma.
    static std::string Start(uint32_t ref, int mode, float x, float y, float z, const std::string& extra = "")
    {
        std::ostringstream s;
        s << "{\"start\": {\"ref\": " << ref << ", \"mode\": " << mode << ", \"wave\": " << 0x1230
          << ", \"kind\": 0, \"voice\": 127, \"listener\": [0, 0, 0], \"pos\": [" << x << ", " << y << ", " << z
          << "], \"dir\": [0, 0, 1], \"min\": 100, \"max\": 5000" << extra << "}}";
        return s.str();
    }
    // The outer list holds frames, the inner one a frame's records in the order they are expected.
    // Frames({{}}) is thus one frame without records, not an empty list of frames.
    static std::string Frames(const std::vector<std::vector<std::string>>& frames)
    {
        std::string json = "{\"frames\": [";
        for (size_t f = 0; f < frames.size(); ++f) {
            json += f ? ", {\"records\": [" : "{\"records\": [";
            for (size_t r = 0; r < frames[f].size(); ++r)
                json += (r ? ", " : "") + frames[f][r];
            json += "]}";
        }
        return json + "]}";
    }

    kvntest::TempDir m_Dir;
    kvntest::SKitBlock m_Kit;
    ZDllSoundSDL* m_pSound = nullptr;
    kvntest::STestGeom* m_pCamera = nullptr;
    int32_t m_iTime = 1024;
};

TEST_F(SoundFrame, EmptyHoldAndStopFrames)
{
    EXPECT_EQ(Render(), Golden(Frames({{}})));

    // A paused sound is held; a stopped one is stopped with its voice, then has none.
    ZSoundObject* held = Play("sound_frame", 0, 0, 400);
    ZSoundObject* stopped = Play("sound_frame", 0, 0, 800);
    const uint32_t heldRef = held->m_rSelf;
    const uint32_t stoppedRef = stopped->m_rSelf;
    held->m_lFlags |= ZSoundObject::kPaused;
    const float heldLeft = held->m_fTimeLeft;
    // The voice is set by hand so that the stop record has a known number to carry, the 5 in the
    // expected frame.
    stopped->m_cVoice = 5;
    stopped->Stop();
    Tick();
    EXPECT_EQ(Render(), Golden(Frames({{"{\"hold\": " + std::to_string(heldRef) + "}",
                                        "{\"stop\": [" + std::to_string(stoppedRef) + ", 5]}"}})));
    // The voice byte falls back to 255, which the next stop record shows as -1.
    EXPECT_EQ(stopped->m_cVoice, 255);
    // Stopped again while its stop is pending: the record carries voice -1.
    stopped->m_lFlags |= ZSoundObject::kPlaying;
    stopped->Stop();
    held->m_lFlags |= ZSoundObject::kMixLevel;   // the music's level goes with every frame
    held->m_cMixLevel = 100;
    Tick();
    EXPECT_EQ(Render(), Golden(Frames({{"{\"hold\": " + std::to_string(heldRef) + "}",
                                        "{\"level\": [" + std::to_string(heldRef) + ", 100]}",
                                        "{\"stop\": [" + std::to_string(stoppedRef) + ", -1]}"}})));
    // A paused sound does not age.
    EXPECT_EQ(held->m_fTimeLeft, heldLeft);
}

TEST_F(SoundFrame, StartsThenUpdatesWithDirectionAndPitch)
{
    ZSoundObject* ahead = Play("sound_frame", 0, 0, 400);
    ZSoundObject* side = Play("sound_frame", 400, 0, 0);
    ZSoundObject* low = Play("sound_frame", 0, 0, 800);
    ZSoundObject* high = Play("sound_frame", 0, 0, 1600);
    low->m_iPitch = -1200;
    high->m_iPitch = 1200;
    // Listed in the order the records are expected in, not the order the sounds were added, so
    // that refs[n] belongs to the n-th start record.
    const uint32_t refs[4] = {side->m_rSelf, ahead->m_rSelf, low->m_rSelf, high->m_rSelf};
    Tick();
    const std::string frame = Render();
    // The side source sorts first: same distance as the one ahead, added later.
    const std::string golden = Golden(Frames({{Start(refs[0], 1, 400, 0, 0), Start(refs[1], 1, 0, 0, 400),
                                               Start(refs[2], 1, 0, 0, 800, ", \"pitch\": -1200"),
                                               Start(refs[3], 1, 0, 0, 1600, ", \"pitch\": 1200")}}));
    EXPECT_EQ(frame, golden);
    // The reads below use fixed offsets, so the size is checked first. Start records are 84 bytes
    // each: record n begins at n * 84, with its direction in degrees at byte 80 and its pitch at
    // byte 44.
    ASSERT_GE(frame.size(), 4 * 84u);
    EXPECT_EQ(Word(frame, 80), 90u);          // on the x axis
    EXPECT_EQ(Word(frame, 84 + 80), 0u);      // straight ahead
    // Pitch is in hundredths of a semitone, 1,200 to the octave. From -1200 to 1200 is two
    // octaves, hence the factor of four between 2048 and 8192.
    EXPECT_EQ(Word(frame, 2 * 84 + 44), 2048u);
    EXPECT_EQ(Word(frame, 3 * 84 + 44), 8192u);
    EXPECT_EQ(ahead->m_lState, ZSoundObject::eStatePlaying);
    EXPECT_EQ(ahead->m_cVoice, 127);

    // The next frame updates (start mode 0); a second build at the same game time starts nothing.
    Tick();
    EXPECT_EQ(Word(Render(), 12), 0u);
    // There is no Tick() before this build, so the game time stands still. The stop (opcode 4)
    // still goes out, while no start record (opcode 1) appears for the sounds that go on.
    high->Stop();
    m_pSound->RenderFrame();
    EXPECT_EQ(Opcodes(Frame()), (std::vector<uint32_t>{4, 0x46, 0x10000}));
}

TEST_F(SoundFrame, FiftySourcesGiveFortyNineStarts)
{
    std::vector<std::string> records;
    for (int i = 0; i < 50; ++i) {
        ZSoundObject* sound = Play("sound_frame", 0, 0, 200.0f + 10.0f * float(i));
        // The distances run from 200 to 690 in steps of 10 and nearer sounds come first, so the
        // one left out is the last, at 690. The expected records can therefore be collected in the
        // order the sounds are added.
        if (i < 49)
            records.push_back(Start(sound->m_rSelf, 1, 0, 0, 200.0f + 10.0f * float(i)));
    }
    Tick();
    EXPECT_EQ(Render(), Golden(Frames({records})));
}

TEST_F(SoundFrame, GroupStartsTogetherAndFillPatternIsDropped)
{
    ZSoundObject* a = Play("sound_frame", 0, 0, 400);
    ZSoundObject* b = Play("sound_frame", 0, 0, 200);
    // Placed between the two others in distance, so it would show up between their starts if it
    // were not dropped; the expected frame has no record for it.
    Play("sound_fill", 0, 0, 300);
    REFTAB32 group;
    group.Add(a->m_rSelf);
    group.Add(b->m_rSelf);
    // The group is made before the first frame is built, so both members are still without a voice
    // and their starts fall between the group record and its end.
    m_pSound->GroupSources(group);
    Tick();
    const std::string ra = std::to_string(a->m_rSelf);
    const std::string rb = std::to_string(b->m_rSelf);
    // Members by priority (the nearer first), with their voices before the start gave one.
    EXPECT_EQ(Render(), Golden(Frames({{"{\"group\": [[" + rb + ", -1], [" + ra + ", -1]]}",
                                        Start(b->m_rSelf, 1, 0, 0, 200), Start(a->m_rSelf, 1, 0, 0, 400),
                                        "{\"group_end\": 1}"}})));
}

TEST_F(SoundFrame, ClosedExitsOccludeAPositionalSourceFully)
{
    // A graph of two rooms joined by two exits; path 1 passes both.
    auto* graph = new ZSoundGraph;
    m_pSound->m_pSoundGraph = graph;
    graph->m_lExitCount = 2;
    graph->m_pExits = new SExit[2]{};
    graph->m_pExits[0].m_fOpen = 0.0f;
    graph->m_pExits[1].m_fOpen = 0.0f;
    graph->m_iPathCount = 2;
    // The path's slot is reset before its steps are added. Index 1 is used, which is why the path
    // count is 2, and the start record below refers to the path by that index.
    graph->m_aPaths[1] = SPath{};
    graph->m_aPaths[1].AddStep(0, 0, ZSoundGraph::eStepExit, 0.0f);
    graph->m_aPaths[1].AddStep(0, 1, ZSoundGraph::eStepExit, 0.0f);
    EXPECT_EQ(graph->GetPathOcclusion(1), 16383);
    graph->m_pExits[1].m_fOpen = 0.5f;
    // One exit shut and one half open give 75 percent, the mean of 100 and 50. On the scale where
    // 16383 is full, 75 * 163.83 is 12287.25, cut to 12287.
    EXPECT_EQ(graph->GetPathOcclusion(1), int(75.0f * 163.83f));
    // Shut again, so that the record built below meets the fully occluded path.
    graph->m_pExits[1].m_fOpen = 0.0f;

    ZSoundObject* sound = Play("sound_frame", 0, 0, 50);
    // AddSourceCommand is called directly here, with no RenderFrame() before it, so the test fills
    // in the world position itself.
    sound->m_vWorldPos[2] = 50.0f;
    // Zeroed as a whole, because the record is later compared byte by byte and fields the test
    // does not set must have a known value.
    SStartSoundBase record{};
    record.m_lRef = sound->m_rSelf;
    record.m_lStartMode = 1;
    record.m_iPath = 1;
    record.m_lWaveId = 0x1230;
    record.m_lVoice = 127;
    record.m_iPriority = 1010;
    m_pSound->AddSourceCommand(sound, &record);
    const std::string golden = Golden(Frames({{Start(sound->m_rSelf, 1, 0, 0, 50, ", \"path\": 1, \"exits\": [0, 0]")}}));
    std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
    // The writer computes the priority itself; the record here carries the test's.
    ASSERT_GE(golden.size(), 84u);
    // The first 84 bytes are the start record alone, without the end mark. Bytes 24 to 27 hold the
    // priority and are replaced by the test's 1010.
    std::string expected = golden.substr(0, 84);
    std::memcpy(expected.data() + 24, &record.m_iPriority, 4);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(record.m_iVolume, 0);
    EXPECT_EQ(record.m_iDryVolume, 16383);
}

TEST_F(SoundFrame, RepeatModeThreePlaysThreeTimesThenEnds)
{
    ZSoundObject* sequence = m_pSound->SRefToPtr(m_pSound->AddSound2d(static_cast<int>(At("sequence_repeat3"))));
    ASSERT_NE(sequence, nullptr);
    // The reference is kept because the sequence is deleted during the loop: afterwards the
    // pointer may no longer be used, while the reference can still be looked up and gives null.
    const uint32_t ref = sequence->m_rSelf;
    int starts = 0;
    std::string first;
    // 60 frames of 102 ticks are 6,120 ticks, just under six seconds, time enough for the three
    // rounds and for a fourth to show up if the repeat did not end.
    for (int frame = 0; frame < 60; ++frame) {
        Tick(102);
        const std::string bytes = Render();
        for (size_t at = 0; at + 8 <= bytes.size() && Word(bytes, at) != 0x10000; at += Word(bytes, at + 4)) {
            // Opcode 1 is also used for updates of a playing sound, with start mode 0. The low bit
            // of the word at byte 12 is what marks a real start, so updates are not counted.
            if (Word(bytes, at) == 1 && (Word(bytes, at + 12) & 1)) {
                ++starts;
                if (first.empty())
                    first = bytes;
            }
        }
    }
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(m_pSound->SRefToPtr(ref), nullptr);   // a one-shot sequence is gone once it ended
    ASSERT_FALSE(first.empty());
    // The sequence is not heard itself but starts another sound, whose reference the test learns
    // from byte 32 of the start record.
    const uint32_t slave = Word(first, 32);
    EXPECT_EQ(first, Golden(Frames({{"{\"start\": {\"ref\": " + std::to_string(slave) +
                                     ", \"mode\": 1, \"wave\": 9328, \"kind\": 0, \"listener\": [0, 0, 0], "
                                     "\"pos\": [0, 0, 0], \"dir\": [0, 0, 1], \"min\": 1000, \"max\": 512006.5}}"}})));
}

TEST_F(SoundFrame, BackwardsSequenceFiresMirroredEntryAfterHalfASecond)
{
    ZSoundObject* sequence = m_pSound->SRefToPtr(m_pSound->AddSound2d(static_cast<int>(At("sequence_back"))));
    ASSERT_NE(sequence, nullptr);
    sequence->m_lFlags |= ZSoundObject::kBackwards;
    sequence->m_fPlayPos = 2.0f;
    // Despite the field's name, the value is in game ticks: the test adds 511 and 512 to it, and
    // 512 of 1,024 ticks are the half second.
    const int32_t begin = sequence->m_tStart.secs;
    auto started = [&]() {
        const std::string bytes = Render();
        return Opcodes(bytes).front() == 1;
    };
    // One tick short of half a second must give no start and the next tick must give one, which
    // pins the moment exactly. The time is set directly, so the frame delta stays as the fixture's
    // first Tick() left it.
    m_iTime = begin + 511;
    m_pSys->SetTime(m_iTime);
    EXPECT_FALSE(started());
    m_iTime = begin + 512;
    m_pSys->SetTime(m_iTime);
    EXPECT_TRUE(started());
    // Reads the frame that started() has just built; rendering again would replace it with a new
    // one.
    const std::string bytes = Frame();
    EXPECT_EQ(bytes, Golden(Frames({{"{\"start\": {\"ref\": " + std::to_string(Word(bytes, 32)) +
                                     ", \"mode\": 1, \"wave\": 4656, \"kind\": 0, \"listener\": [0, 0, 0], "
                                     "\"pos\": [0, 0, 0], \"dir\": [0, 0, 1], \"min\": 1000, \"max\": 512006.5}}"}})));
}

TEST_F(SoundFrame, ASequencePlayingItselfStopsAtAFixedDepth)
{
    const uint32_t ref = m_pSound->AddSound2d(static_cast<int>(At("sequence_self")));
    ASSERT_NE(m_pSound->SRefToPtr(ref), nullptr);
    Tick();
    // A single build opens the whole nest. Without the depth limit it would not end, since each
    // slave would start the same sequence again.
    Render();
    // The sequence and one slave per level, eight levels deep, each itself a sequence.
    EXPECT_EQ(m_pSound->m_Sources.Count(), 1 + 9);
}

TEST_F(SoundFrame, FiveHundredElevenStopsStayInsideTheBuffer)
{
    std::vector<uint32_t> refs;
    for (int i = 0; i < ZSoundObjectManager::kMaxAlive; ++i) {
        ZSoundObject* sound = Play("sound_frame", 0, 0, 200.0f + float(i));
        ASSERT_NE(sound, nullptr);
        refs.push_back(sound->m_rSelf);
    }
    Tick();
    std::string bytes = Render();
    EXPECT_LE(bytes.size(), size_t(ZDllSound::kCmdBufferSize));
    // Every sound ends at once while each also sends its level: the levels and 511 stops do
    // not fit one frame, so the stops that do not fit go out with the next.
    for (uint32_t ref : refs) {
        // Sets up the largest load by hand: the flag adds a level record, the finished state calls
        // for a stop, and the voice gives that stop a number to carry.
        ZSoundObject* sound = m_pSound->SRefToPtr(ref);
        sound->m_lFlags |= ZSoundObject::kMixLevel;
        sound->m_cVoice = 3;
        sound->m_lState = ZSoundObject::eStateFinished;
    }
    std::vector<uint32_t> stopped;
    for (int frame = 0; frame < 2; ++frame) {
        Tick();
        bytes = Render();
        ASSERT_LE(bytes.size(), size_t(ZDllSound::kCmdBufferSize));
        size_t at = 0;
        int stops = 0;
        // The offset is declared outside the loop because the checks after it need to know where
        // the walk ended: on the end mark, with that word closing the frame exactly.
        for (; at + 8 <= bytes.size() && Word(bytes, at) != 0x10000; at += Word(bytes, at + 4)) {
            if (Word(bytes, at) == 4) {
                stopped.push_back(Word(bytes, at + 8));
                ++stops;
            }
        }
        EXPECT_EQ(Word(bytes, at), 0x10000u);
        EXPECT_EQ(at + 4, bytes.size());
        // Fewer than 511 stops here proves that the first frame really ran out of room, so the
        // second frame's part of the test is not empty.
        if (frame == 0)
            EXPECT_LT(stops, 511);
    }
    // A sound may be stopped in both frames; sorting and removing repeats leaves distinct
    // references, which must number as many as the sounds played.
    std::sort(stopped.begin(), stopped.end());
    stopped.erase(std::unique(stopped.begin(), stopped.end()), stopped.end());
    EXPECT_EQ(stopped.size(), refs.size());
}

TEST_F(SoundFrame, LogDumpsTheListenerAndEverySource)
{
    // With the camera at z -200 and the sound at (300, 0, 200), the offsets are 300 and 400, which
    // gives the round dist=500 in the log line.
    const float at[3] = {0, 0, -200};
    m_pCamera->m_pBaseGeom->SetPos(at);
    ZSoundObject* sound = Play("sound_frame", 300, 0, 200);
    Render();
    ASSERT_TRUE(sound->m_lFlags & ZSoundObject::kInSources);
    // Set after Render(), so that the frame build cannot change the values before they are logged.
    // The volume prints as a percentage (0.5 as 50.0), and the wave and the con value print in
    // hex.
    sound->m_fVolume = 0.5f;
    sound->m_fTimeLeft = 1.25f;
    sound->m_lCanPlayIn = 0x2a;
    sound->m_iSourceValue = 10;
    sound->m_lState = ZSoundObject::eStateHeld;
    // Capturing begins after the frame is built, so the two lines compared come from LogSources()
    // alone.
    hosttest::LogCapture log;
    m_pSound->LogSources();
    char listener[160];
    SDL_snprintf(listener, sizeof listener, "sound: listener room=%p root=%p pos=0,0,-200",
                 static_cast<void*>(m_pRoot), static_cast<void*>(m_pRoot));
    char source[200];
    SDL_snprintf(source, sizeof source,
                 "sound: src ref=%x state=7 wave=001230 type=10 vol=50.0 len=1.25 con=2a dist=500 "
                 "pos=300,0,200 max=5000 min=100",
                 sound->m_rSelf);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{listener, source}));
}

TEST_F(SoundFrame, LogTruncatesTheMaximumDistanceWithinInt)
{
    // The maximum distance is scaled from the scene's record: any float prints as an int.
    ZSoundObject* sound = Play("sound_frame", 300, 0, 200);
    Render();
    ASSERT_TRUE(sound->m_lFlags & ZSoundObject::kInSources);
    // Converting a float outside int's range, or NaN, is undefined in C++, so the expected text
    // asks for limits: too large gives the nearest int bound and NaN gives 0. Within range the
    // fraction is dropped towards zero, -7.5 to -7. The spaces around each text keep a longer
    // number from matching.
    const struct {
        float max;
        const char* text;
    } cases[] = {{5000.9f, " max=5000 "},          {-7.5f, " max=-7 "},
                 {1e20f, " max=2147483647 "},      {-1e20f, " max=-2147483648 "},
                 {INFINITY, " max=2147483647 "},   {NAN, " max=0 "}};
    for (const auto& c : cases) {
        sound->m_fMaxDist = c.max;
        hosttest::LogCapture log;
        m_pSound->LogSources();
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_NE(log.lines()[1].find(c.text), std::string::npos) << log.lines()[1];
    }
}

}  // namespace
