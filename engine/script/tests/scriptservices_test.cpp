// The runtime services on a test scene: priorities, finding another object's script by class
// name, alien states and tables, the traced hash of sent payloads and their conversion.
#include "engine/scene/scheduledevent.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "tests/support/testsupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A script event that keeps the engine payloads its commands bring and answers into them.
class SServiceScript : public ZScriptC {
public:
    // Copies the 40 bytes before writing the answer, so m_Payload holds what the sender delivered
    // and not the reply. The size is fixed: a non-null payload has to be at least 40 bytes long in
    // the engine layout.
    int Command(unsigned short id, void* data) override
    {
        m_aIds.push_back(id);
        if (data) {
            m_Payload.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + 40);
            // The value fits in 32 bits, so it survives being narrowed to a script REF. Offset 16
            // is the second REF of the engine layout, which a script sees at offset 8.
            uint64_t answer = 0x1234;
            std::memcpy(static_cast<uint8_t*>(data) + 16, &answer, sizeof answer);
        }
        return 0;
    }
    std::vector<unsigned short> m_aIds;
    std::vector<uint8_t> m_Payload;
};

struct SServiceTrace {
    std::string m_Name;
    uint64_t m_lFirst;
    uint64_t m_lSecond;
};
// Filled through a plain function pointer that carries no context, hence a global. A test that
// counts traces has to clear it first.
std::vector<SServiceTrace> s_ServiceTraces;

void KeepServiceTrace(const char* name, uint64_t first, uint64_t second)
{
    s_ServiceTraces.push_back({name, first, second});
}

// Wires by hand the chain the services walk: geom, script event, thread, thread info, root state,
// and from there the class and the current controller with its function table. A test breaks one
// link at a time to see the service answer null or 0.
class ScriptServices : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        m_pGuard = Object(m_pRoot, "Guard");
        m_pScript = ZEventBuffer::m_Instance->NewEvent<SServiceScript>();
        m_pGuard->AttachEvent(*m_pScript);
        m_Thread.m_pThreadState = &m_Info;
        m_Root.m_pClass = &KvTest::g_Derived;
        m_Root.m_pThread = &m_Thread;
        m_Root.m_ppFunctions = m_apFunctions;
        m_Current.m_ppFunctions = m_apFunctions;
        // Has to match the length of m_apFunctions, because the table lookup takes its bound from
        // this count.
        m_Current.m_lFunctionCount = 3;
        m_Root.m_pCurrent = &m_Current;
        m_Info.m_pRoot = m_Info.m_pCurrent = &m_Root;
        m_pScript->m_pScheduled = &m_Thread;
    }
    void TearDown() override
    {
        // The thread is a member of the fixture, so the event lets go of it before the base class
        // takes the scene down.
        m_pScript->m_pScheduled = nullptr;
        g_pScriptServiceCheckHook = nullptr;
        ScriptEngine::DestroyScriptMessages();
        GeomTest::TearDown();
    }

    kvntest::STestGeom* m_pGuard = nullptr;
    SServiceScript* m_pScript = nullptr;
    ZScheduledScript m_Thread{0};
    ScriptThreadInfo m_Info{};
    _ScriptState m_Root{};
    _STATECONTROLLER m_Current{};
    _FUNCTIONCONTROLLER m_aDescriptors[3]{};
    _FUNCTIONCONTROLLER* m_apFunctions[3] = {&m_aDescriptors[0], &m_aDescriptors[1], &m_aDescriptors[2]};
};

