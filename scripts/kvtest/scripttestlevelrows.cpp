/*
 * Calls script natives from two tables, one long and one of two rows, and keeps what they answer.
 * A row pairs its number with a lambda that looks up one import slot and calls it; the root state
 * of each class passes its table, answer array and counter to ActorRowsCall in its first run, then
 * sleeps for good. The answers and the buffers the natives write into lie in the module's data
 * section, the counters outside it. Both classes take their one import through the same function
 * and property table, so a change there reaches both.
 */
#include "scripts/kvtest/scripttestlevelrows.h"

#include "engine/script/scriptcall.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "script/scriptimports.h"

// The table runs from row 287 to 377 and from 542 to 574, so an answer's index is row - 287 in the
// first range and row - 451 in the second: row 377 is at 90, row 542 at 91 and row 574 at 123.
KVN_SCRIPT_DATA(KVTEST) KvTest::SActorRowAnswer KvTest::g_aLevelRows[KvTest::kLevelRows];
// An ordinary global, unlike the array above, so restoring the module's data section does not
// bring it back to zero. This file only passes its address to ActorRowsCall.
int KvTest::g_iLevelRows = 0;
// Words 0 to 40 hold the record, 41 * 4 = 164 bytes, and word 41 is the canary. If the record's
// size changes, the array length has to follow, or the canary no longer sits directly behind the
// last byte of the record.
KVN_SCRIPT_DATA(KVTEST) uint32_t KvTest::g_aLevelRowsRecord[42] = {};
// Kept apart from g_aLevelRows so that an instance of one class does not overwrite the answers of
// the other. Neither of the two rows assigns anything to its answer.
KVN_SCRIPT_DATA(KVTEST) KvTest::SActorRowAnswer KvTest::g_aMissionScript[KvTest::kMissionScriptRows];
int KvTest::g_iMissionScript = 0;

