/*
 * Calls 138 script natives once each and records what they answer. The constant table
 * s_aWorldRowCalls pairs a row number with a small function that makes one call; the class record
 * g_WorldRows leads to the root state, whose run function hands the whole table to ActorRowsCall
 * and then goes to sleep. Word and float results go into the row's SActorRowAnswer, while results
 * returned through a pointer land in s_aWorldRowOut, which those rows share, so a later one can
 * overwrite them. The table length, kWorldRowTotal and the answer array must stay equal.
 */
#include "scripts/kvtest/scripttestworldrows.h"

#include "engine/script/scriptcall.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "script/scriptimports.h"

// An answer's index is its place in the table and not its row number, because the row numbers have
// gaps. Rows 280 to 286 take indexes 0 to 6, rows 390 to 463 take 7 to 80, rows 491 to 541 take 81
// to 131 and rows 575 to 580 take 132 to 137. An inserted row shifts the answers behind it. A row
// whose native returns nothing, such as 280, stores nothing in its answer.
KVN_SCRIPT_DATA(KVTEST) KvTest::SActorRowAnswer KvTest::g_aWorldRows[KvTest::kWorldRowTotal];
// Kept beside the array because zero can be a real answer, so the array alone cannot show which
// rows ran. The count and the array are global: two instances of the class would share them and
// not keep their own.
int KvTest::g_iWorldRows = 0;