TEST_F(ScriptServices, PrioritiesAreCappedAt15)
{
    EXPECT_EQ(ScriptSF::SetPriority(&m_Root, 4), 0u);
    EXPECT_EQ(ScriptSF::GetPriority(&m_Root), 4u);
    // SetPriority returns the priority it replaces, here the 4 set above, while the 20 asked for
    // is stored as 15.
    EXPECT_EQ(ScriptSF::SetPriority(&m_Root, 20), 4u);
    EXPECT_EQ(ScriptSF::GetPriority(&m_Root), 15u);
    EXPECT_EQ(ScriptSF::SetPriority(nullptr, 3), 0u);
    EXPECT_EQ(ScriptSF::GetPriority(nullptr), 0u);
    // A state without a thread has nowhere to keep a priority and reads as 0, just as a null state
    // does.
    _ScriptState threadless{};
    EXPECT_EQ(ScriptSF::GetPriority(&threadless), 0u);

    ScriptSF::TerminateThread(&m_Root);
    EXPECT_EQ(m_Root.m_nFlags & 0x80, 0x80);
    ScriptSF::StopThread(&m_Root);
    // Stopping is a special value in the sleep field rather than a flag, so resuming is simply a
    // sleep of 0.
    EXPECT_EQ(m_Thread.m_tSleep, ZScheduledEvent::kStopped);
    ScriptSF::ResumeThread(&m_Root);
    EXPECT_EQ(m_Thread.m_tSleep, 0);
    // Sleep acts only on the thread a message is being delivered to.
    ScriptSF::Sleep(2.0f);
    EXPECT_EQ(m_Thread.m_tSleep, 0);
    g_pScriptDeliveringThread = &m_Thread;
    ScriptSF::Sleep(2.0f);
    g_pScriptDeliveringThread = nullptr;
    // Sleep is kept in ticks of 1/1024 second: 2.0 * 1024 = 2048.
    EXPECT_EQ(m_Thread.m_tSleep, 2048);
}

