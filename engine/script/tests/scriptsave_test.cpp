// Script state in saves: scripts saved in the middle of their work (sleeping, forked, inside an
// alien call, with queued calls and messages) and loaded into the same events run on as if never
// saved; texts and interior pointers come back; the stream agrees with a Python struct reader;
// damaged streams are refused whole with one line each.
#include "engine/foundation/globalcom.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scriptprotomodule.h"
#include "engine/script/scriptsave.h"
#include "engine/script/scriptrecordcheck.h"
#include "engine/script/scriptruntime.h"
#include "engine/script/scriptsection.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace KvProto;

// A frame layout for the save's pointer maps: a text at 32, a pair at 48 whose second word points
// into the frame itself.
float SaveProbeRun(_ScriptState*)
{
    return -1.0f;
}
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aSaveProbeMap[7] = {1, 32, 40, 4, 48, 64, 0};
KVN_SCRIPT_DATA(KVTEST) _FUNCTIONCONTROLLER s_SaveProbe = {&SaveProbeRun, 64, 0, 0, s_aSaveProbeMap};
// A frame holding a transition record in its first 64 bytes (as the runtime's own).
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aSaveTransitionProbeMap[4] = {6, 0, 64, 0};
KVN_SCRIPT_DATA(KVTEST) _FUNCTIONCONTROLLER s_SaveTransitionProbe = {&SaveProbeRun, 64, 0, 0, s_aSaveTransitionProbeMap};

// A callee whose answer its caller reads from the callee buffer after the call: it sleeps once,
// then writes 7 into its first local word.
struct SGivenLocals {
    int32_t m_iResult;
    int32_t m_iPad;
};
float GivenSleepsThenAnswers(_ScriptState* ctx)
{
    KVN_BEGIN(SGivenLocals, 0);
    KVN_SLEEP(0.0f);
    self->m_Locals.m_iResult = 7;
    KVN_RETURN();
    KVN_END();
}
KVN_SCRIPT_DATA(KVTEST) _FUNCTIONCONTROLLER s_GivenCallee = {&GivenSleepsThenAnswers, KvFrameSize<SGivenLocals>(), 0, 0,
                                                            nullptr};

class SStringSink final : public IScriptSaveSink {
public:
    void Put(const void* data, uint32_t size) override { m_Bytes.append(static_cast<const char*>(data), size); }
    std::string m_Bytes;
};

class SStringSource final : public IScriptSaveSource {
public:
    explicit SStringSource(const std::string& bytes) : m_rBytes(bytes) {}
    bool Get(void* data, uint32_t size) override
    {
        if (size > m_rBytes.size() - m_lAt)
            return false;
        std::memcpy(data, m_rBytes.data() + m_lAt, size);
        m_lAt += size;
        return true;
    }
    size_t m_lAt = 0;

private:
    const std::string& m_rBytes;
};

using VS = std::vector<std::string>;

// A script event that plays a program of its own (put in place before each of its runs) and
// notes each run by its name, in the order the scheduler gives the runs.
class SOwnProgramScript : public ZScriptC {
public:
    void SchedUpdate() override
    {
        Runs().push_back(m_Name);
        g_iSteps = 0;
        for (const SStep& step : m_Steps)
            g_aSteps[g_iSteps++] = step;
        ZScriptC::SchedUpdate();
    }
    static VS& Runs()
    {
        static VS s_Runs;
        return s_Runs;
    }

    std::string m_Name;
    std::vector<SStep> m_Steps;
};

