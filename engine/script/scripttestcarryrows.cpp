/*
 * Defines a test script class whose one state calls a long list of actor and item services through
 * the module's import table, once each, and records what they answer. The list pairs a row number
 * with a small function that makes the call; KvTest::ActorRowsCall is handed the list together
 * with the answer array and a counter. The state then sleeps without end, so the results stay in
 * place to be read. Descriptors, names, argument buffers and answers lie in the KVTEST data
 * section, while the list of calls and the counter lie outside it.
 */
#include "engine/script/scripttestcarryrows.h"

#include "engine/script/scriptcall.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "engine/script/scripttestmodule.h"
#include "script/scriptimports.h"

// One answer for each entry of s_aCarryRowCalls, starting at zero. It lies in the module's
// section, so whatever copies that section as a block takes the answers along. Rows whose service
// returns nothing do not assign m_lWord in their call, so a zero there does not by itself tell a
// silent row from one that answered 0.
KVN_SCRIPT_DATA(KVTEST) KvTest::SActorRowAnswer KvTest::g_aCarryRows[KvTest::kCarryRows];
// Handed to ActorRowsCall by address. Unlike the answers it is an ordinary static outside the
// module's section, so copying or restoring the section leaves it as it is.
int KvTest::g_iCarryRows = 0;

