/*
 * Calls a fixed table of the game's script natives one after another and keeps what they answer,
 * all from one run of one script instance. Each table entry pairs a row number with a small
 * function that makes a single call through the module's import slots. The root state's run
 * function hands the table, the answer array and the counter to KvTest::ActorRowsCall and then
 * sleeps. The state controller and the creator record at the end are what make that run function
 * into a script class.
 */
#include "scripts/kvtest/scripttestcarryrows.h"

#include "engine/script/scriptcall.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "script/scriptimports.h"

// An entry's place follows the call table and not the row number, because the row numbers have
// gaps. Rows 66 to 78 take places 0 to 12, and since row 79 is not in the table, row 80 takes
// place 13. The actor rows end with row 226 at place 81, so item row 600 stands at place 82 and
// row 643 at place 125. Subtracting 66 from a row number therefore gives the right place only up
// to row 78.
KVN_SCRIPT_DATA(KVTEST) KvTest::SActorRowAnswer KvTest::g_aCarryRows[KvTest::kCarryRows];
int KvTest::g_iCarryRows = 0;

namespace {

// The buffers the rows' points, REF words and names point into, in the module's data as a
// compiled script's are.
KVN_SCRIPT_DATA(KVTEST) float s_afCarryRowPoint[3] = {0.0f, 150.0f, 0.0f};
// Room for exactly one REF word, passed by rows 113 and 226. It is writable, as is the point
// above, and nothing in this file puts either back between rows: whatever a native writes there is
// what a later row passes on. A new row whose native needs more than one word needs a larger array
// first.
KVN_SCRIPT_DATA(KVTEST) uint32_t s_alCarryRowWord[1] = {};
// An array and not a pointer, so the 11 bytes (ten letters and the closing zero) lie in the
// module's data themselves. A pointer would put only the address there and leave the text with the
// ordinary string literals.
KVN_SCRIPT_DATA(KVTEST) char s_szCarryRowName[] = "KvCarryRow";

// A message with no payload: the event rows send it.
_ZSC_EVENT KvnCarryRowEvent() { return _ZSC_EVENT{0, nullptr}; }


// Gives the callable import slot for a native; the second pair of parentheses in a row then makes
// the call. KvTest::Imports() is evaluated inside the row's function, so the slot is looked up
// when the row runs and not when the table is built. The table can therefore be initialised before
// the module's imports are in place.
#define KVN_CARRYROW_SLOT(name) ScriptImport::name(KvTest::Imports())
// Builds one entry from the row number and a lambda without captures; the buffers can still be
// used inside it because they have static storage. The (void) casts keep rows such as 72, which
// use only s, free of unused-parameter warnings. Only rows whose native answers something assign
// r.m_lWord, so for the others the answer stays as the caller handed it in. The cast to uint32_t
// keeps an integer answer as a bare word: an int of -1 is stored as 0xFFFFFFFF, and a reader has
// to turn it back.
#define KVN_CARRYROW(row, ...) \
    KvTest::SActorRowCall { row, [](uint32_t s, uint32_t o, KvTest::SActorRowAnswer& r) { (void)s; (void)o; (void)r; __VA_ARGS__; } }

// Every row once, in row order: s is the instance's own geom, o the other REF, later words 1,
// floats 1.0, points and REF words the buffers above, names "KvCarryRow".
const KvTest::SActorRowCall s_aCarryRowCalls[] = {
    KVN_CARRYROW(66, KVN_CARRYROW_SLOT(Ztk3Actor__Setweapontemplate)(s, o)),
    KVN_CARRYROW(67, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Getweapontemplate)(s))),
    KVN_CARRYROW(68, KVN_CARRYROW_SLOT(Ztk3Actor__Setweapon)(s, o)),
    KVN_CARRYROW(69, KVN_CARRYROW_SLOT(Ztk3Actor__Resetweapon)(s)),
    KVN_CARRYROW(70, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Getweapon)(s))),
    KVN_CARRYROW(71, KVN_CARRYROW_SLOT(Ztk3Actor__Setammoinweapon)(s, o)),
    KVN_CARRYROW(72, KVN_CARRYROW_SLOT(Ztk3Actor__Pullweapon)(s)),
    KVN_CARRYROW(73, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Ownsownweapon)(s))),
    KVN_CARRYROW(74, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isweapondrawn)(s))),
    KVN_CARRYROW(75, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Currentweaponcanbeholstered)(s))),
    KVN_CARRYROW(76, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Holsterweapon)(s))),
    KVN_CARRYROW(77, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isholdingitem)(s))),
    KVN_CARRYROW(78, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Hasfreehand)(s))),
    KVN_CARRYROW(80, KVN_CARRYROW_SLOT(Ztk3Actor__Putiteminrightpocket)(s, o)),
    KVN_CARRYROW(81, KVN_CARRYROW_SLOT(Ztk3Actor__Putiteminleftpocket)(s, o)),
    KVN_CARRYROW(82, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Pullitemfromrightpocket)(s, o))),
    KVN_CARRYROW(83, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Pullitemfromleftpocket)(s, o))),
    KVN_CARRYROW(84, KVN_CARRYROW_SLOT(Ztk3Actor__Setisholdingshootableiteml)(s, o)),
    KVN_CARRYROW(85, KVN_CARRYROW_SLOT(Ztk3Actor__Setisholdingshootableitemr)(s, o)),
    KVN_CARRYROW(96, KVN_CARRYROW_SLOT(Ztk3Actor__Disablepickupclothes)(s, o)),
    KVN_CARRYROW(97, KVN_CARRYROW_SLOT(Ztk3Actor__Enablepickupclothes)(s, o)),
    KVN_CARRYROW(99, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isitemedible)(s, o))),
    KVN_CARRYROW(100, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isitemdrinkable)(s, o))),
    KVN_CARRYROW(101, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Getitemnumbitestotal)(s, o))),
    KVN_CARRYROW(102, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Getitemnumbites)(s, o))),
    KVN_CARRYROW(103, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Removeitembite)(s, o))),
    KVN_CARRYROW(104, KVN_CARRYROW_SLOT(Ztk3Actor__Restoreitembites)(s, o, 1)),
    KVN_CARRYROW(105, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Getiteminfectiontype)(s, o))),
    KVN_CARRYROW(106, KVN_CARRYROW_SLOT(Ztk3Actor__Aimweaponatgeom)(s, o, 1.0f)),
    KVN_CARRYROW(107, KVN_CARRYROW_SLOT(Ztk3Actor__Aimweaponatpos)(s, s_afCarryRowPoint, 1.0f)),
    KVN_CARRYROW(108, KVN_CARRYROW_SLOT(Ztk3Actor__Fireweapon)(s, o, 1.0f, 1)),
    KVN_CARRYROW(109, KVN_CARRYROW_SLOT(Ztk3Actor__Playfireweaponsound)(s, o)),
    KVN_CARRYROW(110, KVN_CARRYROW_SLOT(Ztk3Actor__M12_Albinofireweapon)(s, o, 1.0f, 1)),
    KVN_CARRYROW(111, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Triggerweaponpush)(s, o))),
    KVN_CARRYROW(112, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isaiminposition)(s))),
    KVN_CARRYROW(113, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isaimingattarget)(s, o, 1.0f, s_alCarryRowWord, s_afCarryRowPoint))),
    KVN_CARRYROW(114, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Reloadweapon)(s, o))),
    KVN_CARRYROW(115, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Numberofshotsleft)(s))),
    KVN_CARRYROW(121, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isitemininventory)(s, s_szCarryRowName))),
    KVN_CARRYROW(122, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Additemtoinventory)(s, o))),
    KVN_CARRYROW(123, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Removeitemfrominventory)(s, o))),
    KVN_CARRYROW(124, KVN_CARRYROW_SLOT(Ztk3Actor__Dumpinventorytoground)(s)),
    KVN_CARRYROW(125, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Undress)(s))),
    KVN_CARRYROW(126, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Dress)(s, o))),
    KVN_CARRYROW(127, KVN_CARRYROW_SLOT(Ztk3Actor__Dialoglisten)(s)),
    KVN_CARRYROW(128, KVN_CARRYROW_SLOT(Ztk3Actor__Dialogtalk)(s)),
    KVN_CARRYROW(129, KVN_CARRYROW_SLOT(Ztk3Actor__Throwknifeatref)(s, o, 1)),
    KVN_CARRYROW(138, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Findlightswitch)(s))),
    KVN_CARRYROW(139, KVN_CARRYROW_SLOT(Ztk3Actor__Togglelightswitch)(s, o, 1)),
    KVN_CARRYROW(140, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Getlightswitchstate)(s, o))),
    KVN_CARRYROW(145, KVN_CARRYROW_SLOT(Ztk3Actor__Settkescort)(s, o)),
    KVN_CARRYROW(146, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Gettkescort)(s))),
    KVN_CARRYROW(147, KVN_CARRYROW_SLOT(Ztk3Actor__Playsound)(s, o)),
    KVN_CARRYROW(148, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isweaponallowed)(s, o))),
    KVN_CARRYROW(149, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isweaponfoundattesker)(s))),
    KVN_CARRYROW(150, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Transferteskerweaponstoactor)(s))),
    KVN_CARRYROW(159, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Iswearingclothes)(s, o))),
    KVN_CARRYROW(160, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Getoriginalsuit)(s, o))),
    KVN_CARRYROW(165, KVN_CARRYROW_SLOT(Ztk3Actor__Generateaudioevent)(s, o)),
    KVN_CARRYROW(166, KVN_CARRYROW_SLOT(Ztk3Actor__Playactorspeech)(s, o, 1)),
    KVN_CARRYROW(167, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Playresourceasspeech)(s, o))),
    KVN_CARRYROW(168, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Playlocaleresourceasspeech)(s, s_szCarryRowName))),
    KVN_CARRYROW(169, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Getlocalesoundresource)(s, s_szCarryRowName))),
    KVN_CARRYROW(170, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Playrandomlocaleresourceasspeech)(s, s_szCarryRowName))),
    KVN_CARRYROW(171, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isspeechplaying)(s))),
    KVN_CARRYROW(172, KVN_CARRYROW_SLOT(Ztk3Actor__Stopspeech)(s)),
    KVN_CARRYROW(191, KVN_CARRYROW_SLOT(Ztk3Actor__Sendeventtoactorswithinbox)(s, KvnCarryRowEvent(), o)),
    KVN_CARRYROW(193, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Findclosestcharactertype)(s, o, s_afCarryRowPoint, 1.0f))),
    KVN_CARRYROW(195, KVN_CARRYROW_SLOT(Ztk3Actor__Dummy)(s)),
    KVN_CARRYROW(198, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Getsecuritydeviceloopingsound)(s, o))),
    KVN_CARRYROW(199, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Getsecuritydeviceweaponfoundsound)(s, o))),
    KVN_CARRYROW(214, KVN_CARRYROW_SLOT(Ztk3Actor__Addmouthemitter)(s, o)),
    KVN_CARRYROW(215, KVN_CARRYROW_SLOT(Ztk3Actor__Removemouthemitter)(s, o)),
    KVN_CARRYROW(216, KVN_CARRYROW_SLOT(Ztk3Actor__Onpickupitem)(s, o)),
    KVN_CARRYROW(217, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isenteringorleavingelevator)(s))),
    KVN_CARRYROW(218, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isinorusingelevator)(s))),
    KVN_CARRYROW(219, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isinoutsidelocation)(s))),
    KVN_CARRYROW(220, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isinelevator)(s))),
    KVN_CARRYROW(221, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Getelevatorhatchgeom)(s))),
    KVN_CARRYROW(222, KVN_CARRYROW_SLOT(Ztk3Actor__Broadcasttoothersinelevator)(s, o, KvnCarryRowEvent())),
    KVN_CARRYROW(224, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Ispointinsideelevatorarea)(s, s_afCarryRowPoint))),
    KVN_CARRYROW(226, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Ztk3Actor__Isteskerhidingbehindnextdoor)(s, s_alCarryRowWord, s_afCarryRowPoint))),
    KVN_CARRYROW(600, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Attachrhand)(s, o))),
    KVN_CARRYROW(601, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Attachlhand)(s, o))),
    KVN_CARRYROW(602, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Detachrhand)(s, o))),
    KVN_CARRYROW(603, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Detachlhand)(s, o))),
    KVN_CARRYROW(604, KVN_CARRYROW_SLOT(Item__Resetedibleitem)(s, s_afCarryRowPoint)),
    KVN_CARRYROW(605, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Getlhanditem)(s))),
    KVN_CARRYROW(606, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Getrhanditem)(s))),
    KVN_CARRYROW(607, KVN_CARRYROW_SLOT(Item__Enablepickup)(s, o)),
    KVN_CARRYROW(608, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Setowner)(s, o))),
    KVN_CARRYROW(609, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Setownerparent)(s, o, 1))),
    KVN_CARRYROW(610, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Getparent)(s))),
    KVN_CARRYROW(611, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Getowner)(s))),
    KVN_CARRYROW(612, KVN_CARRYROW_SLOT(Item__Setitemstate)(s, o)),
    KVN_CARRYROW(613, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Getitemstate)(s))),
    KVN_CARRYROW(614, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Isitemhidden)(s))),
    KVN_CARRYROW(615, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Isitemactive)(s))),
    KVN_CARRYROW(616, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Sliprighthanditem)(s))),
    KVN_CARRYROW(617, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Sliprighthanditemnoevent)(s))),
    KVN_CARRYROW(618, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Sliplefthanditem)(s))),
    KVN_CARRYROW(619, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Sliplefthanditemnoevent)(s))),
    KVN_CARRYROW(620, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Isitemcontainer)(s))),
    KVN_CARRYROW(621, KVN_CARRYROW_SLOT(Item__Insertitemincontainer)(s, o)),
    KVN_CARRYROW(622, KVN_CARRYROW_SLOT(Item__Removeitemfromcontainer)(s, o)),
    KVN_CARRYROW(623, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Putlhitemtopos)(s, s_afCarryRowPoint))),
    KVN_CARRYROW(624, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Putrhitemtopos)(s, s_afCarryRowPoint))),
    KVN_CARRYROW(625, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Containweapons)(s))),
    KVN_CARRYROW(626, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Containmetallicweapons)(s))),
    KVN_CARRYROW(627, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Iscontainerisempty)(s))),
    KVN_CARRYROW(628, KVN_CARRYROW_SLOT(Item__Setvisibletonpcs)(s, o)),
    KVN_CARRYROW(629, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Iscontainercontainsitem)(s, o))),
    KVN_CARRYROW(630, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Getitemincontainer)(s, s_szCarryRowName))),
    KVN_CARRYROW(631, KVN_CARRYROW_SLOT(Item__Clearfooddrinkinfection)(s)),
    KVN_CARRYROW(632, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Getanim)(s, s_szCarryRowName))),
    KVN_CARRYROW(633, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Playanimsegment)(s, o, 1, 1.0f, 1.0f, 1.0f))),
    KVN_CARRYROW(634, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Useitemactivateanimation)(s))),
    KVN_CARRYROW(635, KVN_CARRYROW_SLOT(Item__Setforceunpickablebytk)(s, o)),
    KVN_CARRYROW(636, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Getforceunpickablebytk)(s))),
    KVN_CARRYROW(637, KVN_CARRYROW_SLOT(Item__Hideitem)(s)),
    KVN_CARRYROW(638, KVN_CARRYROW_SLOT(Item__Showitem)(s)),
    KVN_CARRYROW(639, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Isitemlarge)(s))),
    KVN_CARRYROW(640, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Isitemcigarette)(s))),
    KVN_CARRYROW(641, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Hastemplate)(s, o))),
    KVN_CARRYROW(642, r.m_lWord = uint32_t(KVN_CARRYROW_SLOT(Item__Isitemontopofelevator)(s))),
    KVN_CARRYROW(643, KVN_CARRYROW_SLOT(Item__Setscale)(s, 1.0f)),
};

