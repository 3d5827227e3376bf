// Payload layouts between the engine's and the scripts' layouts, held to a Python struct oracle
// for all 76 layouts, plus lookup by id and by name, host handles, and the message counters.
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpayload.h"
#include "engine/script/scriptrunning.h"
#include "engine/script/scriptthunk.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

uint8_t s_aDelivered[kScriptPayloadMax];
int s_iDeliveries = 0;
// What a handler writes into the payload it gets, at script offset s_iWriteAt (-1: nothing).
int s_iWriteAt = -1;
float s_fWrite = 0.0f;

void KeepPayload(_ScriptState*, unsigned short, void* payload)
{
    ++s_iDeliveries;
    std::memcpy(s_aDelivered, payload, kScriptPayloadMax);
    if (s_iWriteAt >= 0)
        std::memcpy(static_cast<uint8_t*>(payload) + s_iWriteAt, &s_fWrite, sizeof s_fWrite);
}

std::vector<uint8_t> Hex(const std::string& text)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

const SScriptMessageLayout* LayoutNamed(const std::string& name)
{
    for (uint32_t i = 0; i < g_lScriptLayoutsFirst; ++i) {
        if (name == g_aScriptLayoutsFirst[i].m_pName)
            return &g_aScriptLayoutsFirst[i];
    }
    for (uint32_t i = 0; i < g_lScriptLayoutsSecond; ++i) {
        if (name == g_aScriptLayoutsSecond[i].m_pName)
            return &g_aScriptLayoutsSecond[i];
    }
    return nullptr;
}

// A native with an event argument: keeps the engine payload it gets and answers into it.
std::vector<uint8_t> s_EventPayload;
void EventNative(int, unsigned short, void* payload)
{
    s_EventPayload.assign(static_cast<uint8_t*>(payload), static_cast<uint8_t*>(payload) + 40);
    uint64_t answer = 0xABCD;
    std::memcpy(static_cast<uint8_t*>(payload) + 16, &answer, sizeof answer);
}
constexpr ScriptRowShape kEventShape{"vwp", kScriptConvEvent, 1, 0};

class ScriptPayloads : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptForgetMessageLayouts();
        ScriptResetHostHandles();
        s_iWriteAt = -1;
    }
    void TearDown() override
    {
        ScriptEngine::DestroyScriptMessages();
        ScriptForgetMessageLayouts();
        ScriptResetHostHandles();
    }

    kvntest::TestSysInterface m_Sys;
    ZEngineDataBase m_Db{"test"};
};