namespace {

// The buffers the rows' points, REF words and names point into, in the module's data as a
// compiled script's are.
KVN_SCRIPT_DATA(KVTEST) float s_afRow148Point[3] = {0.0f, 150.0f, 0.0f};
// Passed as an array to rows 113 and 226, next to the point buffer. Both buffers are shared
// between rows and are not reset in the calls, so anything a service writes there is what the
// later rows pass on. Keep this in mind when adding a row that needs a known value: give it a
// buffer of its own.
KVN_SCRIPT_DATA(KVTEST) uint32_t s_alRow148Word[1] = {};
// An array and not a pointer to a literal, so that the nine bytes themselves, eight letters and
// the closing zero, lie in the section. With a pointer, just the pointer would lie there and the
// letters would be stored elsewhere. Rows 121, 168, 169, 170, 630 and 632 pass it.
KVN_SCRIPT_DATA(KVTEST) char s_szRow148Name[] = "KvRow148";

// A message with no payload: the event rows send it.
_ZSC_EVENT KvnRow148Event() { return _ZSC_EVENT{0, nullptr}; }


// The first macro fetches a service by its name in ScriptImport, the second packs a row number
// with a function without captures that makes the call. The import table is asked for inside that
// function, so it is looked up when the row runs and not when the list is built. For example, row
// 70 becomes the number 70 and a body that stores Ztk3Actor__Getweapon(s), made a 32-bit word, in
// r.m_lWord. The casts to void quiet warnings in rows that leave s, o or r unused.
#define KVN_ROW148_SLOT(name) ScriptImport::name(KvTest::Imports())
#define KVN_ROW148(row, ...) \
    KvTest::SActorRowCall { row, [](uint32_t s, uint32_t o, KvTest::SActorRowAnswer& r) { (void)s; (void)o; (void)r; __VA_ARGS__; } }

// Every row once, in row order: s is the instance's own geom, o the other REF, later words 1,
// floats 1.0, points and REF words the buffers above, names "KvRow148".
const KvTest::SActorRowCall s_aCarryRowCalls[] = {
    KVN_ROW148(66, KVN_ROW148_SLOT(Ztk3Actor__Setweapontemplate)(s, o)),
    KVN_ROW148(67, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Getweapontemplate)(s))),
    KVN_ROW148(68, KVN_ROW148_SLOT(Ztk3Actor__Setweapon)(s, o)),
    KVN_ROW148(69, KVN_ROW148_SLOT(Ztk3Actor__Resetweapon)(s)),
    KVN_ROW148(70, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Getweapon)(s))),
    KVN_ROW148(71, KVN_ROW148_SLOT(Ztk3Actor__Setammoinweapon)(s, o)),
    KVN_ROW148(72, KVN_ROW148_SLOT(Ztk3Actor__Pullweapon)(s)),
    KVN_ROW148(73, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Ownsownweapon)(s))),
    KVN_ROW148(74, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isweapondrawn)(s))),
    KVN_ROW148(75, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Currentweaponcanbeholstered)(s))),
    KVN_ROW148(76, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Holsterweapon)(s))),
    KVN_ROW148(77, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isholdingitem)(s))),
    KVN_ROW148(78, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Hasfreehand)(s))),
    KVN_ROW148(80, KVN_ROW148_SLOT(Ztk3Actor__Putiteminrightpocket)(s, o)),
    KVN_ROW148(81, KVN_ROW148_SLOT(Ztk3Actor__Putiteminleftpocket)(s, o)),
    KVN_ROW148(82, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Pullitemfromrightpocket)(s, o))),
    KVN_ROW148(83, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Pullitemfromleftpocket)(s, o))),
    KVN_ROW148(84, KVN_ROW148_SLOT(Ztk3Actor__Setisholdingshootableiteml)(s, o)),
    KVN_ROW148(85, KVN_ROW148_SLOT(Ztk3Actor__Setisholdingshootableitemr)(s, o)),
    KVN_ROW148(96, KVN_ROW148_SLOT(Ztk3Actor__Disablepickupclothes)(s, o)),
    KVN_ROW148(97, KVN_ROW148_SLOT(Ztk3Actor__Enablepickupclothes)(s, o)),
    KVN_ROW148(99, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isitemedible)(s, o))),
    KVN_ROW148(100, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isitemdrinkable)(s, o))),
    KVN_ROW148(101, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Getitemnumbitestotal)(s, o))),
    KVN_ROW148(102, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Getitemnumbites)(s, o))),
    KVN_ROW148(103, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Removeitembite)(s, o))),
    KVN_ROW148(104, KVN_ROW148_SLOT(Ztk3Actor__Restoreitembites)(s, o, 1)),
    KVN_ROW148(105, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Getiteminfectiontype)(s, o))),
    KVN_ROW148(106, KVN_ROW148_SLOT(Ztk3Actor__Aimweaponatgeom)(s, o, 1.0f)),
    KVN_ROW148(107, KVN_ROW148_SLOT(Ztk3Actor__Aimweaponatpos)(s, s_afRow148Point, 1.0f)),
    KVN_ROW148(108, KVN_ROW148_SLOT(Ztk3Actor__Fireweapon)(s, o, 1.0f, 1)),
    KVN_ROW148(109, KVN_ROW148_SLOT(Ztk3Actor__Playfireweaponsound)(s, o)),
    KVN_ROW148(110, KVN_ROW148_SLOT(Ztk3Actor__M12_Albinofireweapon)(s, o, 1.0f, 1)),
    KVN_ROW148(111, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Triggerweaponpush)(s, o))),
    KVN_ROW148(112, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isaiminposition)(s))),
    KVN_ROW148(113, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isaimingattarget)(s, o, 1.0f, s_alRow148Word, s_afRow148Point))),
    KVN_ROW148(114, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Reloadweapon)(s, o))),
    KVN_ROW148(115, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Numberofshotsleft)(s))),
    KVN_ROW148(121, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isitemininventory)(s, s_szRow148Name))),
    KVN_ROW148(122, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Additemtoinventory)(s, o))),
    KVN_ROW148(123, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Removeitemfrominventory)(s, o))),
    KVN_ROW148(124, KVN_ROW148_SLOT(Ztk3Actor__Dumpinventorytoground)(s)),
    KVN_ROW148(125, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Undress)(s))),
    KVN_ROW148(126, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Dress)(s, o))),
    KVN_ROW148(127, KVN_ROW148_SLOT(Ztk3Actor__Dialoglisten)(s)),
    KVN_ROW148(128, KVN_ROW148_SLOT(Ztk3Actor__Dialogtalk)(s)),
    KVN_ROW148(129, KVN_ROW148_SLOT(Ztk3Actor__Throwknifeatref)(s, o, 1)),
    KVN_ROW148(138, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Findlightswitch)(s))),
    KVN_ROW148(139, KVN_ROW148_SLOT(Ztk3Actor__Togglelightswitch)(s, o, 1)),
    KVN_ROW148(140, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Getlightswitchstate)(s, o))),
    KVN_ROW148(145, KVN_ROW148_SLOT(Ztk3Actor__Settkescort)(s, o)),
    KVN_ROW148(146, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Gettkescort)(s))),
    KVN_ROW148(147, KVN_ROW148_SLOT(Ztk3Actor__Playsound)(s, o)),
    KVN_ROW148(148, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isweaponallowed)(s, o))),
    KVN_ROW148(149, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isweaponfoundattesker)(s))),
    KVN_ROW148(150, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Transferteskerweaponstoactor)(s))),
    KVN_ROW148(159, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Iswearingclothes)(s, o))),
    KVN_ROW148(160, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Getoriginalsuit)(s, o))),
    KVN_ROW148(165, KVN_ROW148_SLOT(Ztk3Actor__Generateaudioevent)(s, o)),
    KVN_ROW148(166, KVN_ROW148_SLOT(Ztk3Actor__Playactorspeech)(s, o, 1)),
    KVN_ROW148(167, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Playresourceasspeech)(s, o))),
    KVN_ROW148(168, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Playlocaleresourceasspeech)(s, s_szRow148Name))),
    KVN_ROW148(169, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Getlocalesoundresource)(s, s_szRow148Name))),
    KVN_ROW148(170, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Playrandomlocaleresourceasspeech)(s, s_szRow148Name))),
    KVN_ROW148(171, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isspeechplaying)(s))),
    KVN_ROW148(172, KVN_ROW148_SLOT(Ztk3Actor__Stopspeech)(s)),
    KVN_ROW148(191, KVN_ROW148_SLOT(Ztk3Actor__Sendeventtoactorswithinbox)(s, KvnRow148Event(), o)),
    KVN_ROW148(193, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Findclosestcharactertype)(s, o, s_afRow148Point, 1.0f))),
    KVN_ROW148(195, KVN_ROW148_SLOT(Ztk3Actor__Dummy)(s)),
    KVN_ROW148(198, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Getsecuritydeviceloopingsound)(s, o))),
    KVN_ROW148(199, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Getsecuritydeviceweaponfoundsound)(s, o))),
    KVN_ROW148(214, KVN_ROW148_SLOT(Ztk3Actor__Addmouthemitter)(s, o)),
    KVN_ROW148(215, KVN_ROW148_SLOT(Ztk3Actor__Removemouthemitter)(s, o)),
    KVN_ROW148(216, KVN_ROW148_SLOT(Ztk3Actor__Onpickupitem)(s, o)),
    KVN_ROW148(217, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isenteringorleavingelevator)(s))),
    KVN_ROW148(218, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isinorusingelevator)(s))),
    KVN_ROW148(219, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isinoutsidelocation)(s))),
    KVN_ROW148(220, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isinelevator)(s))),
    KVN_ROW148(221, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Getelevatorhatchgeom)(s))),
    KVN_ROW148(222, KVN_ROW148_SLOT(Ztk3Actor__Broadcasttoothersinelevator)(s, o, KvnRow148Event())),
    KVN_ROW148(224, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Ispointinsideelevatorarea)(s, s_afRow148Point))),
    KVN_ROW148(226, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Ztk3Actor__Isteskerhidingbehindnextdoor)(s, s_alRow148Word, s_afRow148Point))),
    KVN_ROW148(600, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Attachrhand)(s, o))),
    KVN_ROW148(601, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Attachlhand)(s, o))),
    KVN_ROW148(602, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Detachrhand)(s, o))),
    KVN_ROW148(603, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Detachlhand)(s, o))),
    KVN_ROW148(604, KVN_ROW148_SLOT(Item__Resetedibleitem)(s, s_afRow148Point)),
    KVN_ROW148(605, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Getlhanditem)(s))),
    KVN_ROW148(606, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Getrhanditem)(s))),
    KVN_ROW148(607, KVN_ROW148_SLOT(Item__Enablepickup)(s, o)),
    KVN_ROW148(608, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Setowner)(s, o))),
    KVN_ROW148(609, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Setownerparent)(s, o, 1))),
    KVN_ROW148(610, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Getparent)(s))),
    KVN_ROW148(611, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Getowner)(s))),
    KVN_ROW148(612, KVN_ROW148_SLOT(Item__Setitemstate)(s, o)),
    KVN_ROW148(613, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Getitemstate)(s))),
    KVN_ROW148(614, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Isitemhidden)(s))),
    KVN_ROW148(615, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Isitemactive)(s))),
    KVN_ROW148(616, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Sliprighthanditem)(s))),
    KVN_ROW148(617, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Sliprighthanditemnoevent)(s))),
    KVN_ROW148(618, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Sliplefthanditem)(s))),
    KVN_ROW148(619, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Sliplefthanditemnoevent)(s))),
    KVN_ROW148(620, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Isitemcontainer)(s))),
    KVN_ROW148(621, KVN_ROW148_SLOT(Item__Insertitemincontainer)(s, o)),
    KVN_ROW148(622, KVN_ROW148_SLOT(Item__Removeitemfromcontainer)(s, o)),
    KVN_ROW148(623, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Putlhitemtopos)(s, s_afRow148Point))),
    KVN_ROW148(624, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Putrhitemtopos)(s, s_afRow148Point))),
    KVN_ROW148(625, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Containweapons)(s))),
    KVN_ROW148(626, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Containmetallicweapons)(s))),
    KVN_ROW148(627, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Iscontainerisempty)(s))),
    KVN_ROW148(628, KVN_ROW148_SLOT(Item__Setvisibletonpcs)(s, o)),
    KVN_ROW148(629, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Iscontainercontainsitem)(s, o))),
    KVN_ROW148(630, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Getitemincontainer)(s, s_szRow148Name))),
    KVN_ROW148(631, KVN_ROW148_SLOT(Item__Clearfooddrinkinfection)(s)),
    KVN_ROW148(632, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Getanim)(s, s_szRow148Name))),
    KVN_ROW148(633, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Playanimsegment)(s, o, 1, 1.0f, 1.0f, 1.0f))),
    KVN_ROW148(634, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Useitemactivateanimation)(s))),
    KVN_ROW148(635, KVN_ROW148_SLOT(Item__Setforceunpickablebytk)(s, o)),
    KVN_ROW148(636, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Getforceunpickablebytk)(s))),
    KVN_ROW148(637, KVN_ROW148_SLOT(Item__Hideitem)(s)),
    KVN_ROW148(638, KVN_ROW148_SLOT(Item__Showitem)(s)),
    KVN_ROW148(639, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Isitemlarge)(s))),
    KVN_ROW148(640, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Isitemcigarette)(s))),
    KVN_ROW148(641, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Hastemplate)(s, o))),
    KVN_ROW148(642, r.m_lWord = uint32_t(KVN_ROW148_SLOT(Item__Isitemontopofelevator)(s))),
    KVN_ROW148(643, KVN_ROW148_SLOT(Item__Setscale)(s, 1.0f)),
};

