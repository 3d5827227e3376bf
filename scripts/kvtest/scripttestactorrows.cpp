/*
 * Calls a fixed table of natives from inside a script instance and keeps what each one answers.
 * The table pairs a row number with a small function that fetches one import slot and calls it.
 * The root state's run function hands the table to ActorRowsCall, which writes the answers and
 * their count into globals that outlive the run, and then sleeps for good. The rows work on the
 * same geom and share a few static buffers, so a row meets whatever the rows before it have left
 * behind, and moving a row can change the answers of later ones.
 */
#include "scripts/kvtest/scripttestactorrows.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "script/scriptimports.h"

// One slot for each table entry, filled from index 0. The array belongs to the module and not to
// an instance, so a second instance of the class overwrites the answers of the first.
KVN_SCRIPT_DATA(KVTEST) KvTest::SActorRowAnswer KvTest::g_aActorRows[KvTest::kActorRows];
// Goes up before a row's call is made, so while a call is running this is its table index plus
// one: a value of 3 means that the third entry, row 33, has been started.
int KvTest::g_iActorRows = 0;

// Reads 4 bytes, the size of the packed SActorRowsVars, into the start of the instance variables.
// ActorRowsCall later takes the other REF from the same place, so this has to run before the root
// state does.
void KvTest::ActorRowsImports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, sizeof(SActorRowsVars));
}

// Works on any table of rows, not just the one below. The caller must give room for count answers,
// as nothing here checks the bound, and a valid called pointer. With a count of 0 the answers stay
// untouched and *called ends as 0.
void KvTest::ActorRowsCall(const _ScriptState* ctx, const SActorRowCall* rows, int count, SActorRowAnswer* answers,
                           int* called)
{
    // Both REFs are read once before the loop, so each row gets the same pair even if a call
    // changes the instance variables.
    const uint32_t self = ctx->m_rGeom;
    // The cast relies on the class keeping the other REF in the first four bytes of its instance
    // variables. Another class that uses this function needs the same layout.
    const uint32_t other = reinterpret_cast<const SActorRowsVars*>(ctx->m_pInstanceVars)->m_rOther;
    *called = 0;
    // Starting from 0 each time makes a repeated run overwrite the old answers instead of
    // appending to them.
    for (int i = 0; i < count; ++i) {
        // The count is raised before the call, so a row that never returns is still counted and
        // can be found.
        SActorRowAnswer& answer = answers[(*called)++];
        // Wipes what an earlier run left and must come before the call, which writes into the same
        // record. Row 41, for example, sets only m_fReal, so its m_lWord stays 0; a row without an
        // answer keeps both zeros, which looks the same as a real answer of 0.
        answer = {rows[i].m_nRow, 0, 0.0f};
        rows[i].m_pCall(self, other, answer);
    }
}