class ScriptSave : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
        Reset();
    }
    void TearDown() override
    {
        ClearScripts();
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        GeomTest::TearDown();
    }

    void ClearScripts()
    {
        for (ZScriptC* s : m_apScripts)
            ZEventBase::Delete(s);
        m_apScripts.clear();
    }

    ZScriptC* NewScript(const char* name)
    {
        kvntest::STestGeom* geom = Object(m_pRoot, name);
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts("KVTEST");
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript("kvtest_proto");
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        m_apScripts.push_back(script);
        return script;
    }

    // A script of its own program whose thread the scene's scheduler runs.
    SOwnProgramScript* NewScheduledScript(const char* name, std::vector<SStep> steps)
    {
        kvntest::STestGeom* geom = Object(m_pRoot, name);
        auto* script = ZEventBuffer::m_Instance->NewEvent<SOwnProgramScript>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts("KVTEST");
        script->m_bAttached = true;
        script->m_Name = name;
        script->m_Steps = std::move(steps);
        script->m_pClass = ZScriptC::FindScript("kvtest_proto");
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        // As the scheduler's AddEvent files a script event's thread (this event has no class
        // record to name it "ScriptC").
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        m_pDb->GetEventScheduler()->m_RunLists[0].Insert(script->m_pScheduled);
        script->Init2();
        script->m_eStatus = ZEventBase::eStatusRunning;
        m_apScripts.push_back(script);
        return script;
    }

    static _ScriptState* Root(ZScriptC* script) { return script->m_pInfo ? script->m_pInfo->m_pRoot : nullptr; }

    void Program(std::initializer_list<SStep> steps)
    {
        g_iSteps = 0;
        for (const SStep& s : steps)
            g_aSteps[g_iSteps++] = s;
    }

    static std::vector<ZScheduledEvent*> Threads(ZScriptC* script)
    {
        std::vector<ZScheduledEvent*> out;
        ZScheduledEvent* t = script->m_pScheduled;
        do {
            if (t->m_pThreadState)
                out.push_back(t);
            t = t->GetNextThread();
        } while (t && t != script->m_pScheduled);
        return out;
    }

    // Every thread of every script runs once; the notes and delays it leaves.
    VS Frame()
    {
        VS out;
        for (ZScriptC* s : m_apScripts) {
            if (!s->m_pScheduled)
                continue;
            ZScheduledEvent* first = s->m_pScheduled;
            for (ZScheduledEvent* t : Threads(s)) {
                s->m_pScheduled = t;
                s->SchedUpdate();
                out.push_back("delay " + std::to_string(t->m_tSleep));
            }
            s->m_pScheduled = first;
        }
        // Alien notes carry the geom's REF: named by whose it is, the same in every scene.
        for (int i = 0; i < g_iNotes; ++i) {
            const bool alien = std::strncmp(g_aNotes[i].m_pWhat, "alien", 5) == 0;
            const std::string value = !alien ? std::to_string(g_aNotes[i].m_iValue)
                                      : static_cast<uint32_t>(g_aNotes[i].m_iValue) == m_rTargetGeom ? "target"
                                                                                                   : "other";
            out.push_back(std::string(g_aNotes[i].m_pWhat) + ":" + g_aNotes[i].m_pState + ":" + value);
        }
        g_iNotes = 0;
        return out;
    }

    // Saves (loads) the first `count` scripts, all by default.
    std::string Save(size_t count = SIZE_MAX)
    {
        const size_t n = std::min(count, m_apScripts.size());
        for (size_t i = 0; i < n; ++i)
            m_apScripts[i]->PreSaveGame();
        SStringSink sink;
        for (size_t i = 0; i < n; ++i)
            ScriptSaveWrite(*m_apScripts[i], sink);
        return sink.m_Bytes;
    }

    bool Load(const std::string& bytes, size_t count = SIZE_MAX)
    {
        SStringSource source(bytes);
        if (!ScriptLoadTable(source))
            return false;
        const size_t n = std::min(count, m_apScripts.size());
        for (size_t i = 0; i < n; ++i) {
            if (!ScriptLoadThreads(*m_apScripts[i], source))
                return false;
        }
        ScriptLoadForget();
        return source.m_lAt == bytes.size();
    }

    // The bytes of the statics that a save of the attached module holds.
    static uint32_t StaticsBytes()
    {
        uint32_t sum = 0;
        _SCRIPTCREATOR** creators = ScriptEngine::GetSceneCreators();
        for (_SCRIPTCREATOR** c = creators + 1; *c; ++c) {
            for (auto* row = static_cast<const uint8_t*>((*c)->m_pStatics); row; row += 16) {
                uint32_t word;
                std::memcpy(&word, row, 4);
                if ((word & 0xFF) == 5)
                    break;
                if ((word & 0xFF) == 0)
                    sum += word >> 8;
            }
        }
        return sum;
    }

    // A scene of scripts in the middle of their work: "Target" sleeping; "Guard" forked, inside
    // an alien call on Target, with a queued call; "Busy" new with two queued messages.
    void MakeScene()
    {
        ZScriptC* target = NewScript("Target");
        Program({{kSleep, 1.0f, nullptr, 0}});
        target->SchedUpdate();
        m_rTargetGeom = Root(target)->m_rGeom;
        ZScriptC* guard = NewScript("Guard");
        Program({{kFork, 0, &g_Forked, 0},
                 {kAlien, 0, nullptr, target->m_rEvent},
                 {kSleep, 3.5f, nullptr, 0},
                 {kCall, 0, nullptr, 0},
                 {kSleep, 0.5f, nullptr, 0},
                 {kRepeat, 0, nullptr, 0}});
        guard->SchedUpdate();
        g_eHandler = kHandlerQueue;
        g_fQueuedSleep = 0.25f;
        guard->Command(2050, nullptr);
        ZScriptC* busy = NewScript("Busy");
        int32_t frames[2] = {7, 9};
        busy->Command(2058, &frames[0]);
        busy->Command(2058, &frames[1]);
        g_iNotes = 0;
    }

    std::vector<ZScriptC*> m_apScripts;
    uint32_t m_rTargetGeom = 0;
};

TEST_F(ScriptSave, ScriptsLoadedIntoTheirEventsRunOnAsIfNeverSaved)
{
    // The same scene run 60 frames without a save, then with a save and load before them.
    MakeScene();
    VS unsaved;
    for (int i = 0; i < 60; ++i) {
        VS f = Frame();
        unsaved.insert(unsaved.end(), f.begin(), f.end());
    }
    ClearScripts();
    Reset();

    MakeScene();
    ZScriptC* guard = m_apScripts[1];
    ZScriptC* busy = m_apScripts[2];
    ASSERT_EQ(Threads(guard).size(), 2u);
    ASSERT_NE(Root(guard)->m_pAlien, nullptr);
    ASSERT_NE(Root(guard)->m_pFirstCall, nullptr);
    ASSERT_NE(Root(busy)->m_pFirstMessage, nullptr);
    _ScriptState* oldRoot = Root(guard);
    const std::string bytes = Save();
    ASSERT_TRUE(Load(bytes));
    // Every part came back at a new address.
    ASSERT_NE(Root(guard), nullptr);
    EXPECT_NE(Root(guard), oldRoot);
    EXPECT_EQ(Threads(guard).size(), 2u);
    ASSERT_NE(Root(guard)->m_pAlien, nullptr);
    EXPECT_EQ(Root(guard)->m_pAlien->m_pThread, Root(guard)->m_pThread);
    EXPECT_NE(Root(guard)->m_pFirstCall, nullptr);
    EXPECT_EQ(Root(busy)->m_nFlags >> 12, 2);
    EXPECT_EQ(Root(guard)->m_pThread, guard->m_pScheduled);
    VS loaded;
    for (int i = 0; i < 60; ++i) {
        VS f = Frame();
        loaded.insert(loaded.end(), f.begin(), f.end());
    }
    EXPECT_EQ(loaded, unsaved);
    EXPECT_GT(unsaved.size(), 200u);
}

