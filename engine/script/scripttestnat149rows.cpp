/*
 * Makes 124 import calls from inside a script instance and keeps what they return where other code
 * can read it. A table holds a row number and a lambda for each call; the lambda makes the call
 * and stores a non-void result in the answer it is handed. The root state's run function gives the
 * table, its length, the answer array and a counter to KvTest::ActorRowsCall, then does nothing
 * but sleep. A second table of two calls goes the same way through its own script class, answers
 * and counter. The creators at the end join name, root state, import setup and properties.
 */
#include "engine/script/scripttestnat149rows.h"

#include "engine/script/scriptcall.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "engine/script/scripttestmodule.h"
#include "script/scriptimports.h"

// As long as the call table, through the same constant. Table positions are not row numbers, since
// the rows have a gap: 287 to 377 take positions 0 to 90, and 542 to 574 follow at 91 to 123. Row
// 550, for instance, stands at 91 + (550 - 542) = 99. Static storage starts as zeros.
KVN_SCRIPT_DATA(KVTEST) KvTest::SActorRowAnswer KvTest::g_aNat149Rows[KvTest::kNat149Rows];
// Has no KVN_SCRIPT_DATA mark, unlike the answers, so it is not part of the module's data. Nothing
// in this file sets it back to zero; the run function just passes its address on.
int KvTest::g_iNat149Rows = 0;
// Filled through row 309, which passes its address and no length. The array must therefore be at
// least as big as what that slot writes; it has 42 words, 168 bytes. It is a member of KvTest
// rather than a local buffer, so the record can be read from other files.
KVN_SCRIPT_DATA(KVTEST) uint32_t KvTest::g_aNat149Record[42] = {};
// Separate from g_aNat149Rows, so running the mission class leaves the answers of the full table
// as they are.
KVN_SCRIPT_DATA(KVTEST) KvTest::SActorRowAnswer KvTest::g_aNat149Mission[KvTest::kNat149MissionRows];
int KvTest::g_iNat149Mission = 0;