namespace {

// A variation handle with bit 15 set: no animation.
constexpr int kNoAnim = 0x8000;

// The buffers the rows' vectors, out points and REF array point into, in the module's data as a
// compiled script's are.
KVN_SCRIPT_DATA(KVTEST) float s_afPoint[3] = {0.0f, 150.0f, 0.0f};
// A unit vector along x. Like s_afPoint it is writable and is not set again between rows:
// s_afPoint goes to nine rows from 120 to 202 and s_afDir to five of them, so the starting values
// hold only until a call writes to them.
KVN_SCRIPT_DATA(KVTEST) float s_afDir[3] = {1.0f, 0.0f, 0.0f};
// Used by row 207 alone. Being apart from s_afPoint, it still holds the origin there, whatever
// earlier rows wrote to the shared point.
KVN_SCRIPT_DATA(KVTEST) float s_afPlace[3] = {0.0f, 0.0f, 0.0f};
// A unit vector along negative z, also kept for row 207 alone.
KVN_SCRIPT_DATA(KVTEST) float s_afFacing[3] = {0.0f, 0.0f, -1.0f};
// The four entries match the 4 that row 98 passes along with the array; change both together.
KVN_SCRIPT_DATA(KVTEST) uint32_t s_alRefs[4] = {};
// Row 130 passes this as a pointer, so it has to be storage and not a plain value.
KVN_SCRIPT_DATA(KVTEST) uint32_t s_alWord[1] = {};


// Gives the callable in the import slot; the row's arguments follow in a second pair of brackets.
// Because it stands inside the row's function, the slot is fetched when the row is called and not
// when the table is built, so the table does not depend on the imports being ready at start-up.
#define KVN_ROW_SLOT(name) ScriptImport::name(KvTest::Imports())
// The lambda captures nothing, which is what lets it convert to the plain function pointer in
// SActorRowCall; a row can therefore use only s, o, r and names with static storage, such as the
// buffers above. Word answers go through uint32_t, so a signed answer of -1 would be kept as
// 0xFFFFFFFF.
#define KVN_ACTOR_ROW(row, ...) \
    KvTest::SActorRowCall { row, [](uint32_t s, uint32_t o, KvTest::SActorRowAnswer& r) { (void)s; (void)o; (void)r; __VA_ARGS__; } }

// Every row once, in row order: s is the instance's own geom, o the other REF; a row taking an
// ignored word first gets 0 there, an animation row a handle without animation.
const KvTest::SActorRowCall s_aActorRowCalls[] = {
    KVN_ACTOR_ROW(31, KVN_ROW_SLOT(Ztk3Actor__Setblinking)(s, 1)),
    KVN_ACTOR_ROW(32, KVN_ROW_SLOT(Ztk3Actor__Initmapicon)(s)),
    KVN_ACTOR_ROW(33, KVN_ROW_SLOT(Ztk3Actor__Forceshowmapicon)(s)),
    KVN_ACTOR_ROW(34, KVN_ROW_SLOT(Ztk3Actor__Die)(s)),
    KVN_ACTOR_ROW(35, KVN_ROW_SLOT(Ztk3Actor__Initializehitpoints)(s, 100)),
    KVN_ACTOR_ROW(36, KVN_ROW_SLOT(Ztk3Actor__Sethitpoints)(s, 80.0f)),
    KVN_ACTOR_ROW(37, KVN_ROW_SLOT(Ztk3Actor__Setcharactertype)(s, 5)),
    KVN_ACTOR_ROW(38, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Getcharactertype)(0, s))),
    KVN_ACTOR_ROW(39, KVN_ROW_SLOT(Ztk3Actor__Changemapiconandcharactertype)(s, 5, 0)),
    KVN_ACTOR_ROW(40, KVN_ROW_SLOT(Ztk3Actor__Removefrommap)(s)),
    KVN_ACTOR_ROW(41, r.m_fReal = KVN_ROW_SLOT(Ztk3Actor__Gethitpoints)(s)),
    KVN_ACTOR_ROW(42, r.m_fReal = KVN_ROW_SLOT(Ztk3Actor__Takedamage)(s, 1.0f)),
    KVN_ACTOR_ROW(43, KVN_ROW_SLOT(Ztk3Actor__Setleavebloodtrail)(s, 1)),
    KVN_ACTOR_ROW(44, KVN_ROW_SLOT(Ztk3Actor__Setvisionrangesandfovs)(s, 1000.0f, 50.0f, 2000.0f, 90.0f)),
    KVN_ACTOR_ROW(45, KVN_ROW_SLOT(Ztk3Actor__Setvisionrangeandfov)(s, 700.0f, 30.0f)),
    KVN_ACTOR_ROW(46, KVN_ROW_SLOT(Ztk3Actor__Setmood)(s, 7, 2.5f)),
    KVN_ACTOR_ROW(47, r.m_fReal = KVN_ROW_SLOT(Ztk3Actor__Gettension)(s)),
    KVN_ACTOR_ROW(48, KVN_ROW_SLOT(Ztk3Actor__Settension)(s, 3)),
    KVN_ACTOR_ROW(49, KVN_ROW_SLOT(Ztk3Actor__Increasetension)(s, 3, 25.0f)),
    KVN_ACTOR_ROW(50, KVN_ROW_SLOT(Ztk3Actor__Releasetension)(s, 3)),
    KVN_ACTOR_ROW(51, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Getmaxneed)(s, 0.0f))),
    KVN_ACTOR_ROW(52, KVN_ROW_SLOT(Ztk3Actor__Setneed)(s, 2, 40.0f)),
    KVN_ACTOR_ROW(53, KVN_ROW_SLOT(Ztk3Actor__Setneedtime)(s, 2, 4.0f)),
    KVN_ACTOR_ROW(54, r.m_fReal = KVN_ROW_SLOT(Ztk3Actor__Getneed)(s, 2)),
    KVN_ACTOR_ROW(55, KVN_ROW_SLOT(Ztk3Actor__Lockubanim)(s, 1)),
    KVN_ACTOR_ROW(56, KVN_ROW_SLOT(Ztk3Actor__Enableubholdanims)(s)),
    KVN_ACTOR_ROW(57, KVN_ROW_SLOT(Ztk3Actor__Disableubholdanims)(s)),
    KVN_ACTOR_ROW(58, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Enableubholdanim)(s))),
    KVN_ACTOR_ROW(59, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Isubanimlocked)(s))),
    KVN_ACTOR_ROW(60, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Setscriptubanim)(s, kNoAnim))),
    KVN_ACTOR_ROW(61, KVN_ROW_SLOT(Ztk3Actor__Resetscriptubanim)(s)),
    KVN_ACTOR_ROW(62, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Playscriptubanim)(s, kNoAnim, 0))),
    KVN_ACTOR_ROW(63, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Playscriptubanimloop)(s, kNoAnim, 0))),
    KVN_ACTOR_ROW(64, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Stopscriptubanimplay)(s))),
    KVN_ACTOR_ROW(65, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Hasrunningubanim)(s))),
    KVN_ACTOR_ROW(79, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Islinkactionrunning)(s))),
    KVN_ACTOR_ROW(86, KVN_ROW_SLOT(Ztk3Actor__Makeitemvisible)(s, o)),
    KVN_ACTOR_ROW(87, KVN_ROW_SLOT(Ztk3Actor__Makeiteminvisible)(s, o)),
    KVN_ACTOR_ROW(88, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Makeactorvisible)(0, s))),
    KVN_ACTOR_ROW(89, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Makeactorinvisible)(0, s))),
    KVN_ACTOR_ROW(90, KVN_ROW_SLOT(Ztk3Actor__Removedecal)(0, 0x105)),
    KVN_ACTOR_ROW(91, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Setvisibletypes)(s, 0x13))),
    KVN_ACTOR_ROW(92, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Getvisibletypes)(s))),
    KVN_ACTOR_ROW(93, KVN_ROW_SLOT(Ztk3Actor__Setseerblind)(s, 0)),
    KVN_ACTOR_ROW(94, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Disablevision)(0, s))),
    KVN_ACTOR_ROW(95, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Enablevision)(0, s))),
    KVN_ACTOR_ROW(98, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Getvisibleprojectileweapons)(s, s_alRefs, 4, 0))),
    KVN_ACTOR_ROW(116, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Isbodyknownandunchanged)(s, o))),
    KVN_ACTOR_ROW(117, KVN_ROW_SLOT(Ztk3Actor__Registerdeadbody)(s, o)),
    KVN_ACTOR_ROW(118, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Isobjectvisible)(s, o))),
    KVN_ACTOR_ROW(119, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Objectisinfront)(s, o))),
    KVN_ACTOR_ROW(120, r.m_fReal = KVN_ROW_SLOT(Ztk3Actor__Chkcolibeforeactor)(s, 100.0f, 50.0f, s_afPoint)),
    KVN_ACTOR_ROW(130, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Findsitdowngeom)(s, s_afPoint, s_afDir, s_alWord, 0, 0))),
    KVN_ACTOR_ROW(131, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Sitdown)(s, kNoAnim, 0))),
    KVN_ACTOR_ROW(132, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Sitdowninstant)(s, kNoAnim, 0))),
    KVN_ACTOR_ROW(133, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Movechairifapplicable)(s, kNoAnim, 0))),
    KVN_ACTOR_ROW(134, KVN_ROW_SLOT(Ztk3Actor__Movechair)(s, kNoAnim, 0)),
    KVN_ACTOR_ROW(135, KVN_ROW_SLOT(Ztk3Actor__Situp)(s)),
    KVN_ACTOR_ROW(136, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Findliedowngeom)(s, s_afPoint, s_afDir, 0))),
    KVN_ACTOR_ROW(137, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Liedown)(s, 0))),
    KVN_ACTOR_ROW(141, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Getbodyposition)(s))),
    KVN_ACTOR_ROW(142, KVN_ROW_SLOT(Ztk3Actor__Setbodyposition)(s, 2)),
    KVN_ACTOR_ROW(143, KVN_ROW_SLOT(Ztk3Actor__Setbodypositionunknown)(s)),
    KVN_ACTOR_ROW(144, KVN_ROW_SLOT(Ztk3Actor__Setbodypositionnormal)(s)),
    KVN_ACTOR_ROW(151, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Isonback)(s))),
    KVN_ACTOR_ROW(152, KVN_ROW_SLOT(Ztk3Actor__Setneardeath)(s, 0)),
    KVN_ACTOR_ROW(153, KVN_ROW_SLOT(Ztk3Actor__Dropbloodstain)(s)),
    KVN_ACTOR_ROW(154, KVN_ROW_SLOT(Ztk3Actor__Activatebloodspurt)(s, 0, s_afPoint)),
    KVN_ACTOR_ROW(155, KVN_ROW_SLOT(Ztk3Actor__Wantbloodstain)(s, 0)),
    KVN_ACTOR_ROW(156, KVN_ROW_SLOT(Ztk3Actor__Setwantbloodonhit)(s, 1)),
    KVN_ACTOR_ROW(157, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Isactor)(0, s))),
    KVN_ACTOR_ROW(158, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Isteskerdraggingactor)(0, s))),
    KVN_ACTOR_ROW(161, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Getflankingpos)(s, o, 1, s_afPoint))),
    KVN_ACTOR_ROW(162, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Getbodycheckposdir)(0, s, s_afPoint, s_afDir))),
    KVN_ACTOR_ROW(163, KVN_ROW_SLOT(Ztk3Actor__Getposonpath)(s, o, 100.0f, s_afPoint)),
    KVN_ACTOR_ROW(164, KVN_ROW_SLOT(Ztk3Actor__Blowteskerdisguise)(s)),
    KVN_ACTOR_ROW(173, KVN_ROW_SLOT(Ztk3Actor__Bite)(s, kNoAnim, s_afPoint, s_afDir, 1.0f, 2.0f)),
    KVN_ACTOR_ROW(174, KVN_ROW_SLOT(Ztk3Actor__Punch)(s)),
    KVN_ACTOR_ROW(175, KVN_ROW_SLOT(Ztk3Actor__Stungunattack)(s)),
    KVN_ACTOR_ROW(176, KVN_ROW_SLOT(Ztk3Actor__Activaterigidbody)(s)),
    KVN_ACTOR_ROW(177, KVN_ROW_SLOT(Ztk3Actor__Userigidbodyonpush)(s, 1)),
    KVN_ACTOR_ROW(178, KVN_ROW_SLOT(Ztk3Actor__Useubragdoll)(s, 1)),
    KVN_ACTOR_ROW(179, KVN_ROW_SLOT(Ztk3Actor__Dragbody)(s, 0)),
    KVN_ACTOR_ROW(180, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Actorbeingpushed)(s))),
    KVN_ACTOR_ROW(181, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Isactorbeingkilled)(0, s))),
    KVN_ACTOR_ROW(182, KVN_ROW_SLOT(Ztk3Actor__Changeintobodybag)(0, s)),
    KVN_ACTOR_ROW(183, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Isbodybag)(0, s))),
    KVN_ACTOR_ROW(184, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Maybebodybagged)(0, s))),
    KVN_ACTOR_ROW(185, KVN_ROW_SLOT(Ztk3Actor__Setmaybebodybagged)(s, 1)),
    KVN_ACTOR_ROW(186, KVN_ROW_SLOT(Ztk3Actor__Setignorehelprequests)(s, 1)),
    KVN_ACTOR_ROW(187, KVN_ROW_SLOT(Ztk3Actor__Setissearching)(s, 1)),
    KVN_ACTOR_ROW(188, KVN_ROW_SLOT(Ztk3Actor__Disabledrag)(0, s)),
    KVN_ACTOR_ROW(189, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Getnumberofavailableragdolls)(s))),
    KVN_ACTOR_ROW(190, KVN_ROW_SLOT(Ztk3Actor__Setactorspecies)(s, 0)),
    KVN_ACTOR_ROW(192, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Playanimwithcamerabone)(s, kNoAnim))),
    KVN_ACTOR_ROW(194, KVN_ROW_SLOT(Ztk3Actor__Disableragdollanddieanim)(s)),
    KVN_ACTOR_ROW(196, KVN_ROW_SLOT(Ztk3Actor__Repairutilbox)(s, 0)),
    KVN_ACTOR_ROW(197, KVN_ROW_SLOT(Ztk3Actor__Terminatecurrentlnkaction)(s)),
    KVN_ACTOR_ROW(200, KVN_ROW_SLOT(Ztk3Actor__Activateragdollnextframe)(s)),
    KVN_ACTOR_ROW(201, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Activateragdoll)(s))),
    KVN_ACTOR_ROW(202, KVN_ROW_SLOT(Ztk3Actor__Hitragdoll)(s, s_afPoint, s_afDir, 1.0f)),
    KVN_ACTOR_ROW(203, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Isteskervisible)(s))),
    KVN_ACTOR_ROW(204, KVN_ROW_SLOT(Ztk3Actor__Setignoredisguise)(s, 1)),
    KVN_ACTOR_ROW(205, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Isignoredisguise)(s))),
    KVN_ACTOR_ROW(206, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Canplayanimpf)(s, kNoAnim, 0))),
    KVN_ACTOR_ROW(207, KVN_ROW_SLOT(Ztk3Actor__Setposdiractor)(s, s_afPlace, s_afFacing)),
    KVN_ACTOR_ROW(208, r.m_fReal = KVN_ROW_SLOT(Ztk3Actor__Calculatestopdistancetoavoidobstacle)(s)),
    KVN_ACTOR_ROW(209, KVN_ROW_SLOT(Ztk3Actor__Setinterruptable)(s, 1)),
    KVN_ACTOR_ROW(210, KVN_ROW_SLOT(Ztk3Actor__Positionlock)(s)),
    KVN_ACTOR_ROW(211, KVN_ROW_SLOT(Ztk3Actor__Positionunlock)(s)),
    KVN_ACTOR_ROW(212, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Isanimubanim)(s, kNoAnim))),
    KVN_ACTOR_ROW(213, r.m_fReal = KVN_ROW_SLOT(Ztk3Actor__Getangletoactor2)(0, s, o)),
    KVN_ACTOR_ROW(223, r.m_lWord = uint32_t(KVN_ROW_SLOT(Ztk3Actor__Isaccidentkilled)(s))),
    KVN_ACTOR_ROW(225, KVN_ROW_SLOT(Ztk3Actor__Setsuspectedsuit)(s, 0)),
    KVN_ACTOR_ROW(227, KVN_ROW_SLOT(Ztk3Actor__Idlelookat)(s, o)),
    KVN_ACTOR_ROW(228, KVN_ROW_SLOT(Ztk3Actor__Setdisableragdollforshots)(s, 0)),
};

