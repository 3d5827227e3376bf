/*
 * Supplies look-alike classes for the script patches and records what reaches their compiled code.
 * PerceptionconverterMessages copies messages into a list of 16 notes, and the knocked-unconscious
 * look-alike counts its calls. UseLookAlikes must have run before the Targetbunny's function table
 * is used, since its one filled entry is set there.
 */
#include "scripts/kvtest/scripttestperception.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptmessages.h"

#include <cstring>

namespace KvTest {

SPerceptionNote g_aPerceptionNotes[16];
int g_iPerceptionNotes = 0;
int g_iKnockedCalls = 0;

void PerceptionconverterMessages(_ScriptState*, unsigned short id, void* payload)
{
    // Once 16 notes are taken, later messages are dropped and the earlier ones stay as they were.
    if (g_iPerceptionNotes >= 16)
        return;
    SPerceptionNote& n = g_aPerceptionNotes[g_iPerceptionNotes++];
    // Clears what an earlier use may have left, so words the message does not fill read as zero.
    n = {};
    n.m_nId = id;
    int bytes = GetMessageBodySize(id);
    // Copies at most the 40 bytes that the ten words hold: a 12-byte body fills words 0 to 2, a
    // 64-byte body is cut after word 9. With a null payload or no body the note keeps the id and
    // zero words.
    if (payload && bytes > 0)
        std::memcpy(n.m_alWords, payload, static_cast<size_t>(bytes < 40 ? bytes : 40));
}

}  // namespace KvTest

namespace {

KVN_DECLARE(PerceptionconverterRootRun);
KVN_DECLARE(PerceptionconverterIdleRun);
KVN_DESCRIPTOR(KVTEST, PerceptionconverterRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, PerceptionconverterIdleRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_PerceptionconverterRoot = {
    &PerceptionconverterRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_PerceptionconverterIdle = {
    &PerceptionconverterIdleRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_PerceptionconverterRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szPerceptionconverter[] = "Kvtest_Perceptionconverter";

// The root state enters the idle state at once (the instance takes messages from then on).
float PerceptionconverterRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_PerceptionconverterIdle);
    KVN_END_RUN();
}

float PerceptionconverterIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Perceptionconverter = {
    s_szPerceptionconverter, 8, 0, &s_PerceptionconverterRoot, nullptr, nullptr, &KvTest::PerceptionconverterMessages,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

float OnKnockedUnconsciousLookAlike(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Counts without a limit, unlike the notes.
    ++KvTest::g_iKnockedCalls;
    KVN_RETURN();
    KVN_END();
}

// With 66 places, 65 is the last valid index. The other entries stay null.
KVN_SCRIPT_DATA(KVTEST) _FUNCTIONCONTROLLER* s_apBunnyFunctions[66];
// Borrows the converter's idle run function, so this class sleeps in its root state and never
// changes to another.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_BunnyRoot = {
    &PerceptionconverterIdleRun_fc, nullptr, nullptr, nullptr, s_apBunnyFunctions, 1, 1, KvTableLength(s_apBunnyFunctions), nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szTargetbunny[] = "M02_M02_Targetbunny";

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _FUNCTIONCONTROLLER KvTest::g_OnKnockedUnconscious = {&OnKnockedUnconsciousLookAlike, 32, 0, 0,
                                                                               nullptr};
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Targetbunny = {
    s_szTargetbunny, 8, 0, &s_BunnyRoot, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr};

void KvTest::UseLookAlikes()
{
    // Writes the same address each time, so a repeated call changes nothing.
    s_apBunnyFunctions[65] = &g_OnKnockedUnconscious;
}