namespace {

// The buffers the rows' points, REF words and names point into, in the module's data as a
// compiled script's are.
KVN_SCRIPT_DATA(KVTEST) uint32_t s_aRow149Block[4][16] = {};
// A writable array of 9 bytes, the 8 letters and the closing zero, not a pointer to a literal, so
// it also fits a slot that takes a plain char*. Rows 288, 297, 299, 357 and 574 share it: a change
// made through one of them would be seen by the later ones.
KVN_SCRIPT_DATA(KVTEST) char s_szRow149Name[] = "KvRow149";
// A second name for the public array, so that row 309 reads like the rows using local buffers. It
// is a constant pointer to the same storage and copies nothing.
uint32_t* const s_aRow149Record = KvTest::g_aNat149Record;

// A script pointer of whatever type the row's slot takes.
struct SRow149Buffer {
    void* m_p;
    // The compiler deduces T from the parameter that the buffer is passed to, so a row needs no
    // cast and no mention of the slot's type. The price is that nothing checks the match: the
    // words are handed over as whatever type the slot declares, and their size and 4-byte
    // alignment have to suit it.
    template <class T>
    operator T*() const
    {
        return static_cast<T*>(m_p);
    }
};
// Takes the first word of a block; an inner array such as s_aRow149Block[1] decays to that
// pointer, and its length of 16 words is lost. Rows 367 and 369 pass blocks 1 and 2 together, so
// their two pointers never overlap. Nothing clears a block between rows.
SRow149Buffer Buf(uint32_t* words) { return SRow149Buffer{words}; }

// Gives the callable slot for a name; the row then adds the argument list. Because it is expanded
// within the lambda's body, KvTest::Imports() is evaluated when the row is called and not when the
// table is set up, so the table can exist before there are any imports.
#define KVN_ROW149_SLOT(name) ScriptImport::name(KvTest::Imports())
// Builds one table entry. The lambda captures nothing and so can convert to a plain function
// pointer; the name and buffers it uses have static storage and need no capture. The (void) casts
// quiet warnings in rows that leave a parameter unused. Integer results go through uint32_t into
// m_lWord, so an int of -1 is kept as 0xFFFFFFFF and a bool as 0 or 1. Row 561 returns a float and
// uses m_fReal instead. A row whose slot returns nothing leaves r as it was handed in.
#define KVN_ROW149(row, ...) \
    KvTest::SActorRowCall { row, [](uint32_t s, uint32_t o, KvTest::SActorRowAnswer& r) { (void)s; (void)o; (void)r; __VA_ARGS__; } }

// Every row once, in row order: s is the instance's own geom, o the other REF, later words 1,
// floats 1.0, pointers the buffers above, texts "KvRow149".
const KvTest::SActorRowCall s_aNat149RowCalls[] = {
    KVN_ROW149(287, KVN_ROW149_SLOT(Silevelcontrol__Missioncompleted)()),
    KVN_ROW149(288, KVN_ROW149_SLOT(Silevelcontrol__Missionfailed)(s_szRow149Name)),
    KVN_ROW149(289, KVN_ROW149_SLOT(Silevelcontrol__Characterkilled)(s)),
    KVN_ROW149(290, KVN_ROW149_SLOT(Silevelcontrol__Characterharmed)(s)),
    KVN_ROW149(291, KVN_ROW149_SLOT(Silevelcontrol__Completeobjective)(s)),
    KVN_ROW149(292, KVN_ROW149_SLOT(Silevelcontrol__Completeobjectivenotickoffmark)(s)),
    KVN_ROW149(293, KVN_ROW149_SLOT(Silevelcontrol__Uncompleteobjective)(s)),
    KVN_ROW149(294, KVN_ROW149_SLOT(Silevelcontrol__Hideobjective)(s)),
    KVN_ROW149(295, KVN_ROW149_SLOT(Silevelcontrol__Unhideobjective)(s)),
    KVN_ROW149(296, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isobjectivecompleted)(s))),
    KVN_ROW149(297, KVN_ROW149_SLOT(Silevelcontrol__Changeobjectivetext)(s, s_szRow149Name)),
    KVN_ROW149(298, KVN_ROW149_SLOT(Silevelcontrol__Clearchangedobjectivetext)(s)),
    KVN_ROW149(299, KVN_ROW149_SLOT(Silevelcontrol__Changeobjectivepath)(s, s_szRow149Name)),
    KVN_ROW149(300, KVN_ROW149_SLOT(Silevelcontrol__Clearchangedobjectivepath)(s)),
    KVN_ROW149(301, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getlevelcontrol)())),
    KVN_ROW149(302, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Gettesker)())),
    KVN_ROW149(303, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isteskerrecognizable)())),
    KVN_ROW149(304, KVN_ROW149_SLOT(Silevelcontrol__Killtesker)()),
    KVN_ROW149(305, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getnotoriety)())),
    KVN_ROW149(306, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getcoverlist)())),
    KVN_ROW149(307, KVN_ROW149_SLOT(Silevelcontrol__Start_Actorinvestigatetesker)(s)),
    KVN_ROW149(308, KVN_ROW149_SLOT(Silevelcontrol__End_Actorinvestigatetesker)(s)),
    KVN_ROW149(309, KVN_ROW149_SLOT(Silevelcontrol__Getdifficultysettings)(Buf(s_aRow149Record))),
    KVN_ROW149(310, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getdifficulty)())),
    KVN_ROW149(311, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isteskertrespassing)())),
    KVN_ROW149(312, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isteskerinoutsidelocation)())),
    KVN_ROW149(313, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Iscontainerallowedhere)(s))),
    KVN_ROW149(314, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Gethumanshieldtarget)())),
    KVN_ROW149(315, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getteskerhidecloset)())),
    KVN_ROW149(316, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getcurrentvictim)())),
    KVN_ROW149(317, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isteskerincloset)(s))),
    KVN_ROW149(318, KVN_ROW149_SLOT(Silevelcontrol__Killteskerincloset)()),
    KVN_ROW149(319, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getdoorpickedbytk)())),
    KVN_ROW149(320, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isteskerlockpicking)())),
    KVN_ROW149(321, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isteskerloookingthroughkeyhole)())),
    KVN_ROW149(322, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isteskerthrowingstuff)())),
    KVN_ROW149(323, KVN_ROW149_SLOT(Silevelcontrol__Subscribeteskerchangeclothes)(s)),
    KVN_ROW149(324, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getcurrentteskersuit)())),
    KVN_ROW149(325, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isteskerwearingteskersuit)())),
    KVN_ROW149(326, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getcurrentteskerlefthanditem)())),
    KVN_ROW149(327, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getcurrentteskerweapontemplate)())),
    KVN_ROW149(328, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getactorfriskingtk)())),
    KVN_ROW149(329, KVN_ROW149_SLOT(Silevelcontrol__Setactorfriskingtk)(s)),
    KVN_ROW149(330, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getfriskoperation)())),
    KVN_ROW149(331, KVN_ROW149_SLOT(Silevelcontrol__Setfriskoperation)(s)),
    KVN_ROW149(332, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getcurrentzone)())),
    KVN_ROW149(333, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Starteventcamera)(s, o, 1, 1))),
    KVN_ROW149(334, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Starteventcameralookatgeom)(s, o, 1))),
    KVN_ROW149(335, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Starteventcamerawithcameraboneanim)(s, o, 1))),
    KVN_ROW149(336, KVN_ROW149_SLOT(Silevelcontrol__Endeventcamera)(s)),
    KVN_ROW149(337, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getguardsfriskbox)(s))),
    KVN_ROW149(338, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Hastkweaponinhand)())),
    KVN_ROW149(339, KVN_ROW149_SLOT(Silevelcontrol__Incfriskfails)()),
    KVN_ROW149(340, KVN_ROW149_SLOT(Silevelcontrol__Incheadshots)()),
    KVN_ROW149(341, KVN_ROW149_SLOT(Silevelcontrol__Inctargetspoisoned)()),
    KVN_ROW149(342, KVN_ROW149_SLOT(Silevelcontrol__Incsedates)()),
    KVN_ROW149(343, KVN_ROW149_SLOT(Silevelcontrol__Incimpersonations)()),
    KVN_ROW149(344, KVN_ROW149_SLOT(Silevelcontrol__Incpusheddeath)()),
    KVN_ROW149(345, KVN_ROW149_SLOT(Silevelcontrol__Inctargetssniped)()),
    KVN_ROW149(346, KVN_ROW149_SLOT(Silevelcontrol__Incbodiesfound)(s)),
    KVN_ROW149(347, KVN_ROW149_SLOT(Silevelcontrol__Incsedatedbodiesfound)()),
    KVN_ROW149(348, KVN_ROW149_SLOT(Silevelcontrol__Incbloodtrailsfound)()),
    KVN_ROW149(349, KVN_ROW149_SLOT(Silevelcontrol__Incclosecombatkill)()),
    KVN_ROW149(350, KVN_ROW149_SLOT(Silevelcontrol__Incaccidentkill)(s)),
    KVN_ROW149(351, KVN_ROW149_SLOT(Silevelcontrol__Incaccidentkillignoredamage)(s)),
    KVN_ROW149(352, KVN_ROW149_SLOT(Silevelcontrol__Setchangeclothesallowed)(s)),
    KVN_ROW149(353, KVN_ROW149_SLOT(Silevelcontrol__Caughtontape)()),
    KVN_ROW149(354, KVN_ROW149_SLOT(Silevelcontrol__Tapestolen)()),
    KVN_ROW149(355, KVN_ROW149_SLOT(Silevelcontrol__Weaponused)(s, o)),
    KVN_ROW149(356, KVN_ROW149_SLOT(Silevelcontrol__Settargetnum)(s, o)),
    KVN_ROW149(357, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Gettkinventoryitem)(s_szRow149Name))),
    KVN_ROW149(358, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isitemtemplateintkinventory)(s))),
    KVN_ROW149(359, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isitemintkinventory)(s))),
    KVN_ROW149(360, KVN_ROW149_SLOT(Silevelcontrol__Copytktoref)(s)),
    KVN_ROW149(361, KVN_ROW149_SLOT(Silevelcontrol__Audioaddpauseobject)(s)),
    KVN_ROW149(362, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Starteventmusic)(s))),
    KVN_ROW149(363, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Createsecuritydevicefromtemplate)())),
    KVN_ROW149(364, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getsuitcaseinteskershand)())),
    KVN_ROW149(365, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isdooropen)(s))),
    KVN_ROW149(366, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isdoorlocked)(s))),
    KVN_ROW149(367, KVN_ROW149_SLOT(Silevelcontrol__Getclosestposter)(s, Buf(s_aRow149Block[1]), Buf(s_aRow149Block[2]))),
    KVN_ROW149(368, KVN_ROW149_SLOT(Silevelcontrol__Getreachableteskerpfpos)(Buf(s_aRow149Block[1]))),
    KVN_ROW149(369, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Getclosestexitposforclimbingtesker)(Buf(s_aRow149Block[1]), Buf(s_aRow149Block[2])))),
    KVN_ROW149(370, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isteskerinreachableposition)())),
    KVN_ROW149(371, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isteskerinsidepathfinder)())),
    KVN_ROW149(372, KVN_ROW149_SLOT(Silevelcontrol__Forcecloselastteskerdoor)()),
    KVN_ROW149(373, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isteskerinelevator)())),
    KVN_ROW149(374, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isteskertopofelevator)())),
    KVN_ROW149(375, KVN_ROW149_SLOT(Silevelcontrol__Showonmap)(s, o)),
    KVN_ROW149(376, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Silevelcontrol__Isactorinwaterbox)(s))),
    KVN_ROW149(377, KVN_ROW149_SLOT(Silevelcontrol__Remove_Existing_Eventcam)()),
    KVN_ROW149(542, r.m_lWord = uint32_t(KVN_ROW149_SLOT(M04Levelcontrol__Isglobeopen)())),
    KVN_ROW149(543, r.m_lWord = uint32_t(KVN_ROW149_SLOT(M04Levelcontrol__Didtktalktoagent)())),
    KVN_ROW149(544, r.m_lWord = uint32_t(KVN_ROW149_SLOT(M04Levelcontrol__Istkastesker)())),
    KVN_ROW149(545, r.m_lWord = uint32_t(KVN_ROW149_SLOT(M04Levelcontrol__Istkasbodyguard)())),
    KVN_ROW149(546, r.m_lWord = uint32_t(KVN_ROW149_SLOT(M04Levelcontrol__Istkaspatient)())),
    KVN_ROW149(547, r.m_lWord = uint32_t(KVN_ROW149_SLOT(M04Levelcontrol__Istkasguard)())),
    KVN_ROW149(548, r.m_lWord = uint32_t(KVN_ROW149_SLOT(M04Levelcontrol__Istkaswarden)())),
    KVN_ROW149(549, r.m_lWord = uint32_t(KVN_ROW149_SLOT(M04Levelcontrol__Istkastherapist)())),
    KVN_ROW149(550, KVN_ROW149_SLOT(M11Levelcontrol__Additemforcolicheck)(s, o, 1.0f)),
    KVN_ROW149(551, KVN_ROW149_SLOT(M11Levelcontrol__Removeitemforcolicheck)(s)),
    KVN_ROW149(552, KVN_ROW149_SLOT(M11Levelcontrol__Activatecoliforactor)(s)),
    KVN_ROW149(553, KVN_ROW149_SLOT(M11Levelcontrol__Deactivatecoliforactor)(s)),
    KVN_ROW149(554, KVN_ROW149_SLOT(M11Levelcontrol__Setarranger)(s)),
    KVN_ROW149(555, KVN_ROW149_SLOT(M11Levelcontrol__Setangel)(s)),
    KVN_ROW149(556, KVN_ROW149_SLOT(M11Levelcontrol__Usecomputer)(s, o)),
    KVN_ROW149(557, KVN_ROW149_SLOT(M11Levelcontrol__Throwknife)(s)),
    KVN_ROW149(558, KVN_ROW149_SLOT(M11Levelcontrol__Operateprojector)(s)),
    KVN_ROW149(559, KVN_ROW149_SLOT(M11Levelcontrol__Startprojector)(s)),
    KVN_ROW149(560, KVN_ROW149_SLOT(M11Levelcontrol__Removefromwaterbox)(s)),
    KVN_ROW149(561, r.m_fReal = KVN_ROW149_SLOT(M11Levelcontrol__Karoketimeplayed)()),
    KVN_ROW149(562, KVN_ROW149_SLOT(M11Levelcontrol__Disablecrowdframeupdate)(s)),
    KVN_ROW149(563, KVN_ROW149_SLOT(M12Levelcontrol__Sionhighnoon)()),
    KVN_ROW149(564, KVN_ROW149_SLOT(M12Levelcontrol__Siafterhighnoon)()),
    KVN_ROW149(565, r.m_lWord = uint32_t(KVN_ROW149_SLOT(M12Levelcontrol__Sihighnoonactive)())),
    KVN_ROW149(566, r.m_lWord = uint32_t(KVN_ROW149_SLOT(M12Levelcontrol__Sihighnoonsilenced)())),
    KVN_ROW149(567, r.m_lWord = uint32_t(KVN_ROW149_SLOT(M12Levelcontrol__Isweaponremotebomb)(s))),
    KVN_ROW149(568, KVN_ROW149_SLOT(M12Levelcontrol__Displaybombhint)()),
    KVN_ROW149(569, KVN_ROW149_SLOT(M12Levelcontrol__Moveobject)(s, o, 1, 1.0f, 1.0f)),
    KVN_ROW149(570, KVN_ROW149_SLOT(M12Levelcontrol__Disableteskercontrols)(s)),
    KVN_ROW149(571, KVN_ROW149_SLOT(M12Levelcontrol__Teskerfallforward)()),
    KVN_ROW149(572, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Holevelcontrol__Hideoutcheckitem)(s))),
    KVN_ROW149(573, r.m_lWord = uint32_t(KVN_ROW149_SLOT(Holevelcontrol__Checkcustomweaponstate)(s))),
    KVN_ROW149(574, KVN_ROW149_SLOT(Holevelcontrol__Showhappysubtitle)(s_szRow149Name, 1.0f)),
};