namespace {

// The buffers the rows' points, REF words and names point into, in the module's data as a
// compiled script's are.
KVN_SCRIPT_DATA(KVTEST) uint32_t s_aLevelRowBlock[4][16] = {};
// A writable array and not a literal, so that the text has its place in the module's data with the
// buffers. Rows 288, 297, 299, 357 and 574 all pass this same address, so a change made to the
// text during one row would show in the later ones.
KVN_SCRIPT_DATA(KVTEST) char s_szLevelRowName[] = "KvLevelRow";
uint32_t* const s_aLevelRowRecord = KvTest::g_aLevelRowsRecord;

// A script pointer of whatever type the row's slot takes.
struct SLevelRowBuffer {
    // Carries an address and no length, so whoever picks the buffer for a row must know how much
    // the native writes: one entry of s_aLevelRowBlock holds 16 * 4 = 64 bytes, which is too small
    // for the 164-byte record of row 309.
    void* m_p;
    template <class T>
    operator T*() const
    {
        // T is deduced from the slot parameter the buffer is passed to, so one helper serves rows
        // with different pointer types and the table needs no cast in each row.
        return static_cast<T*>(m_p);
    }
};
// Rows 367 and 369 pass blocks 1 and 2 together, so that their two results cannot overlay each
// other. Row 368 takes block 1 as well, so after a full run a block shows only what the last row
// to write it left there.
SLevelRowBuffer Buf(uint32_t* words) { return SLevelRowBuffer{words}; }

// The import table is asked for inside the row's lambda, so the slot is read when the row is
// called and not when the table is built. The tables can therefore be initialised before the
// imports are filled in.
#define KVN_LEVELROW_SLOT(name) ScriptImport::name(KvTest::Imports())
// The lambda captures nothing: the two REFs and the answer come in as arguments, and the buffers
// and text it uses are static. The row's own statement decides which field of r is set: m_lWord
// for a word, m_fReal for row 561, and none for a call such as row 287, where r stays as the
// caller passed it. The casts to void keep rows that use only some of the parameters free of
// warnings.
#define KVN_LEVELROW(row, ...) \
    KvTest::SActorRowCall { row, [](uint32_t s, uint32_t o, KvTest::SActorRowAnswer& r) { (void)s; (void)o; (void)r; __VA_ARGS__; } }

// Every row once, in row order: s is the instance's own geom, o the other REF, later words 1,
// floats 1.0, pointers the buffers above, texts "KvLevelRow".
const KvTest::SActorRowCall s_aLevelRowCalls[] = {
    KVN_LEVELROW(287, KVN_LEVELROW_SLOT(Silevelcontrol__Missioncompleted)()),
    KVN_LEVELROW(288, KVN_LEVELROW_SLOT(Silevelcontrol__Missionfailed)(s_szLevelRowName)),
    KVN_LEVELROW(289, KVN_LEVELROW_SLOT(Silevelcontrol__Characterkilled)(s)),
    KVN_LEVELROW(290, KVN_LEVELROW_SLOT(Silevelcontrol__Characterharmed)(s)),
    KVN_LEVELROW(291, KVN_LEVELROW_SLOT(Silevelcontrol__Completeobjective)(s)),
    KVN_LEVELROW(292, KVN_LEVELROW_SLOT(Silevelcontrol__Completeobjectivenotickoffmark)(s)),
    KVN_LEVELROW(293, KVN_LEVELROW_SLOT(Silevelcontrol__Uncompleteobjective)(s)),
    KVN_LEVELROW(294, KVN_LEVELROW_SLOT(Silevelcontrol__Hideobjective)(s)),
    KVN_LEVELROW(295, KVN_LEVELROW_SLOT(Silevelcontrol__Unhideobjective)(s)),
    KVN_LEVELROW(296, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isobjectivecompleted)(s))),
    KVN_LEVELROW(297, KVN_LEVELROW_SLOT(Silevelcontrol__Changeobjectivetext)(s, s_szLevelRowName)),
    KVN_LEVELROW(298, KVN_LEVELROW_SLOT(Silevelcontrol__Clearchangedobjectivetext)(s)),
    KVN_LEVELROW(299, KVN_LEVELROW_SLOT(Silevelcontrol__Changeobjectivepath)(s, s_szLevelRowName)),
    KVN_LEVELROW(300, KVN_LEVELROW_SLOT(Silevelcontrol__Clearchangedobjectivepath)(s)),
    KVN_LEVELROW(301, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getlevelcontrol)())),
    KVN_LEVELROW(302, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Gettesker)())),
    KVN_LEVELROW(303, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isteskerrecognizable)())),
    KVN_LEVELROW(304, KVN_LEVELROW_SLOT(Silevelcontrol__Killtesker)()),
    KVN_LEVELROW(305, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getnotoriety)())),
    KVN_LEVELROW(306, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getcoverlist)())),
    KVN_LEVELROW(307, KVN_LEVELROW_SLOT(Silevelcontrol__Start_Actorinvestigatetesker)(s)),
    KVN_LEVELROW(308, KVN_LEVELROW_SLOT(Silevelcontrol__End_Actorinvestigatetesker)(s)),
    KVN_LEVELROW(309, KVN_LEVELROW_SLOT(Silevelcontrol__Getdifficultysettings)(Buf(s_aLevelRowRecord))),
    KVN_LEVELROW(310, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getdifficulty)())),
    KVN_LEVELROW(311, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isteskertrespassing)())),
    KVN_LEVELROW(312, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isteskerinoutsidelocation)())),
    KVN_LEVELROW(313, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Iscontainerallowedhere)(s))),
    KVN_LEVELROW(314, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Gethumanshieldtarget)())),
    KVN_LEVELROW(315, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getteskerhidecloset)())),
    KVN_LEVELROW(316, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getcurrentvictim)())),
    KVN_LEVELROW(317, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isteskerincloset)(s))),
    KVN_LEVELROW(318, KVN_LEVELROW_SLOT(Silevelcontrol__Killteskerincloset)()),
    KVN_LEVELROW(319, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getdoorpickedbytk)())),
    KVN_LEVELROW(320, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isteskerlockpicking)())),
    KVN_LEVELROW(321, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isteskerloookingthroughkeyhole)())),
    KVN_LEVELROW(322, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isteskerthrowingstuff)())),
    KVN_LEVELROW(323, KVN_LEVELROW_SLOT(Silevelcontrol__Subscribeteskerchangeclothes)(s)),
    KVN_LEVELROW(324, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getcurrentteskersuit)())),
    KVN_LEVELROW(325, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isteskerwearingteskersuit)())),
    KVN_LEVELROW(326, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getcurrentteskerlefthanditem)())),
    KVN_LEVELROW(327, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getcurrentteskerweapontemplate)())),
    KVN_LEVELROW(328, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getactorfriskingtk)())),
    KVN_LEVELROW(329, KVN_LEVELROW_SLOT(Silevelcontrol__Setactorfriskingtk)(s)),
    KVN_LEVELROW(330, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getfriskoperation)())),
    KVN_LEVELROW(331, KVN_LEVELROW_SLOT(Silevelcontrol__Setfriskoperation)(s)),
    KVN_LEVELROW(332, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getcurrentzone)())),
    KVN_LEVELROW(333, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Starteventcamera)(s, o, 1, 1))),
    KVN_LEVELROW(334, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Starteventcameralookatgeom)(s, o, 1))),
    KVN_LEVELROW(335, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Starteventcamerawithcameraboneanim)(s, o, 1))),
    KVN_LEVELROW(336, KVN_LEVELROW_SLOT(Silevelcontrol__Endeventcamera)(s)),
    KVN_LEVELROW(337, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getguardsfriskbox)(s))),
    KVN_LEVELROW(338, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Hastkweaponinhand)())),
    KVN_LEVELROW(339, KVN_LEVELROW_SLOT(Silevelcontrol__Incfriskfails)()),
    KVN_LEVELROW(340, KVN_LEVELROW_SLOT(Silevelcontrol__Incheadshots)()),
    KVN_LEVELROW(341, KVN_LEVELROW_SLOT(Silevelcontrol__Inctargetspoisoned)()),
    KVN_LEVELROW(342, KVN_LEVELROW_SLOT(Silevelcontrol__Incsedates)()),
    KVN_LEVELROW(343, KVN_LEVELROW_SLOT(Silevelcontrol__Incimpersonations)()),
    KVN_LEVELROW(344, KVN_LEVELROW_SLOT(Silevelcontrol__Incpusheddeath)()),
    KVN_LEVELROW(345, KVN_LEVELROW_SLOT(Silevelcontrol__Inctargetssniped)()),
    KVN_LEVELROW(346, KVN_LEVELROW_SLOT(Silevelcontrol__Incbodiesfound)(s)),
    KVN_LEVELROW(347, KVN_LEVELROW_SLOT(Silevelcontrol__Incsedatedbodiesfound)()),
    KVN_LEVELROW(348, KVN_LEVELROW_SLOT(Silevelcontrol__Incbloodtrailsfound)()),
    KVN_LEVELROW(349, KVN_LEVELROW_SLOT(Silevelcontrol__Incclosecombatkill)()),
    KVN_LEVELROW(350, KVN_LEVELROW_SLOT(Silevelcontrol__Incaccidentkill)(s)),
    KVN_LEVELROW(351, KVN_LEVELROW_SLOT(Silevelcontrol__Incaccidentkillignoredamage)(s)),
    KVN_LEVELROW(352, KVN_LEVELROW_SLOT(Silevelcontrol__Setchangeclothesallowed)(s)),
    KVN_LEVELROW(353, KVN_LEVELROW_SLOT(Silevelcontrol__Caughtontape)()),
    KVN_LEVELROW(354, KVN_LEVELROW_SLOT(Silevelcontrol__Tapestolen)()),
    KVN_LEVELROW(355, KVN_LEVELROW_SLOT(Silevelcontrol__Weaponused)(s, o)),
    KVN_LEVELROW(356, KVN_LEVELROW_SLOT(Silevelcontrol__Settargetnum)(s, o)),
    KVN_LEVELROW(357, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Gettkinventoryitem)(s_szLevelRowName))),
    KVN_LEVELROW(358, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isitemtemplateintkinventory)(s))),
    KVN_LEVELROW(359, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isitemintkinventory)(s))),
    KVN_LEVELROW(360, KVN_LEVELROW_SLOT(Silevelcontrol__Copytktoref)(s)),
    KVN_LEVELROW(361, KVN_LEVELROW_SLOT(Silevelcontrol__Audioaddpauseobject)(s)),
    KVN_LEVELROW(362, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Starteventmusic)(s))),
    KVN_LEVELROW(363, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Createsecuritydevicefromtemplate)())),
    KVN_LEVELROW(364, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getsuitcaseinteskershand)())),
    KVN_LEVELROW(365, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isdooropen)(s))),
    KVN_LEVELROW(366, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isdoorlocked)(s))),
    KVN_LEVELROW(367, KVN_LEVELROW_SLOT(Silevelcontrol__Getclosestposter)(s, Buf(s_aLevelRowBlock[1]), Buf(s_aLevelRowBlock[2]))),
    KVN_LEVELROW(368, KVN_LEVELROW_SLOT(Silevelcontrol__Getreachableteskerpfpos)(Buf(s_aLevelRowBlock[1]))),
    KVN_LEVELROW(369, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Getclosestexitposforclimbingtesker)(Buf(s_aLevelRowBlock[1]), Buf(s_aLevelRowBlock[2])))),
    KVN_LEVELROW(370, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isteskerinreachableposition)())),
    KVN_LEVELROW(371, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isteskerinsidepathfinder)())),
    KVN_LEVELROW(372, KVN_LEVELROW_SLOT(Silevelcontrol__Forcecloselastteskerdoor)()),
    KVN_LEVELROW(373, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isteskerinelevator)())),
    KVN_LEVELROW(374, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isteskertopofelevator)())),
    KVN_LEVELROW(375, KVN_LEVELROW_SLOT(Silevelcontrol__Showonmap)(s, o)),
    KVN_LEVELROW(376, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Silevelcontrol__Isactorinwaterbox)(s))),
    KVN_LEVELROW(377, KVN_LEVELROW_SLOT(Silevelcontrol__Remove_Existing_Eventcam)()),
    KVN_LEVELROW(542, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(M04Levelcontrol__Isglobeopen)())),
    KVN_LEVELROW(543, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(M04Levelcontrol__Didtktalktoagent)())),
    KVN_LEVELROW(544, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(M04Levelcontrol__Istkastesker)())),
    KVN_LEVELROW(545, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(M04Levelcontrol__Istkasbodyguard)())),
    KVN_LEVELROW(546, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(M04Levelcontrol__Istkaspatient)())),
    KVN_LEVELROW(547, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(M04Levelcontrol__Istkasguard)())),
    KVN_LEVELROW(548, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(M04Levelcontrol__Istkaswarden)())),
    KVN_LEVELROW(549, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(M04Levelcontrol__Istkastherapist)())),
    KVN_LEVELROW(550, KVN_LEVELROW_SLOT(M11Levelcontrol__Additemforcolicheck)(s, o, 1.0f)),
    KVN_LEVELROW(551, KVN_LEVELROW_SLOT(M11Levelcontrol__Removeitemforcolicheck)(s)),
    KVN_LEVELROW(552, KVN_LEVELROW_SLOT(M11Levelcontrol__Activatecoliforactor)(s)),
    KVN_LEVELROW(553, KVN_LEVELROW_SLOT(M11Levelcontrol__Deactivatecoliforactor)(s)),
    KVN_LEVELROW(554, KVN_LEVELROW_SLOT(M11Levelcontrol__Setarranger)(s)),
    KVN_LEVELROW(555, KVN_LEVELROW_SLOT(M11Levelcontrol__Setangel)(s)),
    KVN_LEVELROW(556, KVN_LEVELROW_SLOT(M11Levelcontrol__Usecomputer)(s, o)),
    KVN_LEVELROW(557, KVN_LEVELROW_SLOT(M11Levelcontrol__Throwknife)(s)),
    KVN_LEVELROW(558, KVN_LEVELROW_SLOT(M11Levelcontrol__Operateprojector)(s)),
    KVN_LEVELROW(559, KVN_LEVELROW_SLOT(M11Levelcontrol__Startprojector)(s)),
    KVN_LEVELROW(560, KVN_LEVELROW_SLOT(M11Levelcontrol__Removefromwaterbox)(s)),
    KVN_LEVELROW(561, r.m_fReal = KVN_LEVELROW_SLOT(M11Levelcontrol__Karoketimeplayed)()),
    KVN_LEVELROW(562, KVN_LEVELROW_SLOT(M11Levelcontrol__Disablecrowdframeupdate)(s)),
    KVN_LEVELROW(563, KVN_LEVELROW_SLOT(M12Levelcontrol__Sionhighnoon)()),
    KVN_LEVELROW(564, KVN_LEVELROW_SLOT(M12Levelcontrol__Siafterhighnoon)()),
    KVN_LEVELROW(565, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(M12Levelcontrol__Sihighnoonactive)())),
    KVN_LEVELROW(566, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(M12Levelcontrol__Sihighnoonsilenced)())),
    KVN_LEVELROW(567, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(M12Levelcontrol__Isweaponremotebomb)(s))),
    KVN_LEVELROW(568, KVN_LEVELROW_SLOT(M12Levelcontrol__Displaybombhint)()),
    KVN_LEVELROW(569, KVN_LEVELROW_SLOT(M12Levelcontrol__Moveobject)(s, o, 1, 1.0f, 1.0f)),
    KVN_LEVELROW(570, KVN_LEVELROW_SLOT(M12Levelcontrol__Disableteskercontrols)(s)),
    KVN_LEVELROW(571, KVN_LEVELROW_SLOT(M12Levelcontrol__Teskerfallforward)()),
    KVN_LEVELROW(572, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Holevelcontrol__Hideoutcheckitem)(s))),
    KVN_LEVELROW(573, r.m_lWord = uint32_t(KVN_LEVELROW_SLOT(Holevelcontrol__Checkcustomweaponstate)(s))),
    KVN_LEVELROW(574, KVN_LEVELROW_SLOT(Holevelcontrol__Showhappysubtitle)(s_szLevelRowName, 1.0f)),
};