// An alien call's state keeps the length of the table it was given through a save; a count that
// would reach past the module's data, or over records that are no functions, is refused.
TEST_F(ScriptSave, AnAlienCallKeepsItsTablesLengthAndASaveCannotStretchIt)
{
    for (uint32_t stretched : {0u, 4096u, 1u << 20}) {
        SCOPED_TRACE(stretched);
        ClearScripts();
        Reset();
        MakeScene();
        ZScriptC* target = m_apScripts[0];
        ZScriptC* guard = m_apScripts[1];
        ASSERT_NE(Root(guard)->m_pAlien, nullptr);
        const uint32_t length = ScriptFunctionTableLength(Root(target));
        ASSERT_GT(length, 0u);
        EXPECT_EQ(Root(guard)->m_pAlien->m_ppFunctions, Root(target)->m_ppFunctions);
        EXPECT_EQ(ScriptFunctionTableLength(Root(guard)->m_pAlien), length);
        if (stretched)
            Root(guard)->m_pAlien->m_lFunctionCount = stretched;
        const std::string bytes = Save();
        kvntest::ScriptLogCapture log;
        const bool loaded = Load(bytes);
        ScriptLoadForget();
        EXPECT_EQ(loaded, stretched == 0);
        if (!stretched) {
            ASSERT_NE(Root(guard)->m_pAlien, nullptr);
            EXPECT_EQ(ScriptFunctionTableLength(Root(guard)->m_pAlien), length);
        } else {
            // A table reaching past the module's data is refused by the offset check itself, one
            // that stays inside it by the table's own (which of the two a count meets depends on
            // where the linker put the table in the module).
            ASSERT_EQ(log.m_Lines.size(), 1u);
            const std::string& line = log.m_Lines[0].second;
            EXPECT_TRUE(line.find("an alien call's table") != std::string::npos ||
                        line.find("outside the module's data") != std::string::npos)
                << line;
        }
    }
}

TEST_F(ScriptSave, SleepLeftTextsInteriorPointersAndTheForkFreeDescriptorAsTheReaderSeesThem)
{
    ZScriptC* a = NewScript("A");
    ZScriptC* b = NewScript("B");
    Program({{kFork, 0, &g_Forked, 0}, {kSleep, 3.5f, nullptr, 0}});
    a->SchedUpdate();
    Program({{kSleep, 3.5f, nullptr, 0}});
    b->SchedUpdate();
    ZScheduledEvent* sleeper = b->m_pScheduled;
    ASSERT_EQ(sleeper->m_tSleep, 3584);
    // 2.3 s have passed of the 3.5.
    sleeper->m_lFlags &= ~ZScheduledEvent::kPending;
    sleeper->m_tSleep = m_pSys->m_FrameTime.secs + 1229;
    EXPECT_NEAR(sleeper->GetSleepTimeLeft(), 1.2f, 0.002f);
    // Both run frames' callee buffers hold a probe frame: one shared text, an interior pointer.
    auto* text = static_cast<char*>(ScriptAlloc(6));
    std::memcpy(text, "hello", 6);
    uint8_t* probes[2];
    ZScriptC* scripts[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        auto* run = reinterpret_cast<ScriptFrame*>(Root(scripts[i])->m_pFrame);
        ASSERT_NE(run->m_pCallee, nullptr);
        probes[i] = run->m_pCallee;
        reinterpret_cast<ScriptFrame*>(probes[i])->m_pFunction = &s_SaveProbe;
        std::memcpy(probes[i] + 32, &text, 8);
        uint8_t* inside = probes[i] + 40;
        std::memcpy(probes[i] + 56, &inside, 8);
    }
    for (ZScriptC* s : m_apScripts)
        s->PreSaveGame();
    const uint32_t entries = ScriptSaveEntryCount();
    int texts = 0, interiors = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        texts += ScriptSaveEntryKind(i) == kSaveText;
        interiors += ScriptSaveEntryKind(i) == kSaveInterior;
    }
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(interiors, 2);
    SStringSink sink;
    for (ZScriptC* s : m_apScripts)
        ScriptSaveWrite(*s, sink);
    EXPECT_EQ(ScriptSaveEntryCount(), 0u);  // the pass ended with the last event

    kvntest::TempDir dir;
    ASSERT_TRUE(kvntest::WriteFile(dir / "script.bin", sink.m_Bytes));
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("scriptsave.py"), "walk", dir / "script.bin",
                                                    std::to_string(StaticsBytes()), "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string kind;
    uint32_t rows = 0;
    int forkFree = 0;
    VS readTexts, threads;
    std::string rest;
    while (lines >> kind) {
        if (kind == "entry") {
            uint32_t index, size, k;
            unsigned long long extra;
            std::string word;
            lines >> index >> size >> k >> extra >> word;
            EXPECT_EQ(index, rows++);
            forkFree += k == kSaveFrame && word == "ffffffff";
        } else if (kind == "text") {
            std::string t;
            lines >> t;
            readTexts.push_back(t);
        } else if (kind == "thread") {
            std::string e, root, current, priority, sleep, list, turn, marks;
            lines >> e >> root >> current >> priority >> sleep >> list >> turn >> marks;
            threads.push_back(e + " " + priority + " " + sleep);
        } else if (kind == "rest") {
            lines >> rest;
        }
    }
    EXPECT_EQ(rows, entries);
    EXPECT_EQ(forkFree, 1) << r.out;  // the forked thread's enter still waits behind it
    EXPECT_EQ(readTexts, (VS{"hello"}));
    EXPECT_EQ(threads, (VS{"0 0 3.500", "0 0 0.000", "1 0 1.200"})) << r.out;
    EXPECT_EQ(rest, "0");

    ASSERT_TRUE(Load(sink.m_Bytes));
    EXPECT_NEAR(b->m_pScheduled->GetSleepTimeLeft(), 1.2f, 0.002f);
    uint8_t* loadedText[2];
    for (int i = 0; i < 2; ++i) {
        auto* run = reinterpret_cast<ScriptFrame*>(Root(scripts[i])->m_pFrame);
        uint8_t* probe = run->m_pCallee;
        ASSERT_NE(probe, nullptr);
        EXPECT_NE(probe, probes[i]);
        EXPECT_EQ(reinterpret_cast<ScriptFrame*>(probe)->m_pFunction, &s_SaveProbe);
        std::memcpy(&loadedText[i], probe + 32, 8);
        uint8_t* inside;
        std::memcpy(&inside, probe + 56, 8);
        EXPECT_EQ(inside, probe + 40);
        reinterpret_cast<ScriptFrame*>(probe)->m_pFunction = nullptr;
    }
    EXPECT_EQ(loadedText[0], loadedText[1]);
    EXPECT_STREQ(reinterpret_cast<char*>(loadedText[0]), "hello");
    EXPECT_NE(reinterpret_cast<char*>(loadedText[0]), text);
}