// Repeats two rows of the full table for a class of their own. Row 291 differs there in its
// argument: it gets the literal 1, where the full table passes the instance's geom. Row 340 takes
// no argument in either. Neither call returns a value, so these lambdas write nothing into their
// answers.
const KvTest::SActorRowCall s_aNat149MissionCalls[] = {
    KVN_ROW149(291, KVN_ROW149_SLOT(Silevelcontrol__Completeobjective)(1)),
    KVN_ROW149(340, KVN_ROW149_SLOT(Silevelcontrol__Incheadshots)()),
};

#undef KVN_ROW149
#undef KVN_ROW149_SLOT

// The run function passes the length as a bare number, which the callee cannot check against the
// array. If the constant were larger than the table, reading would run past its end. Adding or
// removing a row without changing the constant stops the build here. Wrong or repeated row numbers
// are not noticed.
static_assert(sizeof s_aNat149RowCalls / sizeof s_aNat149RowCalls[0] == KvTest::kNat149Rows);
static_assert(sizeof s_aNat149MissionCalls / sizeof s_aNat149MissionCalls[0] == KvTest::kNat149MissionRows);

// Declared ahead because the descriptor and the state below need the function before its body
// appears.
KVN_DECLARE(Nat149RowsRootRun);
// Has to stand before the state, whose first field takes the address of Nat149RowsRootRun_fc.
KVN_DESCRIPTOR(KVTEST, Nat149RowsRootRun, KvNoLocals, 0);
// The fourth field, where s_Heard122Listen has its message function, is null: this state handles
// no messages. It is the class's sole state, so the calls start as soon as the instance runs its
// root.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_Nat149RowsRoot = {
    &Nat149RowsRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szNat149Rows[] = "Kvtest_Nat149Rows";