TEST_F(ScriptPayloads, EveryLayoutConvertsAsThePythonOracleDoes)
{
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("scriptpayloads.py"),
                                                    kvntest::SourceDir() + "/engine/script/scriptlayouts.tsv",
                                                    kvntest::SourceDir() + "/engine/script/scriptmessages.tsv", "62"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
    static uint8_t s_aTargets[64];
    std::istringstream lines(r.out);
    std::string name, script, engine, limited;
    size_t scriptSize, engineSize, limit;
    int rows = 0;
    while (lines >> name >> scriptSize >> engineSize >> limit >> script >> engine >> limited) {
        SCOPED_TRACE(name);
        ++rows;
        const SScriptMessageLayout* layout = LayoutNamed(name);
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(layout->m_nScriptSize, scriptSize);
        ASSERT_EQ(layout->m_nEngineSize, engineSize);
        unsigned short id = layout->m_nId >= kScriptMsgFirst ? layout->m_nId : 0;
        if (!id && layout->m_nId == 0)
            id = ScriptEngine::GetRegisterZMessageID(name.c_str());
        if (!id) {
            ScriptEngine::DestroyScriptMessages();
            id = m_Db.RegisterZMsg(name.c_str(), 0, nullptr, 0);
            ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
            EXPECT_LT(id, kScriptMsgFirst);
        }
        ASSERT_EQ(FindScriptMessageLayout(id), layout) << id;

        std::vector<uint8_t> s = Hex(script), e = Hex(engine), el = Hex(limited);
        // Handle numbers in the oracle's pointer fields become real pointers.
        for (uint16_t f = 0; f < layout->m_nFields; ++f) {
            if (layout->m_pFields[f].m_nKind != kScriptFieldHandle)
                continue;
            for (std::vector<uint8_t>* form : {&e, &el}) {
                uint64_t token;
                std::memcpy(&token, form->data() + layout->m_pFields[f].m_nEngine, sizeof token);
                uint64_t pointer = token ? reinterpret_cast<uintptr_t>(&s_aTargets[token]) : 0;
                std::memcpy(form->data() + layout->m_pFields[f].m_nEngine, &pointer, sizeof pointer);
            }
        }
        ScriptResetHostHandles();

        // Engine to script (a delivery) and back.
        std::vector<uint8_t> payload = e;
        ScriptDeliverMessage(&KeepPayload, nullptr, id, payload.data());
        EXPECT_EQ(std::vector<uint8_t>(s_aDelivered, s_aDelivered + scriptSize), s);
        EXPECT_EQ(std::vector<uint8_t>(s_aDelivered + scriptSize, s_aDelivered + kScriptPayloadMax),
                  std::vector<uint8_t>(kScriptPayloadMax - scriptSize, 0));
        EXPECT_EQ(payload, e);

        // Script to engine from a buffer of the body size only, and back into it.
        std::vector<uint8_t> body(s.begin(), s.begin() + static_cast<long>(limit));
        ScriptPayload record;
        auto* converted = static_cast<uint8_t*>(ScriptPayloadFromScript(id, body.data(), &record));
        ASSERT_EQ(converted, record.m_aBuffer);
        EXPECT_EQ(std::vector<uint8_t>(converted, converted + engineSize), el);
        std::fill(body.begin(), body.end(), 0);
        ScriptPayloadBackToScript(&record);
        EXPECT_EQ(body, std::vector<uint8_t>(s.begin(), s.begin() + static_cast<long>(limit)));
    }
    EXPECT_EQ(rows, 76);
}

TEST_F(ScriptPayloads, HandlersChangeTheEngineFieldTheirScriptFieldStandsFor)
{
    unsigned short bite = m_Db.RegisterZMsg("BiteAttack", 0, nullptr, 0);
    alignas(8) uint8_t payload[176] = {};
    float before = 2.5f;
    std::memcpy(payload + 160, &before, sizeof before);
    s_iWriteAt = 128;
    s_fWrite = -7.25f;
    ScriptDeliverMessage(&KeepPayload, nullptr, bite, payload);
    float seen;
    std::memcpy(&seen, s_aDelivered + 128, sizeof seen);
    EXPECT_EQ(seen, 2.5f);
    float after;
    std::memcpy(&after, payload + 160, sizeof after);
    EXPECT_EQ(after, -7.25f);

    // A message without a layout, or without a payload, reaches the handler unchanged.
    unsigned short plain = m_Db.RegisterZMsg("kitplain", 0, nullptr, 0);
    uint8_t small[kScriptPayloadMax] = {1, 2, 3, 4};
    int deliveries = s_iDeliveries;
    s_iWriteAt = 0;
    ScriptDeliverMessage(&KeepPayload, nullptr, plain, small);
    EXPECT_EQ(s_iDeliveries, deliveries + 1);
    float written;
    std::memcpy(&written, small, sizeof written);
    EXPECT_EQ(written, -7.25f);
}