// Damaged streams: each is refused whole with one line, and the events keep what they had.
TEST_F(ScriptSave, DamagedStreamsAreRefusedWholeWithOneLineEach)
{
    ZScriptC* a = NewScript("A");
    Program({{kFork, 0, &g_Forked, 0}, {kSleep, 3.5f, nullptr, 0}});
    a->SchedUpdate();
    auto* run = reinterpret_cast<ScriptFrame*>(Root(a)->m_pFrame);
    reinterpret_cast<ScriptFrame*>(run->m_pCallee)->m_pFunction = &s_SaveProbe;
    uint8_t* inside = run->m_pCallee + 40;
    std::memcpy(run->m_pCallee + 56, &inside, 8);
    const std::string good = Save();
    // The callee frame saved again holding a transition to another state.
    auto* calleeFrame = reinterpret_cast<ScriptFrame*>(run->m_pCallee);
    auto* transition = reinterpret_cast<ScriptTransitionFrame*>(calleeFrame);
    calleeFrame->m_pFunction = &s_SaveTransitionProbe;
    std::memset(run->m_pCallee + 32, 0, 32);
    transition->m_pTarget = &g_Other;
    const std::string withTransition = Save();
    std::memset(run->m_pCallee + 32, 0, 32);
    calleeFrame->m_pFunction = nullptr;
    uint32_t n;
    std::memcpy(&n, good.data(), 4);
    // Where the entries are, and the first of each kind.
    auto row = [&](uint32_t i) { return 4 + 16 * static_cast<size_t>(i); };
    auto firstOf = [&](uint32_t kind) -> uint32_t {
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t k;
            std::memcpy(&k, good.data() + row(i) + 4, 4);
            if (k == kind)
                return i;
        }
        return 0;
    };
    auto put32 = [](std::string& s, size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); };
    auto put64 = [](std::string& s, size_t at, uint64_t v) { std::memcpy(&s[at], &v, 8); };
    // The bytes of a block by its index, in a stream of the good one's table or another.
    auto blockIn = [&](const std::string& bytes, uint32_t index) {
        uint32_t count;
        std::memcpy(&count, bytes.data(), 4);
        size_t at = row(count);
        for (uint32_t i = 1; i < index; ++i) {
            uint32_t size, k;
            std::memcpy(&size, bytes.data() + row(i), 4);
            std::memcpy(&k, bytes.data() + row(i) + 4, 4);
            if (k != kSaveInterior)
                at += size;
        }
        return at;
    };
    auto blockAt = [&](uint32_t index) { return blockIn(good, index); };
    const uint32_t interior = firstOf(kSaveInterior), state = firstOf(kSaveState), frame = firstOf(kSaveFrame);
    ASSERT_NE(interior, 0u);
    ASSERT_NE(state, 0u);
    struct SCase {
        const char* m_pName;
        std::string m_Bytes;
    };
    std::vector<SCase> cases;
    auto addTo = [&](const std::string& base, const char* name, auto change) {
        std::string s = base;
        change(s);
        cases.push_back({name, s});
    };
    auto add = [&](const char* name, auto change) { addTo(good, name, change); };
    add("N huge", [&](std::string& s) { put32(s, 0, 0x7FFFFFFF); });
    add("size past the heap", [&](std::string& s) { put32(s, row(frame), ScriptHeapBytes() + 8); });
    add("index past N", [&](std::string& s) { put64(s, blockAt(state) + 24, n); });
    add("module offset past the section",
        [&](std::string& s) { put64(s, blockAt(state) + 40, 0x80000000u | static_cast<uint32_t>(ScriptEngine::GetScriptSize())); });
    // A record of the module that is no state: the state's own class record is in range and aligned.
    uint64_t classOffset;
    std::memcpy(&classOffset, good.data() + blockAt(state) + 8, 8);
    add("a current state that is no state", [&](std::string& s) { put64(s, blockAt(state) + 40, classOffset); });
    add("a previous state that is no state", [&](std::string& s) { put64(s, blockAt(state) + 48, classOffset); });
    add("a next state that is no state", [&](std::string& s) { put64(s, blockAt(state) + 56, classOffset); });
    add("a state without the state variables its class declares", [&](std::string& s) { put64(s, blockAt(state) + 32, 0); });
    // A class's statics are bytes of the module that the stream itself fills: a descriptor made
    // there, like the run frame's own but for its code, is no function of the module.
    // The stream holds the statics after the blocks, row after row in the classes' order.
    uint8_t* statics = nullptr;
    size_t staticsAt = blockIn(good, n);
    for (_SCRIPTCREATOR** c = ScriptEngine::GetSceneCreators() + 1; *c && !statics; ++c) {
        ScriptForEachStaticRow(*c, [&](uint8_t* data, uint32_t size) {
            if (size >= sizeof(_FUNCTIONCONTROLLER) && (data - ScriptEngine::GetScriptBaseAddress()) % 8 == 0)
                statics = data;
            else
                staticsAt += size;
            return !statics;
        });
    }
    ASSERT_NE(statics, nullptr);
    ASSERT_EQ(std::memcmp(good.data() + staticsAt, statics, sizeof(_FUNCTIONCONTROLLER)), 0);
    // Made to fit the frame's block and its pointer map as the table gives them.
    uint32_t frameBytes;
    uint64_t frameMap;
    std::memcpy(&frameBytes, good.data() + row(frame), 4);
    std::memcpy(&frameMap, good.data() + row(frame) + 8, 8);
    const _FUNCTIONCONTROLLER made = {
        reinterpret_cast<ScriptFunction>(uintptr_t{0x1727df0327606ebu}), static_cast<uint16_t>(frameBytes), 0, 0,
        frameMap ? reinterpret_cast<const uint16_t*>(ScriptEngine::GetScriptBaseAddress() + (frameMap & 0x7FFFFFFFu))
                 : nullptr};
    add("a frame whose function lies in a class's statics", [&](std::string& s) {
        std::memcpy(&s[staticsAt], &made, sizeof made);
        put64(s, blockAt(frame), 0x80000000u | static_cast<uint32_t>(statics - ScriptEngine::GetScriptBaseAddress()));
    });
    // The callee frame is the run frame's callee buffer; its transition's target and the state
    // it left must be states.
    uint32_t runIndex = 0;
    for (uint32_t i = 1; !runIndex; ++i) {
        uint32_t k;
        std::memcpy(&k, withTransition.data() + row(i) + 4, 4);
        runIndex = k == kSaveFrame ? i : 0;
    }
    uint64_t calleeIndex;
    std::memcpy(&calleeIndex, withTransition.data() + blockIn(withTransition, runIndex) + 8, 8);
    ASSERT_NE(calleeIndex, 0u);
    const size_t transitionAt = blockIn(withTransition, static_cast<uint32_t>(calleeIndex));
    addTo(withTransition, "a transition to a record that is no state",
          [&](std::string& s) { put64(s, transitionAt + 48, classOffset); });
    addTo(withTransition, "a transition from a record that is no state",
          [&](std::string& s) { put64(s, transitionAt + 56, classOffset); });
    add("kind 9 offset past its owner", [&](std::string& s) { put32(s, row(interior), 4096); });
    add("kind 10", [&](std::string& s) { put32(s, row(state) + 4, 10); });
    add("cut short", [&](std::string& s) { s.resize(s.size() / 2); });
    add("cut in the threads", [&](std::string& s) { s.resize(s.size() - 3); });
    add("a loop of callers", [&](std::string& s) { put64(s, blockAt(frame) + 16, frame); });
    // The forked state's frame chain starts at the run frame's callee buffer: the run frame's
    // chain and the forked state's would both free it.
    uint32_t forked = 0;
    for (uint32_t i = state + 1; i < n && !forked; ++i) {
        uint32_t k;
        std::memcpy(&k, good.data() + row(i) + 4, 4);
        forked = k == kSaveState ? i : 0;
    }
    ASSERT_NE(forked, 0u);
    uint64_t callee;
    std::memcpy(&callee, good.data() + blockAt(frame) + 8, 8);
    ASSERT_NE(callee, 0u);
    add("a callee buffer at the bottom of another chain", [&](std::string& s) {
        put64(s, blockAt(forked) + 24, callee);
        put64(s, blockAt(static_cast<uint32_t>(callee)) + 16, 0);
    });
    // The first thread's current state is the forked thread's root, outside its own alien chain.
    uint32_t threads;
    std::memcpy(&threads, good.data() + good.size() - 4 - 2 * 24, 4);
    ASSERT_EQ(threads, 2u);
    add("a current state outside its thread's chain",
        [&](std::string& s) { put64(s, s.size() - 2 * 24 + 8, forked); });
    _ScriptState* before = Root(a);
    for (const SCase& c : cases) {
        // The statics hold the made descriptor already, as an earlier load of such a stream
        // leaves them (a load writes its statics after its checks); the last load puts them back.
        std::memcpy(statics, &made, sizeof made);
        kvntest::ScriptLogCapture log;
        EXPECT_FALSE(Load(c.m_Bytes)) << c.m_pName;
        ScriptLoadForget();
        EXPECT_EQ(log.m_Lines.size(), 1u) << c.m_pName;
        if (log.m_Lines.empty())
            continue;
        EXPECT_NE(log.m_Lines[0].second.find("Scripts: the saved game's script state is refused: "), std::string::npos)
            << log.m_Lines[0].second;
        EXPECT_EQ(Root(a), before) << c.m_pName;
    }
    EXPECT_TRUE(Load(withTransition));
    ScriptLoadForget();
    EXPECT_TRUE(Load(good));
}