// One REF: 4 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aNat149RowsProperties[] = {1 * 8 + 5, 6};

// Makes the calls from a script's run function, with the ctx of a real instance, because s and o
// belong to that instance. The function never changes state. By the rule noted at Heard122RootRun,
// messages sent to the instance before a first state change are queued, so those that the rows
// cause do not come in between.
float Nat149RowsRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KvTest::ActorRowsCall(ctx, s_aNat149RowCalls, KvTest::kNat149Rows, KvTest::g_aNat149Rows, &KvTest::g_iNat149Rows);
    // The loop has no way out, so the run function never finishes. The table call stands before
    // it: each waking goes round the loop and sleeps again without repeating the calls, which
    // would otherwise overwrite the answers.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

KVN_DECLARE(Nat149MissionRootRun);
KVN_DESCRIPTOR(KVTEST, Nat149MissionRootRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_Nat149MissionRoot = {
    &Nat149MissionRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szNat149Mission[] = "Kvtest_Nat149Mission";

// Same shape as Nat149RowsRootRun, but with the mission table, its length, its answers and its
// counter. These four belong together; mixing in one from the full table would break the match of
// lengths.
float Nat149MissionRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    KvTest::ActorRowsCall(ctx, s_aNat149MissionCalls, KvTest::kNat149MissionRows, KvTest::g_aNat149Mission,
                          &KvTest::g_iNat149Mission);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

// The fields go by position, so a null dropped or added shifts the ones after it. ActorRowsImports
// is set here because the rows call import slots; g_Heard122, which calls none, leaves that field
// null. The property list is shared with g_Nat149Rows, as both classes use SActorRowsVars and take
// the same one REF.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Nat149Mission = {
    s_szNat149Mission, sizeof(KvTest::SActorRowsVars), 0, &s_Nat149MissionRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &KvTest::ActorRowsImports, nullptr, nullptr, nullptr, s_aNat149RowsProperties};

// Defined last, since it needs the addresses of the name, root state and properties above. Those
// are local to this file, which makes the creator the way in for other code. Taking the size from
// SActorRowsVars keeps the instance data in step when that struct grows.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Nat149Rows = {
    s_szNat149Rows, sizeof(KvTest::SActorRowsVars), 0, &s_Nat149RowsRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &KvTest::ActorRowsImports, nullptr, nullptr, nullptr, s_aNat149RowsProperties};