TEST_F(ScriptPayloads, EngineIdsMatchByNameOnly)
{
    // "doorclose" registered by a scene as an engine message (no script tables installed).
    for (int i = 0; i < 5; ++i)
        m_Db.RegisterZMsg(("kitfiller" + std::to_string(i)).c_str(), 0, nullptr, 0);
    unsigned short door = m_Db.RegisterZMsg("DoorClose", 0, nullptr, 0);
    ASSERT_GT(door, 0);
    ASSERT_LT(door, kScriptMsgFirst);
    const SScriptMessageLayout* layout = FindScriptMessageLayout(door);
    ASSERT_NE(layout, nullptr);
    EXPECT_STREQ(layout->m_pName, "doorclose");
    // Another message on the id a layout row names is no layout's message.
    ASSERT_EQ(m_Db.RegisterZMsg("kitother", 16, nullptr, 0), 16);
    EXPECT_EQ(FindScriptMessageLayout(16), nullptr);
    EXPECT_EQ(FindScriptMessageLayout(0), nullptr);
    // Body sizes on the engine side.
    EXPECT_EQ(GetNativeMessageBodySize(door), 8);
    EXPECT_EQ(GetNativeMessageBodySize(2337), 80);
    EXPECT_EQ(GetNativeMessageBodySize(2056), 12);
    EXPECT_EQ(GetNativeMessageBodySize(16), -1);
    // "decalvisible" keeps 24 bytes for the script patches while pc_scripts is on.
    const bool pcScripts = Settings()->m_bPcScripts;
    Settings()->m_bPcScripts = true;
    EXPECT_EQ(GetNativeMessageBodySize(2061), 24);
    Settings()->m_bPcScripts = false;
    EXPECT_EQ(GetNativeMessageBodySize(2061), 20);
    Settings()->m_bPcScripts = pcScripts;
}