#undef KVN_ROW148
#undef KVN_ROW148_SLOT

// ActorRowsCall is told kCarryRows as the length of both the list and the answers, so a list of
// another length has to stop the build. The check covers the count and not the numbers: those have
// gaps, so a row's number is not its index. Row 78 is at index 12, for instance, and row 80
// follows at index 13. When a row is added or removed, change kCarryRows with it.
static_assert(sizeof s_aCarryRowCalls / sizeof s_aCarryRowCalls[0] == KvTest::kCarryRows);

// Needed ahead of the definition, because the descriptor and the root state below refer to the
// function before its body appears.
KVN_DECLARE(CarryRowsRootRun);
// The locals type named here is the one given to KVN_BEGIN in the body; change the two together.
// The descriptor is what the root state points to, as CarryRowsRootRun_fc.
KVN_DESCRIPTOR(KVTEST, CarryRowsRootRun, KvNoLocals, 0);
// The state the class starts from: it leads to the code through the descriptor, and g_Nat148Rows
// points back at it. It is not const, because it shares a writable section with the module's other
// data.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_CarryRowsRoot = {
    &CarryRowsRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
// The class name, again an array so that its letters lie in the module's section with the record
// that points to them.
KVN_SCRIPT_DATA(KVTEST) char s_szCarryRows[] = "Kvtest_Nat148Rows";
// One REF: 4 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aCarryRowsProperties[] = {1 * 8 + 5, 6};