#undef KVN_CARRYROW
#undef KVN_CARRYROW_SLOT

// ActorRowsCall gets kCarryRows as the count for both the table and the answer array, so the two
// must agree: 82 actor rows and 44 item rows make 126. Adding or dropping a row without changing
// the constant in the header stops the build here. The check sees the count alone; a row entered
// twice or out of order has to be noticed by hand. Order matters because all rows act on the same
// two REFs, so what one native changes can alter the answer of a later one.
static_assert(sizeof s_aCarryRowCalls / sizeof s_aCarryRowCalls[0] == KvTest::kCarryRows);

// Declared ahead of its body because the descriptor and the root state controller below already
// refer to it.
KVN_DECLARE(CarryRowsRootRun);
// The locals type given here must be the one KVN_BEGIN names in the body, since both describe the
// same frame. If the run function ever needs a value that outlives a sleep, change the two
// together.
KVN_DESCRIPTOR(KVTEST, CarryRowsRootRun, KvNoLocals, 0);
// A root with nothing but a run function: the enter, exit and message handler places and the
// function table are null, with 0 as the table's length. It stands at depth 1 and has no parent,
// because the class has no base class whose root it could name. With no enter function, the first
// code of this class to run in the state is CarryRowsRootRun.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_CarryRowsRoot = {
    &CarryRowsRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