TEST_F(ScriptPayloads, PointersKeepTheirHandlesUntilTheModuleDetaches)
{
    unsigned short pen = m_Db.RegisterZMsg("canpenetrate", 0, nullptr, 0);
    int a = 0, b = 0;
    auto deliver = [&](void* first, void* second) {
        alignas(8) uint8_t payload[40] = {};
        std::memcpy(payload, &first, sizeof first);
        std::memcpy(payload + 8, &second, sizeof second);
        ScriptDeliverMessage(&KeepPayload, nullptr, pen, payload);
        uint32_t handles[2];
        std::memcpy(handles, s_aDelivered, sizeof handles);
        return std::vector<uint32_t>{handles[0], handles[1]};
    };
    EXPECT_EQ(deliver(&a, nullptr), (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(deliver(&b, &a), (std::vector<uint32_t>{2, 1}));
    // The module's detach empties the table: handles start again at 1.
    ASSERT_TRUE(ScriptEngine::AttachSceneScripts("kvtest"));
    EXPECT_EQ(deliver(&b, nullptr), (std::vector<uint32_t>{2, 0})) << "an attach keeps the handles";
    ScriptEngine::DetachSceneScripts();
    EXPECT_EQ(deliver(&b, &b), (std::vector<uint32_t>{1, 1}));
}

TEST_F(ScriptPayloads, RunningOutOfHostHandlesEndsTheProgram)
{
    unsigned short list = m_Db.RegisterZMsg("action_getactionlist", 0, nullptr, 0);
    auto fill = [list] {
        static uint8_t s_aPointers[kScriptHostHandles + 1];
        for (uint32_t i = 0; i <= kScriptHostHandles; ++i) {
            void* pointer = &s_aPointers[i];
            alignas(8) uint8_t payload[8];
            std::memcpy(payload, &pointer, sizeof pointer);
            ScriptDeliverMessage(&KeepPayload, nullptr, list, payload);
        }
    };
    EXPECT_DEATH(fill(), "scripts: out of host handles");
}

TEST_F(ScriptPayloads, AReferenceWiderThan32BitsEndsTheProgram)
{
    ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
    auto deliver = [] {
        alignas(8) uint8_t payload[kScriptPayloadMax] = {};
        uint64_t wide = 0x100000000ull;
        std::memcpy(payload, &wide, sizeof wide);
        ScriptDeliverMessage(&KeepPayload, nullptr, 2120, payload);  // "accessdenied"
    };
    EXPECT_DEATH(deliver(), "script message accessdenied: REF wider than 32 bits");
}

TEST_F(ScriptPayloads, NativesGetEventPayloadsInTheEngineLayout)
{
    ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
    // "audioevent" (2052): a word, two REFs and three floats.
    uint8_t payload[24];
    for (int i = 0; i < 24; ++i)
        payload[i] = static_cast<uint8_t>(0x40 + i);
    ScriptCall call{};
    ScriptStoreEvent(&call, 1, _ZSC_EVENT{2052, payload});
    ScriptThunkRun<0, kEventShape, &EventNative>(&call, "EventNative");
    ASSERT_EQ(s_EventPayload.size(), 40u);
    uint64_t ref;
    std::memcpy(&ref, s_EventPayload.data() + 8, sizeof ref);
    EXPECT_EQ(ref, 0x47464544u);
    EXPECT_EQ(std::memcmp(s_EventPayload.data() + 24, payload + 12, 12), 0);
    uint32_t answer;
    std::memcpy(&answer, payload + 8, sizeof answer);
    EXPECT_EQ(answer, 0xABCDu);
    // Without a layout the native gets the script's payload itself.
    uint8_t plain[40] = {7};
    ScriptStoreEvent(&call, 1, _ZSC_EVENT{2050, plain});
    ScriptThunkRun<0, kEventShape, &EventNative>(&call, "EventNative");
    EXPECT_EQ(plain[16], 0xCD);
}

TEST_F(ScriptPayloads, DeliveriesAreCountedForTheCrashReport)
{
    uint32_t before = g_ScriptMessageCounts[2061];
    uint8_t decal[kScriptPayloadMax] = {};
    for (int i = 0; i < 3; ++i)
        ScriptDeliverMessage(&KeepPayload, nullptr, 2061, decal);
    EXPECT_EQ(g_ScriptMessageCounts[2061], before + 3);
    EXPECT_EQ(g_lLastScriptMessage, 2061u);
}

// A handler that passes the message it gets straight back to itself, as a script does whose
// pass-on ref names itself.
int s_iRingDeliveries = 0;
void PassOnToSelf(_ScriptState* state, unsigned short id, void* payload)
{
    ++s_iRingDeliveries;
    ScriptDeliverMessage(&PassOnToSelf, state, id, payload);
}

TEST_F(ScriptPayloads, AMessagePassedOnInARingStopsAtTheNestingBoundWithOneLine)
{
    kvntest::ScriptLogCapture log;
    uint8_t decal[kScriptPayloadMax] = {};
    s_iRingDeliveries = 0;
    ScriptDeliverMessage(&PassOnToSelf, nullptr, 2061, decal);
    EXPECT_EQ(s_iRingDeliveries, kScriptDeliveryDepthMax);
    ASSERT_EQ(log.m_Lines.size(), 1u);
    EXPECT_NE(log.m_Lines[0].second.find("script: message 2061 nested 64 deliveries deep"), std::string::npos);

    // The bound is of nesting, not of count: the ring's deliveries are over, so the next goes.
    int deliveries = s_iDeliveries;
    ScriptDeliverMessage(&KeepPayload, nullptr, 2061, decal);
    EXPECT_EQ(s_iDeliveries, deliveries + 1);
}

}  // namespace

namespace {

// A busy state queues a message's body by value in a block of at most the payload cap, and a
// delivery converts into a buffer of that cap: every message's body and both sides of every
// layout fit it.
TEST(ScriptPayloadCap, EveryBodyAndLayoutFitsTheQueuedBodyCap)
{
    for (uint32_t i = 0; i < g_lScriptMessageCount; ++i)
        EXPECT_LE(GetMessageBodySize(static_cast<unsigned short>(kScriptMsgFirst + i)), kScriptPayloadMax) << i;
    const SScriptMessageLayout* tables[2] = {g_aScriptLayoutsFirst, g_aScriptLayoutsSecond};
    const uint32_t counts[2] = {g_lScriptLayoutsFirst, g_lScriptLayoutsSecond};
    for (int t = 0; t < 2; ++t) {
        for (uint32_t i = 0; i < counts[t]; ++i) {
            EXPECT_LE(tables[t][i].m_nScriptSize, kScriptPayloadMax) << tables[t][i].m_pName;
            EXPECT_LE(tables[t][i].m_nEngineSize, kScriptPayloadMax) << tables[t][i].m_pName;
        }
    }
}

}  // namespace