// A thread record names a place in the scheduler; one it cannot hold is refused with the whole
// stream. A sleep counts against the clock wherever the thread ends up waiting out its time: in
// the sleepers, pending, or filed by its state from no list.
TEST_F(ScriptSave, AThreadPlaceTheSchedulerCannotHoldIsRefused)
{
    NewScheduledScript("A", {{kSleep, 3.5f, nullptr, 0}, {kSleep, -1.0f, nullptr, 0}});
    m_pSys->m_FrameTime.secs += 34;
    m_pDb->GetEventScheduler()->ScheduleEvents();
    const std::string good = Save();
    const size_t word = good.size() - 24 + 16, sleep = good.size() - 24 + 20;
    uint32_t w;
    std::memcpy(&w, good.data() + word, 4);
    ASSERT_EQ(w >> kSaveThreadListShift & kSaveThreadListMask, kSaveThreadListSleepers);
    const uint32_t turn = w & ~((1u << kSaveThreadTurnShift) - 1), priority = w & kSaveThreadPriorityMask;
    ASSERT_LT(priority, 14u);
    auto list = [&](uint32_t l) { return turn | l << kSaveThreadListShift | priority; };
    const int32_t late = 1200000000;  // a clock at which a million seconds' sleep wakes past its range
    struct SCase {
        const char* m_pName;
        uint32_t m_lWord;
        float m_fSleep;
        int32_t m_lClock;
    };
    const SCase cases[] = {
        {"a priority above 15", (w & ~kSaveThreadPriorityMask) | 16, 3.5f, 0},
        {"a list past the sleepers", list(kSaveThreadListSleepers + 1), 3.5f, 0},
        {"a list without a turn", w & ((1u << kSaveThreadTurnShift) - 1), 3.5f, 0},
        {"a run list not its priority's", list(priority + 2), 0.0f, 0},
        {"a next frame's wait with a sleep", list(kSaveThreadListNextFrame), 0.5f, 0},
        {"a sleeper waking past the clock", w, 1.0e6f, late},
        {"a pending sleeper waking past the clock", w | kSaveThreadPending, 1.0e6f, late},
        {"a thread in no list waking past the clock", priority, 1.0e6f, late},
        {"a sleep past a million seconds", w, 2.0e6f, 0},
    };
    const int32_t clock = m_pSys->m_FrameTime.secs;
    for (const SCase& c : cases) {
        std::string bytes = good;
        std::memcpy(&bytes[word], &c.m_lWord, 4);
        std::memcpy(&bytes[sleep], &c.m_fSleep, 4);
        m_pSys->m_FrameTime.secs = c.m_lClock ? c.m_lClock : clock;
        kvntest::ScriptLogCapture log;
        EXPECT_FALSE(Load(bytes)) << c.m_pName;
        ScriptLoadForget();
        ASSERT_EQ(log.m_Lines.size(), 1u) << c.m_pName;
        EXPECT_NE(log.m_Lines[0].second.find("cannot be taken"), std::string::npos) << log.m_Lines[0].second;
    }
    // The same late clock takes a sleep that wakes within its range, in every place.
    for (uint32_t placed : {w, w | kSaveThreadPending, priority}) {
        std::string bytes = good;
        const float within = 100.0f;
        std::memcpy(&bytes[word], &placed, 4);
        std::memcpy(&bytes[sleep], &within, 4);
        m_pSys->m_FrameTime.secs = late;
        EXPECT_TRUE(Load(bytes)) << placed;
    }
    m_pSys->m_FrameTime.secs = clock;
    EXPECT_TRUE(Load(good));
}