// The row numbers are those of the long table and name the same natives. Row 291 gets the literal
// 1 here, where the long table passes the instance's geom. Neither row uses s or o, so the class's
// REF import has no influence on these calls.
const KvTest::SActorRowCall s_aMissionScriptCalls[] = {
    KVN_LEVELROW(291, KVN_LEVELROW_SLOT(Silevelcontrol__Completeobjective)(1)),
    KVN_LEVELROW(340, KVN_LEVELROW_SLOT(Silevelcontrol__Incheadshots)()),
};

#undef KVN_LEVELROW
#undef KVN_LEVELROW_SLOT

// 91 rows from 287 to 377 and 33 from 542 to 574 make 124. The same constant sizes g_aLevelRows
// and is the count given to ActorRowsCall, so a row added to or removed from the table alone stops
// the build here instead of being left out or read past the end.
static_assert(sizeof s_aLevelRowCalls / sizeof s_aLevelRowCalls[0] == KvTest::kLevelRows);
static_assert(sizeof s_aMissionScriptCalls / sizeof s_aMissionScriptCalls[0] == KvTest::kMissionScriptRows);

KVN_DECLARE(LevelRowsRootRun);
KVN_DESCRIPTOR(KVTEST, LevelRowsRootRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_LevelRowsRoot = {
    &LevelRowsRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szLevelRows[] = "Kvtest_LevelRows";
// One REF: 4 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aLevelRowsProperties[] = {1 * 8 + 5, 6};

float LevelRowsRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    // Stands ahead of the loop so that an instance goes through the table once: after the first
    // sleep, control stays in the loop below.
    KvTest::ActorRowsCall(ctx, s_aLevelRowCalls, KvTest::kLevelRows, KvTest::g_aLevelRows, &KvTest::g_iLevelRows);
    for (;;) {
        // A wake-up leads only to the next sleep and never to the end of the run or back to the
        // calls.
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

KVN_DECLARE(MissionScriptRootRun);
KVN_DESCRIPTOR(KVTEST, MissionScriptRootRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_MissionScriptRoot = {
    &MissionScriptRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szMissionScript[] = "Kvtest_MissionScript";

float MissionScriptRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    // Has its own counter, so g_iLevelRows does not move when a mission script instance makes its
    // two calls.
    KvTest::ActorRowsCall(ctx, s_aMissionScriptCalls, KvTest::kMissionScriptRows, KvTest::g_aMissionScript,
                          &KvTest::g_iMissionScript);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

// The variable size and the property table describe the same import block of one REF, so they must
// change together. The import is declared although the two calls do not use it, because the class
// shares ActorRowsImports with g_LevelRows.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_MissionScript = {
    s_szMissionScript, sizeof(KvTest::SActorRowsVars), 0, &s_MissionScriptRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &KvTest::ActorRowsImports, nullptr, nullptr, nullptr, s_aLevelRowsProperties};

// Differs from g_MissionScript only in its name and root state.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_LevelRows = {
    s_szLevelRows, sizeof(KvTest::SActorRowsVars), 0, &s_LevelRowsRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &KvTest::ActorRowsImports, nullptr, nullptr, nullptr, s_aLevelRowsProperties};