TEST_F(ScriptServices, ScriptsAreFoundByClassNamePrefixUpTheClassChain)
{
    const uint32_t geom = static_cast<uint32_t>(m_pGuard->GetRef());
    const uint32_t event = m_pScript->m_rEvent;
    // A failed lookup returns 0, so an event with ref 0 would make the found and not found cases
    // below look alike.
    ASSERT_NE(event, 0u);
    struct SCase {
        const char* m_pName;
        bool m_bFound;
    };
    // The class name has to be a prefix of the name asked for, not the reverse:
    // "Kvtest_DerivedGuard" is found through the derived class, while "Kvtest_Bas" is too short
    // for any class. Case is ignored, and a dot matches an underscore. "Kvtest_Base" is reached
    // through the parent of the state's class.
    const SCase cases[] = {
        {"Kvtest_Derived", true},        {"KVTEST_DERIVED", true},    {"kvtest.derived", true},
        {"Kvtest_Base", true},           {"Kvtest_DerivedGuard", true}, {"Kvtest_Derivee", false},
        {"Kvtest_Bas", false},           {"Kvtest", false},            {"", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ScriptSF::FindScriptStateByRef(geom, c.m_pName), c.m_bFound ? event : 0u) << c.m_pName;
    EXPECT_EQ(ScriptSF::FindScriptStateByRef(0, "Kvtest_Base"), 0u);
    m_pScript->m_pScheduled = nullptr;
    EXPECT_EQ(ScriptSF::FindScriptStateByRef(geom, "Kvtest_Base"), 0u) << "no thread";
    m_pScript->m_pScheduled = &m_Thread;

    // The alien services take the ref of the script event, as FindScriptStateByRef returns it; the
    // geom's own ref gives null.
    EXPECT_EQ(ScriptSF::GetAlienScriptState(event), &m_Root);
    EXPECT_EQ(ScriptSF::GetAlienScriptState(geom), nullptr);
    // The offset counts 4 bytes an entry, whatever the size of a host pointer: 8 / 4 = entry 2.
    EXPECT_EQ(ScriptSF::GetAlienVirtualTableEntry(event, 8), &m_aDescriptors[2]);
    EXPECT_EQ(ScriptSF::GetAlienVirtualTableEntry(event, -4), nullptr);
    // The table records three entries: the fourth and anything past are null, not read.
    EXPECT_EQ(ScriptSF::GetAlienVirtualTableEntry(event, 12), nullptr);
    EXPECT_EQ(ScriptSF::GetAlienVirtualTableEntry(event, 4000), nullptr);
    // Without a current controller there is no function count to check against, so even entry 0 is
    // refused.
    m_Root.m_pCurrent = nullptr;
    EXPECT_EQ(ScriptSF::GetAlienVirtualTableEntry(event, 0), nullptr) << "a table no controller owns";
    m_Root.m_pCurrent = &m_Current;
    EXPECT_EQ(ScriptSF::GetAlienVirtualTableEntry(0, 0), nullptr);
}

TEST_F(ScriptServices, SentPayloadsAreHashedConvertedAndCopiedBack)
{
    g_pScriptServiceCheckHook = &KeepServiceTrace;
    s_ServiceTraces.clear();
    const uint32_t geom = static_cast<uint32_t>(m_pGuard->GetRef());
    // "audioevent" (2052): a word, two REFs and three floats; 24 bytes for scripts.
    uint8_t payload[24];
    // Gives the bytes 3, 10, 17 up to 164, all different and none of them zero, so a field that is
    // moved or dropped in the conversion shows up.
    for (int i = 0; i < 24; ++i)
        payload[i] = static_cast<uint8_t>(i * 7 + 3);
    ScriptSF::SendCommand(geom, 2052, payload, 0);
    ScriptSF::SendCommand(geom, 2052, nullptr, 0);
    ASSERT_EQ(s_ServiceTraces.size(), 2u);
    EXPECT_EQ(s_ServiceTraces[0].m_Name, "SendCommand");
    // The first traced value packs the low 16 bits of the ref above the command id. A ref of
    // 0x00120034 with command 2052 (0x0804) would give 0x00340804.
    EXPECT_EQ(s_ServiceTraces[0].m_lFirst, ((geom << 16) | 2052u) & 0xFFFFFFFFu);
    // Zero, and not the start value 0x811c9dc5 that hashing an empty run of bytes would give.
    EXPECT_EQ(s_ServiceTraces[1].m_lSecond, 0u) << "a null payload hashes to 0";
    std::string hex;
    for (uint8_t b : payload) {
        char text[3];
        std::snprintf(text, sizeof text, "%02x", b);
        hex += text;
    }
    // Works out the 32-bit FNV-1a hash of the 24 script bytes outside the engine, so the expected
    // value does not come from the code under test. It covers the script layout, before any
    // conversion.
    const char* fnv = "import sys\nh = 0x811c9dc5\nfor b in bytes.fromhex(sys.argv[1]):\n"
                      "    h = ((h ^ b) * 16777619) & 0xffffffff\nprint(h)\n";
    kvntest::SProcessResult r = kvntest::RunPython({"-c", fnv, hex});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(s_ServiceTraces[0].m_lSecond, std::stoull(r.out));

    // Script events get the engine layout; what they write comes back in the script layout.
    ScriptSF::SendScriptCommand(geom, 2052, payload, 0);
    // Exactly one id: the two SendCommand calls above did not reach the script event, only
    // SendScriptCommand did.
    ASSERT_EQ(m_pScript->m_aIds, (std::vector<unsigned short>{2052}));
    // The engine layout has the word at 0, the REFs widened to 8 bytes at 8 and 16, and the floats
    // at 24 to 35, padded to 40.
    ASSERT_EQ(m_pScript->m_Payload.size(), 40u);
    uint64_t ref;
    std::memcpy(&ref, m_pScript->m_Payload.data() + 8, sizeof ref);
    uint32_t scriptRef;
    std::memcpy(&scriptRef, payload + 4, sizeof scriptRef);
    // The comparison covers all 64 bits, so the upper half of the widened REF has to be zero.
    EXPECT_EQ(ref, scriptRef);
    EXPECT_EQ(std::memcmp(m_pScript->m_Payload.data() + 24, payload + 12, 12), 0);
    std::memcpy(&scriptRef, payload + 8, sizeof scriptRef);
    // The caller's own buffer has changed: the answer written at engine offset 16 came back to
    // script offset 8.
    EXPECT_EQ(scriptRef, 0x1234u);
    ScriptSF::SendScriptCommand(0, 2052, payload, 0);
    EXPECT_EQ(m_pScript->m_aIds.size(), 1u);
}

// A function that runs three times, then finishes its frame.
int s_iNoBreakRuns = 0;
float RunThrice(_ScriptState* state)
{
    // The first pointer of the frame names the function to run. Clearing it is how a function
    // finishes, and it ends the loop in RunNoBreak.
    if (++s_iNoBreakRuns == 3)
        std::memset(state->m_pFrame, 0, sizeof(void*));
    return 5.0f;  // a sleep the service ignores
}

TEST_F(ScriptServices, SmallServices)
{
    // The run's budget is 5000 cycles; the test clock moves 100 a read.
    m_pSys->m_lCycles = 0;
    g_lScriptRunStart = 0;
    EXPECT_FALSE(ScriptSF::CheckTimeout());
    m_pSys->m_lCycles = 4850;
    EXPECT_FALSE(ScriptSF::CheckTimeout());  // read as 4950: within the budget
    EXPECT_TRUE(ScriptSF::CheckTimeout());   // 5050: past it

    _FUNCTIONCONTROLLER thrice{&RunThrice, 32, 0, 0, nullptr};
    alignas(8) uint8_t frame[32] = {};
    _FUNCTIONCONTROLLER* descriptor = &thrice;
    // Puts the descriptor's address, not the descriptor, into the frame's first slot, where
    // RunNoBreak looks for the function.
    std::memcpy(frame, &descriptor, sizeof descriptor);
    m_Root.m_pFrame = frame;
    ScriptSF::RunNoBreak(&m_Root);
    EXPECT_EQ(s_iNoBreakRuns, 3);
    ScriptSF::RunNoBreak(&m_Root);  // no function any more
    ScriptSF::RunNoBreak(nullptr);
    EXPECT_EQ(s_iNoBreakRuns, 3);

    int controller = 0;
    ScriptSF::SetForkStateController(&controller);
    EXPECT_EQ(ScriptSF::GetForkThread(), &controller);
    g_rScriptRunningEvent = 0x00120034;
    EXPECT_EQ(ScriptSF::GetRootScriptStateRef(), 0x00120034u);
    g_rScriptRunningEvent = 0;

    uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    ScriptSF::SF_Pack(bytes, 2);
    ScriptSF::SF_Unpack(bytes + 2, 1);
    ScriptSF::SF_GetZDefine("Anything", bytes + 3, 2);
    // The three calls clear bytes 0-1, 2 and 3-4. The 6 left at the end shows that none of them
    // writes past its length.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{0, 0, 0, 0, 0, 6}));
    EXPECT_EQ(ScriptSF::Memset(bytes, 9, 3), bytes);
    EXPECT_EQ(ScriptSF::Memcpy(bytes + 3, bytes, 3), bytes + 3);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>(6, 9)));
}

TEST_F(ScriptServices, PropertyInputIsBoundedAndRecorded)
{
    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    ScriptInputBegin(data, sizeof data, true);
    uint8_t out[4] = {9, 9, 9, 9};
    ScriptSF::PortScriptInput(out, 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    ScriptSF::PortScriptInput(out, 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{5, 6, 0, 0})) << "past the end: zeros";
    std::vector<uint8_t> large(300, 0xEE);
    ScriptSF::PortScriptInput(large.data(), 300);
    const uint8_t* kept = nullptr;
    // The record counts the bytes asked for, not those the input had: 4 + 4 + 300 = 308. The zeros
    // supplied past the six input bytes are recorded too, so kept[4] is the 5 that opened the
    // second read and kept[307] is a zero.
    EXPECT_EQ(ScriptInputRecorded(&kept), 308u);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept[4], 5);
    EXPECT_EQ(kept[307], 0);
    ScriptInputEnd();
}

}  // namespace