// The class name as the creator record carries it. Code that looks the class up by name depends on
// this exact spelling.
KVN_SCRIPT_DATA(KVTEST) char s_szCarryRows[] = "Kvtest_CarryRows";
// One REF: 4 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aCarryRowsProperties[] = {1 * 8 + 5, 6};

// Makes all the calls before its first sleep, so no wait of its own falls between two rows and the
// whole table belongs to a single run. Being resumed later does not start the calls again.
float CarryRowsRootRun(_ScriptState* ctx)
{
    // Opens the resumable body: a later run continues behind the sleep that was last reached
    // instead of at the top. Ordinary C++ locals would be lost at each sleep, which is why none
    // are kept here.
    KVN_BEGIN(KvNoLocals, 64);
    // A plain C++ call and not a KVN_CALL, so it has no resume point and must get through the
    // whole table before it returns. The counter is passed by address so that it can be moved on
    // with the rows. This file never sets it back to 0; whoever starts another run has to do that
    // first, or the count goes on from the old value.
    KvTest::ActorRowsCall(ctx, s_aCarryRowCalls, KvTest::kCarryRows, KvTest::g_aCarryRows, &KvTest::g_iCarryRows);
    // Keeps a wake-up harmless: if the state is resumed, it goes straight back to sleep. Without
    // the loop a wake-up would run on into the end of the run function.
    for (;;) {
        // A negative time sets no moment for waking, so the state stays stopped after the last
        // row.
        KVN_SLEEP(-1.0f);
    }
    // Not reached, because the loop above has no way out, but still needed to close the block that
    // KVN_BEGIN opened.
    KVN_END_RUN();
}

}  // namespace

// The base class, virtual-state table and message handler places are null, so the class stands
// alone and handles no messages itself. The size of its variables comes from SActorRowsVars, and
// ActorRowsImports deals with the same layout. The property words above are written by hand for
// one REF and do not follow that struct: a second import would need them changed as well.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_CarryRows = {
    s_szCarryRows, sizeof(KvTest::SActorRowsVars), 0, &s_CarryRowsRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &KvTest::ActorRowsImports, nullptr, nullptr, nullptr, s_aCarryRowsProperties};