namespace {

// The buffers the rows' results, points, records, REF words and names point into, in the
// module's data as a compiled script's are.
KVN_SCRIPT_DATA(KVTEST) uint32_t s_aWorldRowOut[16] = {};
// The first index is the argument's position in the call, counted from zero without the result
// pointer. Row 413 passes its result buffer, then s as argument 0 and blocks 1, 2 and 3 as
// arguments 1 to 3; row 458 has its pointer first and uses block 0. Two pointers of one call
// therefore never overlap. A block is 16 words, or 64 bytes, and nothing here clears it between
// rows, so what a native writes there is still present when a later row passes the same block.
KVN_SCRIPT_DATA(KVTEST) uint32_t s_aWorldRowBlock[8][16] = {};
// One writable array serves all the name arguments, so rows 447 and 452 pass the same address
// three times. A native that wrote through it would change the name for the rows that follow.
KVN_SCRIPT_DATA(KVTEST) char s_szWorldRowName[] = "KvWorldRow";

// A script pointer of whatever type the row's slot takes.
struct SWorldRowBuffer {
    // Untyped, so that one kind of buffer can stand for a point, a record or REF words alike. The
    // struct does not own the memory; it points into the static arrays above.
    void* m_p;
    template <class T>
    operator T*() const
    {
        // The compiler deduces T from the slot's parameter, so a row needs no cast of its own: for
        // a float* parameter T becomes float. Only pointers can be deduced, so a buffer given
        // where the slot takes a plain word fails to compile. The cast checks neither type nor
        // size, which means that what the native reads or writes has to fit in the buffer's 64
        // bytes; a point of three floats takes 12.
        return static_cast<T*>(m_p);
    }
};
// The array argument decays to a pointer to its first word, so Buf(s_aWorldRowBlock[2]) points 128
// bytes into the blocks.
SWorldRowBuffer Buf(uint32_t* words) { return SWorldRowBuffer{words}; }

// A message with no payload: the event rows send it.
_ZSC_EVENT KvnWorldRowEvent() { return _ZSC_EVENT{0, nullptr}; }


// The slot is looked up when a row runs and not when the table is built, because the macro is
// expanded inside the row's lambda. The table can therefore be initialised before the module's
// imports are filled.
#define KVN_WORLDROW_SLOT(name) ScriptImport::name(KvTest::Imports())
// The lambda captures nothing: the buffers and the name have static storage, and the rest arrives
// as parameters. The casts to void keep rows that leave a parameter unused, such as 451, from
// raising warnings. The other REF goes to the first word argument after s, even when something
// stands between them: in row 405 a pointer and a float do. The uint32_t casts in the rows bring
// differing result types into the one word field.
#define KVN_WORLDROW(row, ...) \
    KvTest::SActorRowCall { row, [](uint32_t s, uint32_t o, KvTest::SActorRowAnswer& r) { (void)s; (void)o; (void)r; __VA_ARGS__; } }

// Every row once, in row order: s is the instance's own geom, o the other REF, later words 1,
// floats 1.0, events a message without payload, tasks (1, 2), pointers the buffers above, names
// "KvWorldRow".
const KvTest::SActorRowCall s_aWorldRowCalls[] = {
    KVN_WORLDROW(280, KVN_WORLDROW_SLOT(Tk3Gui__Displayinfo)(s_szWorldRowName)),
    KVN_WORLDROW(281, KVN_WORLDROW_SLOT(Tk3Gui__Displaypipinfo)(s_szWorldRowName)),
    KVN_WORLDROW(282, KVN_WORLDROW_SLOT(Tk3Gui__Displaywarning)(s_szWorldRowName)),
    KVN_WORLDROW(283, KVN_WORLDROW_SLOT(Tk3Gui__Displaypipwarning)(s_szWorldRowName)),
    KVN_WORLDROW(284, KVN_WORLDROW_SLOT(Tk3Gui__Displayhint)(s_szWorldRowName)),
    KVN_WORLDROW(285, KVN_WORLDROW_SLOT(Tk3Gui__Displaysubtitle)(s_szWorldRowName)),
    KVN_WORLDROW(286, KVN_WORLDROW_SLOT(Tk3Gui__Displaysubtitletimed)(s_szWorldRowName, 1.0f)),
    KVN_WORLDROW(390, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Tk3Weapon__Getweapontemplate)(s))),
    KVN_WORLDROW(391, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Tk3Weapon__Getweapontype)(s))),
    KVN_WORLDROW(392, r.m_fReal = KVN_WORLDROW_SLOT(Tk3Weapon__Gettimebetweenshots)(s)),
    KVN_WORLDROW(393, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Tk3Weapon__Getweaponoperations)(s))),
    KVN_WORLDROW(394, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Tk3Weapon__Weaponfiresprojectiles)(s))),
    KVN_WORLDROW(395, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Tk3Weapon__Getprojectilesinmagazine)(s))),
    KVN_WORLDROW(396, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Tk3Weapon__Emptyweapon)(s))),
    KVN_WORLDROW(397, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Tk3Weapon__Setprojectilesinmagazine)(s, o, 1))),
    KVN_WORLDROW(398, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Tk3Weapon__Weaponissmall)(s))),
    KVN_WORLDROW(399, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Tk3Weapon__Issniper)(s))),
    KVN_WORLDROW(400, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Tk3Weapon__Isdetectable)(s))),
    KVN_WORLDROW(401, KVN_WORLDROW_SLOT(Coverlist__Releasecover)(s, Buf(s_aWorldRowBlock[1]))),
    KVN_WORLDROW(402, KVN_WORLDROW_SLOT(Coverlist__Checkcoverfrompos)(Buf(s_aWorldRowOut), s, o, Buf(s_aWorldRowBlock[2]), 1.0f, _eDirection(4))),
    KVN_WORLDROW(403, KVN_WORLDROW_SLOT(Coverlist__Getbestcoverfrompos)(Buf(s_aWorldRowOut), s, o, Buf(s_aWorldRowBlock[2]), 1.0f, _eDirection(4))),
    KVN_WORLDROW(404, KVN_WORLDROW_SLOT(Coverlist__Getbestcover)(Buf(s_aWorldRowOut), s, o, 1, 1.0f, _eDirection(4))),
    KVN_WORLDROW(405, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Coverlist__Getcoverindexesaroundpos)(s, Buf(s_aWorldRowBlock[1]), 1.0f, o, Buf(s_aWorldRowBlock[4])))),
    KVN_WORLDROW(406, KVN_WORLDROW_SLOT(Coverlist__Getpisscover)(Buf(s_aWorldRowOut), s, o, 1.0f)),
    KVN_WORLDROW(407, KVN_WORLDROW_SLOT(Coverlist__Getpissposdir)(s, o, Buf(s_aWorldRowBlock[2]))),
    KVN_WORLDROW(408, KVN_WORLDROW_SLOT(Coverlist__Getcoverposdir)(s, Buf(s_aWorldRowBlock[1]))),
    KVN_WORLDROW(409, KVN_WORLDROW_SLOT(Coverlist__Getcoverposdir_Pos)(s, Buf(s_aWorldRowBlock[1]), Buf(s_aWorldRowBlock[2]))),
    KVN_WORLDROW(410, KVN_WORLDROW_SLOT(Coverlist__Getcoverposition)(Buf(s_aWorldRowOut), s, o, 1, Buf(s_aWorldRowBlock[3]))),
    KVN_WORLDROW(411, KVN_WORLDROW_SLOT(Coverlist__Getshootposdir)(s, Buf(s_aWorldRowBlock[1]), o)),
    KVN_WORLDROW(412, KVN_WORLDROW_SLOT(Coverlist__Getshootposdir_Pos)(s, Buf(s_aWorldRowBlock[1]), Buf(s_aWorldRowBlock[2]), o)),
    KVN_WORLDROW(413, KVN_WORLDROW_SLOT(Coverlist__Getintermediateposition)(Buf(s_aWorldRowOut), s, Buf(s_aWorldRowBlock[1]), Buf(s_aWorldRowBlock[2]), Buf(s_aWorldRowBlock[3]), 1.0f)),
    KVN_WORLDROW(414, KVN_WORLDROW_SLOT(Actorcommunication__Registerradiouser)(s, o)),
    KVN_WORLDROW(415, KVN_WORLDROW_SLOT(Actorcommunication__Sendradiomessage)(s, o, KvnWorldRowEvent())),
    KVN_WORLDROW(416, KVN_WORLDROW_SLOT(Actorcommunication__Sendradiomessagetoclosestn)(s, o, 1, KvnWorldRowEvent())),
    KVN_WORLDROW(417, KVN_WORLDROW_SLOT(Actorcommunication__Sendradiomessagetoneedeforce)(s, o, 1.0f, KvnWorldRowEvent())),
    KVN_WORLDROW(418, KVN_WORLDROW_SLOT(Actorcommunication__Sendrangedmessage)(s, 1.0f, KvnWorldRowEvent())),
    KVN_WORLDROW(419, KVN_WORLDROW_SLOT(Actorcommunication__Sendglobalevent)(s, KvnWorldRowEvent())),
    KVN_WORLDROW(420, KVN_WORLDROW_SLOT(Actorcommunication__Sendeventtoactorsinbox)(s, KvnWorldRowEvent())),
    KVN_WORLDROW(421, KVN_WORLDROW_SLOT(Actorcommunication__Sendeventtoactorsinbox2)(s, KvnWorldRowEvent())),
    KVN_WORLDROW(422, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Fightcontroller__Attackingtarget)(s, o, 1))),
    KVN_WORLDROW(423, KVN_WORLDROW_SLOT(Fightcontroller__Requestcoverfire)(s, o)),
    KVN_WORLDROW(424, KVN_WORLDROW_SLOT(Fightcontroller__Huntingtarget)(s, o, 1)),
    KVN_WORLDROW(425, KVN_WORLDROW_SLOT(Fightcontroller__Standby)(s, o, 1)),
    KVN_WORLDROW(426, KVN_WORLDROW_SLOT(Fightcontroller__Updatetargetinfo)(s, o, 1)),
    KVN_WORLDROW(427, KVN_WORLDROW_SLOT(Fightcontroller__Signoff)(s)),
    KVN_WORLDROW(428, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Fightcontroller__Querytarget)(s, o))),
    KVN_WORLDROW(429, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Fightcontroller__Querytargetclose)(s))),
    KVN_WORLDROW(430, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Fightcontroller__Queryshouldattack)(s, o))),
    KVN_WORLDROW(431, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Fightcontroller__Iscombathappening)())),
    KVN_WORLDROW(432, KVN_WORLDROW_SLOT(Fightcontroller__Requestnewposition)(s)),
    KVN_WORLDROW(433, KVN_WORLDROW_SLOT(Guardquartercontroller__Initializeweaponstorage)(s, o)),
    KVN_WORLDROW(434, KVN_WORLDROW_SLOT(Guardquartercontroller__Registeractor)(s, o)),
    KVN_WORLDROW(435, KVN_WORLDROW_SLOT(Guardquartercontroller__Delegatetask)(s, ScriptTask{1, 2})),
    KVN_WORLDROW(436, KVN_WORLDROW_SLOT(Guardquartercontroller__Taskdone)(s, o)),
    KVN_WORLDROW(437, KVN_WORLDROW_SLOT(Guardquartercontroller__Accepttask)(s, ScriptTask{1, 2})),
    KVN_WORLDROW(438, KVN_WORLDROW_SLOT(Guardquartercontroller__Actornotavailable)(s, o)),
    KVN_WORLDROW(439, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Guardquartercontroller__Getclosestbodybagbox)(s, o))),
    KVN_WORLDROW(440, KVN_WORLDROW_SLOT(Guardquartercontroller__Decreasebodybagboxcapacity)(s, o)),
    KVN_WORLDROW(441, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Guardquartercontroller__Canaddweapontostorage)(s, o))),
    KVN_WORLDROW(442, KVN_WORLDROW_SLOT(Guardquartercontroller__Placeweaponinstorage)(s, o)),
    KVN_WORLDROW(443, KVN_WORLDROW_SLOT(Guardquartercontroller__Removeweaponfromstorage)(s, o)),
    KVN_WORLDROW(444, KVN_WORLDROW_SLOT(Guardquartercontroller__Getstorageposdirref)(s, Buf(s_aWorldRowBlock[1]), Buf(s_aWorldRowBlock[2]), Buf(s_aWorldRowBlock[3]))),
    KVN_WORLDROW(445, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Guardquartercontroller__Isweaponinstorage)(s, o))),
    KVN_WORLDROW(446, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Guardquartercontroller__Getweaponreffromstorage)(s, o))),
    KVN_WORLDROW(447, KVN_WORLDROW_SLOT(Dialog__Startdialog)(s, o, s_szWorldRowName, s_szWorldRowName, s_szWorldRowName)),
    KVN_WORLDROW(448, KVN_WORLDROW_SLOT(Dialog__Startonelinerdialog)(s, o, s_szWorldRowName)),
    KVN_WORLDROW(449, KVN_WORLDROW_SLOT(Dialog__Startonelinerdialognoturn)(s, o, s_szWorldRowName)),
    KVN_WORLDROW(450, KVN_WORLDROW_SLOT(Dialog__Pushdialogcamera)(s, o)),
    KVN_WORLDROW(451, KVN_WORLDROW_SLOT(Dialog__Popdialogcamera)()),
    KVN_WORLDROW(452, KVN_WORLDROW_SLOT(Dialog__Startdialogex)(s, o, s_szWorldRowName, s_szWorldRowName, s_szWorldRowName, 1, 1, 1, 1, 1)),
    KVN_WORLDROW(453, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Dialog__Isplaying)())),
    KVN_WORLDROW(454, KVN_WORLDROW_SLOT(Dialog__Setnotifytarget)(s, KvnWorldRowEvent())),
    KVN_WORLDROW(455, KVN_WORLDROW_SLOT(Dialog__Stopdialog)()),
    KVN_WORLDROW(456, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Dialog__Actorplaynextdialog)(s, s_szWorldRowName, o, s_szWorldRowName))),
    KVN_WORLDROW(457, KVN_WORLDROW_SLOT(Dialog__Setdialogskipable)(s)),
    KVN_WORLDROW(458, KVN_WORLDROW_SLOT(Dialog__Settkposbeforedialog)(Buf(s_aWorldRowBlock[0]))),
    KVN_WORLDROW(459, KVN_WORLDROW_SLOT(Zusepoint__Lock)(s)),
    KVN_WORLDROW(460, KVN_WORLDROW_SLOT(Zusepoint__Unlock)(s)),
    KVN_WORLDROW(461, KVN_WORLDROW_SLOT(Zusepoint__Changeprobability)(s, 1.0f)),
    KVN_WORLDROW(462, KVN_WORLDROW_SLOT(Zusepoint__Relocate)(s)),
    KVN_WORLDROW(463, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Zusepoint__Islocked)(s))),
    KVN_WORLDROW(491, KVN_WORLDROW_SLOT(Ztk3Boid__Die)(s)),
    KVN_WORLDROW(492, r.m_fReal = KVN_WORLDROW_SLOT(Ztk3Boid__Getdistancefrombonetoobject)(s, o, 1)),
    KVN_WORLDROW(493, KVN_WORLDROW_SLOT(Ztk3Boid__Getfacing)(Buf(s_aWorldRowOut), s)),
    KVN_WORLDROW(494, KVN_WORLDROW_SLOT(Ztk3Boid__Disableboid)(s)),
    KVN_WORLDROW(495, KVN_WORLDROW_SLOT(Ztk3Boid__Shootintoground)(s)),
    KVN_WORLDROW(496, KVN_WORLDROW_SLOT(Ztk3Boid__Disableallbehaviors)(s)),
    KVN_WORLDROW(497, KVN_WORLDROW_SLOT(Ztk3Boid__Updatelocalspace)(s, o)),
    KVN_WORLDROW(498, KVN_WORLDROW_SLOT(Ztk3Boid__Setminmaxspeed)(s, 1.0f, 1.0f)),
    KVN_WORLDROW(499, KVN_WORLDROW_SLOT(Ztk3Boid__Resetspeed)(s)),
    KVN_WORLDROW(500, KVN_WORLDROW_SLOT(Ztk3Boid__Setminmaxforce)(s, 1.0f, 1.0f)),
    KVN_WORLDROW(501, KVN_WORLDROW_SLOT(Ztk3Boid__Setvisionrangeandangle)(s, 1.0f, 1.0f)),
    KVN_WORLDROW(502, KVN_WORLDROW_SLOT(Ztk3Boid__Applyconstantforce)(s, 1.0f, 1.0f, 1.0f, o)),
    KVN_WORLDROW(503, KVN_WORLDROW_SLOT(Ztk3Boid__Enablebanking)(s, o)),
    KVN_WORLDROW(504, KVN_WORLDROW_SLOT(Ztk3Boid__Setforceconstraint)(s, 1.0f, 1.0f, 1.0f)),
    KVN_WORLDROW(505, KVN_WORLDROW_SLOT(Ztk3Boid__Enableseparation)(s, 1.0f, o)),
    KVN_WORLDROW(506, KVN_WORLDROW_SLOT(Ztk3Boid__Enablecohesion)(s, o)),
    KVN_WORLDROW(507, KVN_WORLDROW_SLOT(Ztk3Boid__Enableallignment)(s, o)),
    KVN_WORLDROW(508, KVN_WORLDROW_SLOT(Ztk3Boid__Enableflee)(s, o, 1.0f, 1)),
    KVN_WORLDROW(509, KVN_WORLDROW_SLOT(Ztk3Boid__Enablefall)(s, 1.0f, 1.0f, 1.0f, o)),
    KVN_WORLDROW(510, KVN_WORLDROW_SLOT(Ztk3Boid__Enablestayinbox)(s, o, 1)),
    KVN_WORLDROW(511, KVN_WORLDROW_SLOT(Ztk3Boid__Enablestayinspherepos)(s, Buf(s_aWorldRowBlock[1]), 1.0f, o)),
    KVN_WORLDROW(512, KVN_WORLDROW_SLOT(Ztk3Boid__Enablestayinsphere)(s, o, 1.0f, 1)),
    KVN_WORLDROW(513, KVN_WORLDROW_SLOT(Ztk3Boid__Enablefollowwaypoints)(s, o, 1.0f, 1, 1)),
    KVN_WORLDROW(514, KVN_WORLDROW_SLOT(Ztk3Boid__Enablewander2D)(s, 1.0f, 1.0f, 1.0f, 1.0f, o)),
    KVN_WORLDROW(515, KVN_WORLDROW_SLOT(Ztk3Boid__Enableseekref)(s, o, 1)),
    KVN_WORLDROW(516, KVN_WORLDROW_SLOT(Ztk3Boid__Enableseekpos)(s, Buf(s_aWorldRowBlock[1]), o)),
    KVN_WORLDROW(517, KVN_WORLDROW_SLOT(Ztk3Boid__Enablefallbehavior)(s, 1.0f, 1.0f, 1.0f, o)),
    KVN_WORLDROW(518, KVN_WORLDROW_SLOT(Ztk3Boid__Setdragtarget)(s, o, 1, Buf(s_aWorldRowBlock[3]))),
    KVN_WORLDROW(519, KVN_WORLDROW_SLOT(Ztk3Boid__Releasedragtarget)(s, o)),
    KVN_WORLDROW(520, KVN_WORLDROW_SLOT(Ztk3Boid__Setpos)(s, 1.0f, 1.0f, 1.0f)),
    KVN_WORLDROW(521, KVN_WORLDROW_SLOT(Ztk3Boid__Setglobalbonescale)(s, 1.0f)),
    KVN_WORLDROW(522, KVN_WORLDROW_SLOT(Friskbox__Addguardtofriskbox)(s, o)),
    KVN_WORLDROW(523, KVN_WORLDROW_SLOT(Friskbox__Removeguardfromfriskbox)(s, o)),
    KVN_WORLDROW(524, KVN_WORLDROW_SLOT(Friskbox__Setenabled)(s, o)),
    KVN_WORLDROW(525, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Friskbox__Isenabled)(s))),
    KVN_WORLDROW(526, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Friskbox__Playfriskokanimmirrored)(s, o))),
    KVN_WORLDROW(527, KVN_WORLDROW_SLOT(Friskbox__Addsuitcase)(s, o)),
    KVN_WORLDROW(528, KVN_WORLDROW_SLOT(Friskbox__Removesuitcase)(s, o)),
    KVN_WORLDROW(529, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Friskbox__Isteskercarryingconfsuitcase)(s))),
    KVN_WORLDROW(530, KVN_WORLDROW_SLOT(Friskbox__Setsuitcaseplaced)(s, o)),
    KVN_WORLDROW(531, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Friskbox__Issurrendweaponenabled)(s))),
    KVN_WORLDROW(532, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Friskbox__Canpickupweaponsitems)(s))),
    KVN_WORLDROW(533, KVN_WORLDROW_SLOT(Friskbox__Setteskerssuitcasechecked)(s, o)),
    KVN_WORLDROW(534, KVN_WORLDROW_SLOT(Osd__Addinfo)(s_szWorldRowName, s_szWorldRowName)),
    KVN_WORLDROW(535, KVN_WORLDROW_SLOT(Osd__Addtickoffmark)()),
    KVN_WORLDROW(536, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Ztk3Securitycamera__Getfusebox)(s))),
    KVN_WORLDROW(537, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Ztk3Securitycamera__Getradiochannel)(s))),
    KVN_WORLDROW(538, KVN_WORLDROW_SLOT(Ztk3Securitycamera__Getfootpoint)(Buf(s_aWorldRowOut), s)),
    KVN_WORLDROW(539, KVN_WORLDROW_SLOT(Poscontroller__Addactor)(s, o)),
    KVN_WORLDROW(540, KVN_WORLDROW_SLOT(Poscontroller__Removeactor)(s, o)),
    KVN_WORLDROW(541, KVN_WORLDROW_SLOT(Poscontroller__Getposition)(Buf(s_aWorldRowOut), s, o)),
    KVN_WORLDROW(575, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Bloodtrail__Isbloodtrail)(s))),
    KVN_WORLDROW(576, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Bloodtrail__Getnexttrailpoint)(s))),
    KVN_WORLDROW(577, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Bloodtrail__Gettrailnumber)(s))),
    KVN_WORLDROW(578, KVN_WORLDROW_SLOT(Bloodtrail__Deactivatetrail)(s)),
    KVN_WORLDROW(579, r.m_lWord = uint32_t(KVN_WORLDROW_SLOT(Cigs__Getcig)(s, Buf(s_aWorldRowBlock[1])))),
    KVN_WORLDROW(580, KVN_WORLDROW_SLOT(Cigs__Freecig)(s, o)),
};