#undef KVN_ACTOR_ROW
#undef KVN_ROW_SLOT

// Keeps ActorRowsCall from reading past the table or writing past g_aActorRows when it is given
// kActorRows. It checks only the length, not the numbers or their order. The numbers have gaps, so
// find an answer by m_nRow and not by arithmetic: row 65 is at index 34, but row 79 is at index
// 35.
static_assert(sizeof s_aActorRowCalls / sizeof s_aActorRowCalls[0] == KvTest::kActorRows);

// Declared ahead of its body because the descriptor and the state below refer to it.
KVN_DECLARE(ActorRowsRootRun);
KVN_DESCRIPTOR(KVTEST, ActorRowsRootRun, KvNoLocals, 0);
// The class's only state. It has a run function and leaves the other function and state pointers
// null.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_ActorRowsRoot = {
    &ActorRowsRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
// g_ActorRows keeps a pointer to this text, so it needs static storage.
KVN_SCRIPT_DATA(KVTEST) char s_szActorRows[] = "Kvtest_ActorRows";
// One REF: 4 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aActorRowsProperties[] = {1 * 8 + 5, 6};

// There is no sleep between the rows, so they are all called in one uninterrupted pass.
float ActorRowsRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    // Stands before the loop so that the rows are called once; inside it, each wake-up would call
    // them again and replace the answers.
    KvTest::ActorRowsCall(ctx, s_aActorRowCalls, KvTest::kActorRows, KvTest::g_aActorRows, &KvTest::g_iActorRows);
    // Sends the function back to sleep if it is ever resumed, so it does not run off its end.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

// The variable size given here, the bytes ActorRowsImports reads and the property list all
// describe the same single REF. A new import means changing SActorRowsVars and the property list
// together; both sizes follow from the struct.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_ActorRows = {
    s_szActorRows, sizeof(SActorRowsVars), 0, &s_ActorRowsRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &KvTest::ActorRowsImports, nullptr, nullptr, nullptr, s_aActorRowsProperties};