// The root state's code. Like other script code it returns a float, which the code running it
// reads as a request: RunNoBreak, for one, cuts it to an int and acts on -2, -4 and -6. The sleep
// and end macros supply those returns, so the body has no return of its own.
float CarryRowsRootRun(_ScriptState* ctx)
{
    // KvNoLocals fits because the body declares no variable: all it works on is static. A variable
    // that had to outlive a sleep would need a locals type here and in the descriptor, since the
    // function returns to its caller while the thread sleeps.
    KVN_BEGIN(KvNoLocals, 64);
    // Stands before the loop so that the rows are called one time. Many of them change the actor
    // or the item, such as dropping the inventory or slipping what a hand holds, so repeating them
    // on each wake would alter the state that the recorded answers describe.
    KvTest::ActorRowsCall(ctx, s_aCarryRowCalls, KvTest::kCarryRows, KvTest::g_aCarryRows, &KvTest::g_iCarryRows);
    // The loop has no way out. A thread that is woken, for example through ResumeThread, goes
    // straight back to sleep and neither repeats the rows nor ends the state.
    for (;;) {
        // The same -1 that StopThread passes to a thread's Sleep: it asks for no wake-up time,
        // where a positive number would name one.
        KVN_SLEEP(-1.0f);
    }
    // Not reached by running, since the loop above does not end; it closes what KVN_BEGIN opened.
    KVN_END_RUN();
}

}  // namespace

// The class record that ties the pieces together: name, size of the instance's variables, root
// state, shared import list and property list. It is a member of KvTest and so stands outside the
// unnamed namespace, where other sources can refer to it, while the parts it points to stay
// private to this one. The size comes from SActorRowsVars, so a change to that struct carries over
// here by itself, but the property list is written by hand and has to be kept in step with it.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Nat148Rows = {
    s_szCarryRows, sizeof(KvTest::SActorRowsVars), 0, &s_CarryRowsRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &KvTest::ActorRowsImports, nullptr, nullptr, nullptr, s_aCarryRowsProperties};