#undef KVN_WORLDROW
#undef KVN_WORLDROW_SLOT

// The four runs of row numbers hold 7 + 74 + 51 + 6 = 138 rows. The same constant sizes
// g_aWorldRows and is the count handed to ActorRowsCall, so a shorter table would be read past its
// end; the build stops instead. Adding or removing a row means changing kWorldRowTotal as well.
// This checks the count alone: the ascending order of the row numbers is kept by hand.
static_assert(sizeof s_aWorldRowCalls / sizeof s_aWorldRowCalls[0] == KvTest::kWorldRowTotal);

// Stands before the descriptor and the state record because both lead to the function, whose body
// comes after them.
KVN_DECLARE(WorldRowsRootRun);
// Defines WorldRowsRootRun_fc, which the root state points to. KvNoLocals is also the locals type
// the body names in KVN_BEGIN; a body that had to keep values over a sleep would need its own type
// in both places.
KVN_DESCRIPTOR(KVTEST, WorldRowsRootRun, KvNoLocals, 0);
// The root has a run function but no enter function, no message handler and no parent. The first 1
// is its depth; a child state would take its parent's depth plus one, here 2.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_WorldRowsRoot = {
    &WorldRowsRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
// A scene picks the class by this string in an object's script event, so a changed spelling would
// no longer match the scenes that use it.
KVN_SCRIPT_DATA(KVTEST) char s_szWorldRows[] = "Kvtest_WorldRows";
// One REF: 4 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aWorldRowsProperties[] = {1 * 8 + 5, 6};

float WorldRowsRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    // This is an ordinary C++ call and not a KVN_CALL, so the pass cannot sleep part way: the rows
    // run back to back in one turn of the script, and whatever state one row leaves on the geom is
    // what the next row meets. The context goes along because the instance's geom and its imported
    // REF are reached through it.
    KvTest::ActorRowsCall(ctx, s_aWorldRowCalls, KvTest::kWorldRowTotal, KvTest::g_aWorldRows, &KvTest::g_iWorldRows);
    // If the script is run again after the sleep, the loop sends it back to sleep, so the rows are
    // not called a second time and control does not run off the end of the state.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

// Defined outside the unnamed namespace because the header declares it extern. The variable size,
// the import function and the property list have to agree: SActorRowsVars gives the room,
// ActorRowsImports fills it and s_aWorldRowsProperties describes the one REF taken. A further
// import would change all three together.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_WorldRows = {
    s_szWorldRows, sizeof(KvTest::SActorRowsVars), 0, &s_WorldRowsRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &KvTest::ActorRowsImports, nullptr, nullptr, nullptr, s_aWorldRowsProperties};
