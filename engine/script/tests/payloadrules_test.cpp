// The three payloads whose script records hold 8-byte text pointers ("actordamage",
// "actorhurt", "m06_playwalkiespeech") and "killthread" with its 8-byte thread handle: converted both ways at the layout's script size, held
// to a Python struct oracle packed from the records' fields, and read intact by a handler.
#include "engine/foundation/tests/systestobject.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptmsgrecords.h"
#include "engine/script/scriptpayload.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Texts on the heap, whose addresses need more than 32 bits: a pointer cut to its low half
// shows.
const char* HeapText(const char* text)
{
    static std::vector<std::unique_ptr<char[]>> s_Texts;
    size_t n = std::strlen(text) + 1;
    s_Texts.push_back(std::make_unique<char[]>(n));
    std::memcpy(s_Texts.back().get(), text, n);
    return s_Texts.back().get();
}
const char* const s_szHurt = HeapText("/CloseCombat/Pacify_Ambient_01");
const char* const s_szHit = HeapText("/Hit/TorsoFront");
const char* const s_szSpeech = HeapText("M06_Walkie_Line_03");
// A heap address standing for a thread handle (a running state's).
const char* const s_pHandle = HeapText("a running state");

std::vector<uint8_t> Hex(const std::string& text)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

std::string Address(const void* p)
{
    return std::to_string(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
}

// What the script-side handler read from the records it got.
std::string s_HurtName, s_HitName, s_SpeechName;
int32_t s_iHitAnimMode = 0, s_iAmount = 0;
uint32_t s_rWeapon = 0, s_rWalkieList = 0;
std::vector<uint8_t> s_Delivered;

void ScriptHandler(_ScriptState*, unsigned short id, void* payload)
{
    s_Delivered.assign(static_cast<uint8_t*>(payload), static_cast<uint8_t*>(payload) + kScriptPayloadMax);
    if (id == ScriptEngine::GetRegisterZMessageID("actorhurt")) {
        const auto* hurt = static_cast<const SScriptActorHurt*>(payload);
        s_HurtName = hurt->m_pHurtAnimName ? hurt->m_pHurtAnimName : "";
    } else if (id == ScriptEngine::GetRegisterZMessageID("actordamage")) {
        auto* damage = static_cast<SScriptActorDamage*>(payload);
        s_HitName = damage->m_pHitAnimName ? damage->m_pHitAnimName : "";
        s_iHitAnimMode = damage->m_iHitAnimMode;
        s_iAmount = damage->m_iAmount;
        s_rWeapon = damage->m_rWeapon;
        damage->m_iAmount = 1000;  // a handler may rewrite the amount
    } else if (id == ScriptEngine::GetRegisterZMessageID("m06_playwalkiespeech")) {
        const auto* speech = static_cast<const SScriptPlayWalkieSpeech*>(payload);
        s_SpeechName = speech->m_pSpeechName ? speech->m_pSpeechName : "";
        s_rWalkieList = speech->m_rWalkieList;
    }
}

class PayloadRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptForgetMessageLayouts();
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
    }
    void TearDown() override
    {
        ScriptEngine::DestroyScriptMessages();
        ScriptForgetMessageLayouts();
    }

    kvntest::TestSysInterface m_Sys;
};

TEST_F(PayloadRules, RecordsAreTheLayoutsScriptSizeAndBodySizesStayTheTables)
{
    struct SCase {
        const char* name;
        size_t record;
        int body;
        int engine;
    };
    const SCase cases[] = {{"actordamage", sizeof(SScriptActorDamage), 56, 80},
                           {"actorhurt", sizeof(SScriptActorHurt), 4, 8},
                           {"m06_playwalkiespeech", sizeof(SScriptPlayWalkieSpeech), 16, 32},
                           {"killthread", sizeof(SScriptKillThread), 4, 8}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned short id = ScriptEngine::GetRegisterZMessageID(c.name);
        const SScriptMessageLayout* layout = FindScriptMessageLayout(id);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->m_nScriptSize, c.record);
        EXPECT_EQ(GetMessageBodySize(id), c.body) << "ids, traces and the id table keep the body size";
        EXPECT_EQ(GetNativeMessageBodySize(id), c.engine) << "queues compare the engine size";
    }
}