// A frame saved with a callee size but no callee buffer (a damaged save) comes back with no
// size, so its body, resumed after the sleep, takes a fresh buffer before its call instead of
// calling through none.
TEST_F(ScriptSave, AFrameRestoredWithASizeButNoCalleeBufferTakesAFreshOneBeforeItsCall)
{
    ZScriptC* a = NewScript("A");
    Program({{kSleep, 0.0f, nullptr, 0}, {kCall, 0, nullptr, 0}, {kSleep, -1.0f, nullptr, 0}});
    a->SchedUpdate();
    auto* frame = reinterpret_cast<ScriptFrame*>(Root(a)->m_pFrame);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_pCaller, nullptr);
    ASSERT_NE(frame->m_pCallee, nullptr);
    ASSERT_NE(frame->m_nLabel & 0x7FFF, 0);
    ScriptFree(frame->m_pCallee);
    frame->m_pCallee = nullptr;
    frame->m_nCalleeSize = 256;
    const std::string bytes = Save();
    ASSERT_TRUE(Load(bytes));
    frame = reinterpret_cast<ScriptFrame*>(Root(a)->m_pFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_pCallee, nullptr);
    EXPECT_EQ(frame->m_nCalleeSize, 0u);
    g_iNotes = 0;
    VS notes;
    for (int i = 0; i < 4; ++i) {
        VS f = Frame();
        notes.insert(notes.end(), f.begin(), f.end());
    }
    EXPECT_NE(std::find_if(notes.begin(), notes.end(), [](const std::string& n) { return n.rfind("called:", 0) == 0; }),
              notes.end())
        << ::testing::PrintToString(notes);
}

