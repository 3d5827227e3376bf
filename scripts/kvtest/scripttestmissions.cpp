/*
 * Keeps a log of what the look-alike mission classes' code was run with, for a test to read back.
 * Handlers and run functions append to one shared list: g_apMissionNotes holds the text,
 * g_anMissionNoteIds the number beside it, g_iMissionNotes the places taken. The three classes
 * share one root state, which goes on to one idle state. Nothing here empties the list, so its 16
 * places last until the counter is set back from outside.
 */
#include "scripts/kvtest/scripttestmissions.h"

#include "engine/script/scriptkit.h"

namespace KvTest {

const char* g_apMissionNotes[16];
unsigned short g_anMissionNoteIds[16];
int g_iMissionNotes = 0;

namespace {

void Note(const char* what, unsigned short id)
{
    // A full list drops further notes, so the first 16 are kept.
    if (g_iMissionNotes >= 16)
        return;
    g_apMissionNotes[g_iMissionNotes] = what;
    // The count moves on with the second write, so both arrays get the same index: with 3 notes
    // taken, text and id go to place 3 and the count becomes 4.
    g_anMissionNoteIds[g_iMissionNotes++] = id;
}

}  // namespace

void GrothobunnyMessages(_ScriptState*, unsigned short id, void*)
{
    Note("grothobunny", id);
}

void LevelcontrolM03Messages(_ScriptState*, unsigned short id, void*)
{
    Note("levelcontrol", id);
}

float InspectSuitcaseStateRun(_ScriptState* ctx)
{
    // Masks off the label's top bit: 0x8003 is noted as 3. The label is read, not changed.
    Note("inspect-run", static_cast<unsigned short>(__kv_rt_frame(ctx)->m_nLabel & 0x7FFF));
    return 0.25f;
}

}  // namespace KvTest

namespace {

KVN_DECLARE(MissionRootRun);
KVN_DECLARE(MissionIdleRun);
KVN_DECLARE(SitDownRun);
KVN_DESCRIPTOR(KVTEST, MissionRootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, MissionIdleRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, SitDownRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_MissionRoot = {
    &MissionRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_MissionIdle = {
    &MissionIdleRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_MissionRoot, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szGrothobunny[] = "M02_M02_Grothobunny";
KVN_SCRIPT_DATA(KVTEST) char s_szLevelcontrolM03[] = "M03_M03_Levelcontrol";
KVN_SCRIPT_DATA(KVTEST) char s_szScientist[] = "M10_M10_Scientist";

// The root state enters the idle state at once (the instance takes messages from then on).
float MissionRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KVN_CHANGE_STATE(&s_MissionIdle);
    KVN_END_RUN();
}

float MissionIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float SitDownRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Stores the text without writing an id. With 16 places taken the index is held at 15, so the
    // last text is replaced and the count stays 16.
    KvTest::g_apMissionNotes[KvTest::g_iMissionNotes < 16 ? KvTest::g_iMissionNotes++ : 15] = "sitdown-run";
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER KvTest::g_GrothobunnySitDown = {
    &SitDownRun_fc, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &s_MissionRoot, nullptr};
// The handler sits in the class record, not in s_MissionIdle. The module's patch table is given
// this same function beside the class, so the two places must change together.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Grothobunny = {
    s_szGrothobunny, sizeof(SGrothobunnyVars), 0, &s_MissionRoot, nullptr, nullptr, &KvTest::GrothobunnyMessages,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_LevelcontrolM03 = {
    s_szLevelcontrolM03, sizeof(SLevelcontrolM03Vars), 0, &s_MissionRoot, nullptr, nullptr,
    &KvTest::LevelcontrolM03Messages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _FUNCTIONCONTROLLER KvTest::g_InspectSuitcaseStateRun = {&KvTest::InspectSuitcaseStateRun, 32,
                                                                                  0, 0, nullptr};
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Scientist = {
    s_szScientist, sizeof(SScientistVars), 0, &s_MissionRoot, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr};