TEST_F(PayloadRules, BothWaysAtTheLayoutSizeAsThePythonOracleDoes)
{
    ASSERT_GT(reinterpret_cast<uintptr_t>(s_szHurt), uintptr_t(0xFFFFFFFFu));
    kvntest::SProcessResult r = kvntest::RunPython(
        {kvntest::FixturePath("payloadrules.py"), Address(s_szHurt), Address(s_szHit), Address(s_szSpeech),
                                                    Address(s_pHandle)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string name, scriptHex, engineHex;
    int rows = 0;
    while (lines >> name >> scriptHex >> engineHex) {
        SCOPED_TRACE(name);
        ++rows;
        const std::vector<uint8_t> script = Hex(scriptHex), engine = Hex(engineHex);
        unsigned short id = ScriptEngine::GetRegisterZMessageID(name.c_str());
        const SScriptMessageLayout* layout = FindScriptMessageLayout(id);
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(script.size(), layout->m_nScriptSize);
        ASSERT_EQ(engine.size(), layout->m_nEngineSize);

        // Engine to script: the handler's buffer holds the script form, zero beyond it.
        std::vector<uint8_t> payload = engine;
        ScriptDeliverMessage(&ScriptHandler, nullptr, id, payload.data());
        ASSERT_EQ(s_Delivered.size(), size_t(kScriptPayloadMax));
        EXPECT_EQ(std::vector<uint8_t>(s_Delivered.begin(), s_Delivered.begin() + long(script.size())), script);
        EXPECT_EQ(std::vector<uint8_t>(s_Delivered.begin() + long(script.size()), s_Delivered.end()),
                  std::vector<uint8_t>(kScriptPayloadMax - script.size(), 0));

        // Script to engine from a record of exactly the layout's script size (a heap block, so a
        // read or write past it is caught), then back into it.
        auto record = std::make_unique<uint8_t[]>(script.size());
        std::memcpy(record.get(), script.data(), script.size());
        ScriptPayload converted;
        auto* out = static_cast<uint8_t*>(ScriptPayloadFromScript(id, record.get(), &converted));
        ASSERT_EQ(out, converted.m_aBuffer);
        EXPECT_EQ(std::vector<uint8_t>(out, out + engine.size()), engine);
        std::memset(record.get(), 0, script.size());
        ScriptPayloadBackToScript(&converted);
        EXPECT_EQ(std::vector<uint8_t>(record.get(), record.get() + script.size()), script);
    }
    EXPECT_EQ(rows, 4);
}

TEST_F(PayloadRules, AHandlerReadsTheHurtAnimationNameAndHitAnimModeIntact)
{
    // The engine's reports, in the engine layout.
    alignas(8) uint8_t hurt[8];
    const char* hurtName = s_szHurt;
    std::memcpy(hurt, &hurtName, sizeof hurtName);
    ScriptDeliverMessage(&ScriptHandler, nullptr, ScriptEngine::GetRegisterZMessageID("actorhurt"), hurt);
    EXPECT_EQ(s_HurtName, s_szHurt);

    alignas(8) uint8_t damage[80] = {};
    const int32_t amount = 12, mode = -7;
    const uint64_t weapon = 0x4321;
    const char* hitName = s_szHit;
    std::memcpy(damage + 24, &amount, 4);
    std::memcpy(damage + 40, &hitName, 8);
    std::memcpy(damage + 64, &weapon, 8);
    std::memcpy(damage + 72, &mode, 4);
    ScriptDeliverMessage(&ScriptHandler, nullptr, ScriptEngine::GetRegisterZMessageID("actordamage"), damage);
    EXPECT_EQ(s_HitName, s_szHit);
    EXPECT_EQ(s_iHitAnimMode, -7);
    EXPECT_EQ(s_iAmount, 12);
    EXPECT_EQ(s_rWeapon, 0x4321u);
    int32_t back;
    std::memcpy(&back, damage + 24, 4);
    EXPECT_EQ(back, 1000) << "the handler's new amount reaches the actor's report";
    const char* nameBack;
    std::memcpy(&nameBack, damage + 40, 8);
    EXPECT_EQ(nameBack, s_szHit);

    // A walkie line a script sends: the engine gets the speech name as the fourth 64-bit word.
    SScriptPlayWalkieSpeech line{0x11, 0x22, 0x33, 0, s_szSpeech};
    ScriptPayload converted;
    auto* out = static_cast<uint8_t*>(
        ScriptPayloadFromScript(ScriptEngine::GetRegisterZMessageID("m06_playwalkiespeech"), &line, &converted));
    const char* speech;
    std::memcpy(&speech, out + 24, 8);
    EXPECT_EQ(speech, s_szSpeech);
    uint64_t list;
    std::memcpy(&list, out + 16, 8);
    EXPECT_EQ(list, 0x33u);
}

}  // namespace