// A saved game is outside data: a frame can come back resumed just after a call whose callee and
// buffer the save left out. The step after the call then reads the callee's answer from a fresh,
// zeroed buffer (0) instead of through a missing one; the same save with its callee kept answers 7.
TEST_F(ScriptSave, AFrameRestoredJustAfterACallWithoutItsCalleeBufferReadsAZeroAnswer)
{
    for (const bool dropCallee : {false, true}) {
        ClearScripts();
        Reset();
        g_pGivenCallee = &s_GivenCallee;
        ZScriptC* a = NewScript(dropCallee ? "Dropped" : "Kept");
        Program({{kCallGiven, 0.0f, nullptr, 0}, {kSleep, -1.0f, nullptr, 0}});
        a->SchedUpdate();
        _ScriptState* root = Root(a);
        auto* callee = reinterpret_cast<ScriptFrame*>(root->m_pFrame);
        ASSERT_NE(callee, nullptr);
        ASSERT_EQ(callee->m_pFunction, &s_GivenCallee);
        ScriptFrame* caller = callee->m_pCaller;
        ASSERT_NE(caller, nullptr);
        ASSERT_EQ(caller->m_pCallee, reinterpret_cast<uint8_t*>(callee));
        if (dropCallee) {
            // The caller waits at the step after its call, with neither callee nor buffer.
            root->m_pFrame = reinterpret_cast<uint8_t*>(caller);
            ScriptFree(caller->m_pCallee);
            caller->m_pCallee = nullptr;
            caller->m_nCalleeSize = 0;
        }
        const std::string bytes = Save();
        ASSERT_TRUE(Load(bytes)) << dropCallee;
        g_iNotes = 0;
        VS notes;
        for (int i = 0; i < 3; ++i) {
            VS f = Frame();
            notes.insert(notes.end(), f.begin(), f.end());
        }
        const std::string want = std::string("call-result:Idle:") + (dropCallee ? "0" : "7");
        EXPECT_EQ(std::count(notes.begin(), notes.end(), want), 1) << ::testing::PrintToString(notes);
        EXPECT_NE(std::find(notes.begin(), notes.end(), "idle-done:Idle:0"), notes.end()) << ::testing::PrintToString(notes);
    }
}

// Through the event's own stream: a damaged script state fails the packed stream and marks the
// saved game as failed, so the scene starts fresh.
TEST_F(ScriptSave, TheEventsStreamRefusesADamagedScriptStateAndMarksTheLoadFailed)
{
    ZScriptC* a = NewScript("A");
    Program({{kSleep, 2.0f, nullptr, 0}});
    a->SchedUpdate();
    auto saveStream = [&](bool damage) {
        kvntest::StringOutput sink;
        {
            ZPackedOutput out(sink, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
            a->PreSaveGame();
            a->PostSave(out);
            out.End();
        }
        std::string bytes = sink.data;
        if (damage)
            bytes.resize(bytes.size() - 20);
        return bytes;
    };
    CGlobalCom* oldStore = g_pGlobalCom;
    g_pGlobalCom = &g_GlobalCom;
    CSharedCom* store = &g_GlobalCom;
    store->RemoveVal("bLoadGameFailed", 0);
    for (bool damage : {false, true}) {
        std::string bytes = saveStream(damage);
        kvntest::ScriptLogCapture log;
        ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
        ZPackedInput reader(in, nullptr);
        ASSERT_FALSE(reader.IsFailed());
        a->LoadSaveGame(reader);
        EXPECT_EQ(reader.IsFailed(), damage);
        bool failed = false;
        EXPECT_EQ(store->GetVal("bLoadGameFailed", &failed) && failed, damage);
        // The cut stream's own line, and the script state's.
        size_t ours = 0;
        for (const auto& line : log.m_Lines)
            ours += line.second.find("Scripts: the saved game's script state is refused") != std::string::npos;
        EXPECT_EQ(ours, damage ? 1u : 0u);
        EXPECT_EQ(log.m_Lines.size(), damage ? 2u : 0u);
        a->PostInit();
    }
    EXPECT_NEAR(a->m_pScheduled->GetSleepTimeLeft(), 2.0f, 0.002f);
    store->RemoveVal("bLoadGameFailed", 0);
    g_pGlobalCom = oldStore;
}

// The scheduler's order across a save: threads that wait for the next frame in another order than
// the scene's events (they woke from sleeps of different lengths), one asleep, one stopped and
// one woken by a message while asleep (it waits in the sleep list to be filed anew). A scene made
// afresh, its threads in the events' order, and loaded takes the turns in the order the saving
// run goes on to take them, and saves the same bytes again at once.
TEST_F(ScriptSave, ALoadedSceneTakesItsThreadsTurnsInTheSavingRunsOrder)
{
    ZScheduledUpdate::m_lMaxCyclesToRun = 1000000;
    auto waits = [](float first, int frames) {
        std::vector<SStep> steps{{kSleep, first, nullptr, 0}};
        for (int i = 0; i < frames; ++i)
            steps.push_back({kSleep, -7.0f, nullptr, 0});
        steps.push_back({kRepeat, 0, nullptr, 0});
        return steps;
    };
    // The events in this order: A, B, C, D, E, F.
    auto makeScene = [&] {
        NewScheduledScript("A", waits(0.30f, 14));
        NewScheduledScript("B", waits(0.10f, 14));
        NewScheduledScript("C", waits(0.20f, 14));
        NewScheduledScript("D", waits(0.50f, 14));
        NewScheduledScript("E", {{kSleep, -1.0f, nullptr, 0}});
        NewScheduledScript("F", waits(5.0f, 14));
    };
    auto frames = [&](int n) {
        SOwnProgramScript::Runs().clear();
        for (int i = 0; i < n; ++i) {
            m_pSys->m_FrameTime.secs += 34;
            m_pDb->GetEventScheduler()->ScheduleEvents();
            g_iNotes = 0;
        }
        return SOwnProgramScript::Runs();
    };
    makeScene();
    frames(12);
    // F's handler queues a call on it: the sleeping thread is woken where it stands.
    g_eHandler = kHandlerQueue;
    g_fQueuedSleep = 0.25f;
    m_apScripts[5]->Command(2050, nullptr);
    ASSERT_TRUE(m_apScripts[5]->m_pScheduled->IsPending());
    const int32_t savedAt = m_pSys->m_FrameTime.secs;
    const std::string bytes = Save();
    const VS unsaved = frames(60);
    // Not the events' order: A woke after B, and F, woken where it slept, is filed behind them.
    ASSERT_GE(unsaved.size(), 4u);
    ASSERT_EQ(VS(unsaved.begin(), unsaved.begin() + 4), (VS{"B", "A", "C", "F"}));

    // The places as Python's struct reads them from the stream.
    kvntest::TempDir dir;
    ASSERT_TRUE(kvntest::WriteFile(dir / "script.bin", bytes));
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("scriptsave.py"), "walk", dir / "script.bin",
                                                    std::to_string(StaticsBytes()), "6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    VS places;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("thread ", 0) != 0)
            continue;
        std::istringstream fields(line);
        std::string word, e, root, current, priority, sleep, list, turn, marks;
        fields >> word >> e >> root >> current >> priority >> sleep >> list >> turn >> marks;
        places.push_back(e + " " + list + " " + turn + " " + marks);
    }
    EXPECT_EQ(places, (VS{"0 next 3 s", "1 next 1 s", "2 next 2 s", "3 sleep 1 s", "4 none 0 s", "5 sleep 2 ps"}))
        << r.out;

    // A new scene: a new scheduler, the events' threads filed in the events' order.
    ClearScripts();
    m_pDb->FreeScheduledUpdate();
    m_pSys->m_FrameTime.secs = savedAt;
    makeScene();
    ASSERT_TRUE(Load(bytes));
    EXPECT_TRUE(Save() == bytes) << "saved again at once, the script state differs";
    EXPECT_EQ(frames(60), unsaved);
}

// Two scripts saved while two others, left out of the save, wait in the same list ahead of and
// between them. The turns count the saved threads only, and a load over the running scene, the
// left-out threads standing wherever their run has taken them, puts the saved threads back in
// their order and saves the same bytes again at once. (The left-out threads' places among them
// are not in the save, so the turns they then take beside those threads are not the unsaved ones.)
TEST_F(ScriptSave, ThreadsLeftOutOfASaveCountForNoTurnAndALoadOverRunningScriptsSavesAlike)
{
    ZScheduledUpdate::m_lMaxCyclesToRun = 1000000;
    auto waits = [](float first) {
        std::vector<SStep> steps{{kSleep, first, nullptr, 0}};
        for (int i = 0; i < 14; ++i)
            steps.push_back({kSleep, -7.0f, nullptr, 0});
        steps.push_back({kRepeat, 0, nullptr, 0});
        return steps;
    };
    auto frames = [&](int n) {
        SOwnProgramScript::Runs().clear();
        for (int i = 0; i < n; ++i) {
            m_pSys->m_FrameTime.secs += 34;
            m_pDb->GetEventScheduler()->ScheduleEvents();
            g_iNotes = 0;
        }
        return SOwnProgramScript::Runs();
    };
    // A and B are saved; X and Y are not. The saving frame runs them X, A, Y, B: they stand so in
    // the next frame's list.
    NewScheduledScript("A", waits(0.10f));
    NewScheduledScript("B", waits(0.20f));
    NewScheduledScript("X", waits(0.05f));
    NewScheduledScript("Y", waits(0.15f));
    frames(8);
    {
        const VS order = frames(1);
        ASSERT_EQ(order, (VS{"X", "A", "Y", "B"}));
    }
    const std::string bytes = Save(2);
    frames(30);

    kvntest::TempDir dir;
    ASSERT_TRUE(kvntest::WriteFile(dir / "script.bin", bytes));
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("scriptsave.py"), "walk", dir / "script.bin",
                                                    std::to_string(StaticsBytes()), "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    VS places;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("thread ", 0) != 0)
            continue;
        std::istringstream fields(line);
        std::string word, e, root, current, priority, sleep, list, turn;
        fields >> word >> e >> root >> current >> priority >> sleep >> list >> turn;
        places.push_back(e + " " + list + " " + turn);
    }
    EXPECT_EQ(places, (VS{"0 next 1", "1 next 2"})) << r.out;

    // The load over the scripts as they ran on: X and Y stand where those frames took them.
    ASSERT_TRUE(Load(bytes, 2));
    EXPECT_TRUE(Save(2) == bytes) << "saved again at once, the script state differs";
}

}  // namespace
