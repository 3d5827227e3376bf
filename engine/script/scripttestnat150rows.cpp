/*
 * Makes 138 import calls from one script instance, covering slots that return a word or a float,
 * fill a caller's buffer, or take events, tasks, names and pointers. Each table row pairs a row
 * number with a lambda that supplies fixed arguments and stores a direct result in its answer. The
 * root state's run function passes the table with the answer array and counter to
 * KvTest::ActorRowsCall, then sleeps in an endless loop. Results written through pointers stay in
 * the file's own buffers, not in the answers. The creator at the end ties the root state to the
 * imports and the REF property that the calls depend on.
 */
#include "engine/script/scripttestnat150rows.h"

#include "engine/script/scriptcall.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "engine/script/scripttestmodule.h"
#include "script/scriptimports.h"

// Shares its length constant with the table. The row numbers come in four runs, so a position has
// to be worked out per run: 280 to 286 are at 0 to 6, 390 to 463 at 7 to 80, 491 to 541 at 81 to
// 131, and 575 to 580 at 132 to 137. Row 500 is thus at 81 + (500 - 491) = 90.
KVN_SCRIPT_DATA(KVTEST) KvTest::SActorRowAnswer KvTest::g_aNat150Rows[KvTest::kNat150Rows];
// Kept out of the module's data, as it lacks the KVN_SCRIPT_DATA mark the answers carry. It starts
// at zero with the process, and this file does not reset it for a further instance.
int KvTest::g_iNat150Rows = 0;

namespace {

// The buffers the rows' results, points, records, REF words and names point into, in the
// module's data as a compiled script's are.
KVN_SCRIPT_DATA(KVTEST) uint32_t s_aRow150Out[16] = {};
// A block's index is the place of its argument in the call, counted from 0 and leaving out a
// leading s_aRow150Out. Row 405 passes blocks 1 and 4 as its second and fifth arguments; row 410
// passes block 3, which follows s, o and 1. Pointers within one call therefore never overlap, and
// a value found in a block tells which argument it came through. A block has 16 words, 64 bytes,
// so block 4 starts at byte 256. Later rows reuse the blocks without clearing them.
KVN_SCRIPT_DATA(KVTEST) uint32_t s_aRow150Block[8][16] = {};
// Writable and 9 bytes long with its closing zero. Some rows pass it more than once: 447 and 452
// three times, 456 and 534 twice. Their text arguments are then the same pointer, so a mix-up in
// the order of these texts would not show in the result.
KVN_SCRIPT_DATA(KVTEST) char s_szRow150Name[] = "KvRow150";

// A script pointer of whatever type the row's slot takes.
struct SRow150Buffer {
    void* m_p;
    // A template, because the slots take pointers to many different types and one conversion per
    // type would be needed otherwise. T comes from the slot's parameter, and static_cast from
    // void* accepts whichever type that is. A new row must therefore be checked by hand: the
    // compiler will not object to a buffer that is too small for the slot's type.
    template <class T>
    operator T*() const
    {
        return static_cast<T*>(m_p);
    }
};
// Wraps the pointer so that the template conversion applies; a bare uint32_t* would not convert to
// the slots' other pointer types. Used for s_aRow150Out as well as for the blocks.
SRow150Buffer Buf(uint32_t* words) { return SRow150Buffer{words}; }

// A message with no payload: the event rows send it.
_ZSC_EVENT KvnRow150Event() { return _ZSC_EVENT{0, nullptr}; }


// The name is pasted into a qualified call, so a misspelled slot fails to compile instead of
// failing when the script runs. The table of imports is asked for anew in every row, at the time
// of the call.
#define KVN_ROW150_SLOT(name) ScriptImport::name(KvTest::Imports())
// Wraps one call as a captureless lambda, so all rows share one signature whatever their slots
// take. Word results are stored in m_lWord; rows 392 and 492 return floats and store them in
// m_fReal, unconverted. Rows that pass s_aRow150Out first leave r alone: their result goes to that
// buffer, where the next such row may overwrite it. The preprocessor does not treat braces as
// grouping, so the comma in ScriptTask{1, 2} is shielded by the parentheses of the call around it.
// The event rows send id 0, which Heard122Messages would drop as below kScriptMsgFirst.
#define KVN_ROW150(row, ...) \
    KvTest::SActorRowCall { row, [](uint32_t s, uint32_t o, KvTest::SActorRowAnswer& r) { (void)s; (void)o; (void)r; __VA_ARGS__; } }

// Every row once, in row order: s is the instance's own geom, o the other REF, later words 1,
// floats 1.0, events a message without payload, tasks (1, 2), pointers the buffers above, names
// "KvRow150".
const KvTest::SActorRowCall s_aNat150RowCalls[] = {
    KVN_ROW150(280, KVN_ROW150_SLOT(Tk3Gui__Displayinfo)(s_szRow150Name)),
    KVN_ROW150(281, KVN_ROW150_SLOT(Tk3Gui__Displaypipinfo)(s_szRow150Name)),
    KVN_ROW150(282, KVN_ROW150_SLOT(Tk3Gui__Displaywarning)(s_szRow150Name)),
    KVN_ROW150(283, KVN_ROW150_SLOT(Tk3Gui__Displaypipwarning)(s_szRow150Name)),
    KVN_ROW150(284, KVN_ROW150_SLOT(Tk3Gui__Displayhint)(s_szRow150Name)),
    KVN_ROW150(285, KVN_ROW150_SLOT(Tk3Gui__Displaysubtitle)(s_szRow150Name)),
    KVN_ROW150(286, KVN_ROW150_SLOT(Tk3Gui__Displaysubtitletimed)(s_szRow150Name, 1.0f)),
    KVN_ROW150(390, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Tk3Weapon__Getweapontemplate)(s))),
    KVN_ROW150(391, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Tk3Weapon__Getweapontype)(s))),
    KVN_ROW150(392, r.m_fReal = KVN_ROW150_SLOT(Tk3Weapon__Gettimebetweenshots)(s)),
    KVN_ROW150(393, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Tk3Weapon__Getweaponoperations)(s))),
    KVN_ROW150(394, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Tk3Weapon__Weaponfiresprojectiles)(s))),
    KVN_ROW150(395, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Tk3Weapon__Getprojectilesinmagazine)(s))),
    KVN_ROW150(396, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Tk3Weapon__Emptyweapon)(s))),
    KVN_ROW150(397, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Tk3Weapon__Setprojectilesinmagazine)(s, o, 1))),
    KVN_ROW150(398, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Tk3Weapon__Weaponissmall)(s))),
    KVN_ROW150(399, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Tk3Weapon__Issniper)(s))),
    KVN_ROW150(400, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Tk3Weapon__Isdetectable)(s))),
    KVN_ROW150(401, KVN_ROW150_SLOT(Coverlist__Releasecover)(s, Buf(s_aRow150Block[1]))),
    KVN_ROW150(402, KVN_ROW150_SLOT(Coverlist__Checkcoverfrompos)(Buf(s_aRow150Out), s, o, Buf(s_aRow150Block[2]), 1.0f, _eDirection(4))),
    KVN_ROW150(403, KVN_ROW150_SLOT(Coverlist__Getbestcoverfrompos)(Buf(s_aRow150Out), s, o, Buf(s_aRow150Block[2]), 1.0f, _eDirection(4))),
    KVN_ROW150(404, KVN_ROW150_SLOT(Coverlist__Getbestcover)(Buf(s_aRow150Out), s, o, 1, 1.0f, _eDirection(4))),
    KVN_ROW150(405, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Coverlist__Getcoverindexesaroundpos)(s, Buf(s_aRow150Block[1]), 1.0f, o, Buf(s_aRow150Block[4])))),
    KVN_ROW150(406, KVN_ROW150_SLOT(Coverlist__Getpisscover)(Buf(s_aRow150Out), s, o, 1.0f)),
    KVN_ROW150(407, KVN_ROW150_SLOT(Coverlist__Getpissposdir)(s, o, Buf(s_aRow150Block[2]))),
    KVN_ROW150(408, KVN_ROW150_SLOT(Coverlist__Getcoverposdir)(s, Buf(s_aRow150Block[1]))),
    KVN_ROW150(409, KVN_ROW150_SLOT(Coverlist__Getcoverposdir_Pos)(s, Buf(s_aRow150Block[1]), Buf(s_aRow150Block[2]))),
    KVN_ROW150(410, KVN_ROW150_SLOT(Coverlist__Getcoverposition)(Buf(s_aRow150Out), s, o, 1, Buf(s_aRow150Block[3]))),
    KVN_ROW150(411, KVN_ROW150_SLOT(Coverlist__Getshootposdir)(s, Buf(s_aRow150Block[1]), o)),
    KVN_ROW150(412, KVN_ROW150_SLOT(Coverlist__Getshootposdir_Pos)(s, Buf(s_aRow150Block[1]), Buf(s_aRow150Block[2]), o)),
    KVN_ROW150(413, KVN_ROW150_SLOT(Coverlist__Getintermediateposition)(Buf(s_aRow150Out), s, Buf(s_aRow150Block[1]), Buf(s_aRow150Block[2]), Buf(s_aRow150Block[3]), 1.0f)),
    KVN_ROW150(414, KVN_ROW150_SLOT(Actorcommunication__Registerradiouser)(s, o)),
    KVN_ROW150(415, KVN_ROW150_SLOT(Actorcommunication__Sendradiomessage)(s, o, KvnRow150Event())),
    KVN_ROW150(416, KVN_ROW150_SLOT(Actorcommunication__Sendradiomessagetoclosestn)(s, o, 1, KvnRow150Event())),
    KVN_ROW150(417, KVN_ROW150_SLOT(Actorcommunication__Sendradiomessagetoneedeforce)(s, o, 1.0f, KvnRow150Event())),
    KVN_ROW150(418, KVN_ROW150_SLOT(Actorcommunication__Sendrangedmessage)(s, 1.0f, KvnRow150Event())),
    KVN_ROW150(419, KVN_ROW150_SLOT(Actorcommunication__Sendglobalevent)(s, KvnRow150Event())),
    KVN_ROW150(420, KVN_ROW150_SLOT(Actorcommunication__Sendeventtoactorsinbox)(s, KvnRow150Event())),
    KVN_ROW150(421, KVN_ROW150_SLOT(Actorcommunication__Sendeventtoactorsinbox2)(s, KvnRow150Event())),
    KVN_ROW150(422, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Fightcontroller__Attackingtarget)(s, o, 1))),
    KVN_ROW150(423, KVN_ROW150_SLOT(Fightcontroller__Requestcoverfire)(s, o)),
    KVN_ROW150(424, KVN_ROW150_SLOT(Fightcontroller__Huntingtarget)(s, o, 1)),
    KVN_ROW150(425, KVN_ROW150_SLOT(Fightcontroller__Standby)(s, o, 1)),
    KVN_ROW150(426, KVN_ROW150_SLOT(Fightcontroller__Updatetargetinfo)(s, o, 1)),
    KVN_ROW150(427, KVN_ROW150_SLOT(Fightcontroller__Signoff)(s)),
    KVN_ROW150(428, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Fightcontroller__Querytarget)(s, o))),
    KVN_ROW150(429, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Fightcontroller__Querytargetclose)(s))),
    KVN_ROW150(430, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Fightcontroller__Queryshouldattack)(s, o))),
    KVN_ROW150(431, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Fightcontroller__Iscombathappening)())),
    KVN_ROW150(432, KVN_ROW150_SLOT(Fightcontroller__Requestnewposition)(s)),
    KVN_ROW150(433, KVN_ROW150_SLOT(Guardquartercontroller__Initializeweaponstorage)(s, o)),
    KVN_ROW150(434, KVN_ROW150_SLOT(Guardquartercontroller__Registeractor)(s, o)),
    KVN_ROW150(435, KVN_ROW150_SLOT(Guardquartercontroller__Delegatetask)(s, ScriptTask{1, 2})),
    KVN_ROW150(436, KVN_ROW150_SLOT(Guardquartercontroller__Taskdone)(s, o)),
    KVN_ROW150(437, KVN_ROW150_SLOT(Guardquartercontroller__Accepttask)(s, ScriptTask{1, 2})),
    KVN_ROW150(438, KVN_ROW150_SLOT(Guardquartercontroller__Actornotavailable)(s, o)),
    KVN_ROW150(439, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Guardquartercontroller__Getclosestbodybagbox)(s, o))),
    KVN_ROW150(440, KVN_ROW150_SLOT(Guardquartercontroller__Decreasebodybagboxcapacity)(s, o)),
    KVN_ROW150(441, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Guardquartercontroller__Canaddweapontostorage)(s, o))),
    KVN_ROW150(442, KVN_ROW150_SLOT(Guardquartercontroller__Placeweaponinstorage)(s, o)),
    KVN_ROW150(443, KVN_ROW150_SLOT(Guardquartercontroller__Removeweaponfromstorage)(s, o)),
    KVN_ROW150(444, KVN_ROW150_SLOT(Guardquartercontroller__Getstorageposdirref)(s, Buf(s_aRow150Block[1]), Buf(s_aRow150Block[2]), Buf(s_aRow150Block[3]))),
    KVN_ROW150(445, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Guardquartercontroller__Isweaponinstorage)(s, o))),
    KVN_ROW150(446, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Guardquartercontroller__Getweaponreffromstorage)(s, o))),
    KVN_ROW150(447, KVN_ROW150_SLOT(Dialog__Startdialog)(s, o, s_szRow150Name, s_szRow150Name, s_szRow150Name)),
    KVN_ROW150(448, KVN_ROW150_SLOT(Dialog__Startonelinerdialog)(s, o, s_szRow150Name)),
    KVN_ROW150(449, KVN_ROW150_SLOT(Dialog__Startonelinerdialognoturn)(s, o, s_szRow150Name)),
    KVN_ROW150(450, KVN_ROW150_SLOT(Dialog__Pushdialogcamera)(s, o)),
    KVN_ROW150(451, KVN_ROW150_SLOT(Dialog__Popdialogcamera)()),
    KVN_ROW150(452, KVN_ROW150_SLOT(Dialog__Startdialogex)(s, o, s_szRow150Name, s_szRow150Name, s_szRow150Name, 1, 1, 1, 1, 1)),
    KVN_ROW150(453, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Dialog__Isplaying)())),
    KVN_ROW150(454, KVN_ROW150_SLOT(Dialog__Setnotifytarget)(s, KvnRow150Event())),
    KVN_ROW150(455, KVN_ROW150_SLOT(Dialog__Stopdialog)()),
    KVN_ROW150(456, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Dialog__Actorplaynextdialog)(s, s_szRow150Name, o, s_szRow150Name))),
    KVN_ROW150(457, KVN_ROW150_SLOT(Dialog__Setdialogskipable)(s)),
    KVN_ROW150(458, KVN_ROW150_SLOT(Dialog__Settkposbeforedialog)(Buf(s_aRow150Block[0]))),
    KVN_ROW150(459, KVN_ROW150_SLOT(Zusepoint__Lock)(s)),
    KVN_ROW150(460, KVN_ROW150_SLOT(Zusepoint__Unlock)(s)),
    KVN_ROW150(461, KVN_ROW150_SLOT(Zusepoint__Changeprobability)(s, 1.0f)),
    KVN_ROW150(462, KVN_ROW150_SLOT(Zusepoint__Relocate)(s)),
    KVN_ROW150(463, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Zusepoint__Islocked)(s))),
    KVN_ROW150(491, KVN_ROW150_SLOT(Ztk3Boid__Die)(s)),
    KVN_ROW150(492, r.m_fReal = KVN_ROW150_SLOT(Ztk3Boid__Getdistancefrombonetoobject)(s, o, 1)),
    KVN_ROW150(493, KVN_ROW150_SLOT(Ztk3Boid__Getfacing)(Buf(s_aRow150Out), s)),
    KVN_ROW150(494, KVN_ROW150_SLOT(Ztk3Boid__Disableboid)(s)),
    KVN_ROW150(495, KVN_ROW150_SLOT(Ztk3Boid__Shootintoground)(s)),
    KVN_ROW150(496, KVN_ROW150_SLOT(Ztk3Boid__Disableallbehaviors)(s)),
    KVN_ROW150(497, KVN_ROW150_SLOT(Ztk3Boid__Updatelocalspace)(s, o)),
    KVN_ROW150(498, KVN_ROW150_SLOT(Ztk3Boid__Setminmaxspeed)(s, 1.0f, 1.0f)),
    KVN_ROW150(499, KVN_ROW150_SLOT(Ztk3Boid__Resetspeed)(s)),
    KVN_ROW150(500, KVN_ROW150_SLOT(Ztk3Boid__Setminmaxforce)(s, 1.0f, 1.0f)),
    KVN_ROW150(501, KVN_ROW150_SLOT(Ztk3Boid__Setvisionrangeandangle)(s, 1.0f, 1.0f)),
    KVN_ROW150(502, KVN_ROW150_SLOT(Ztk3Boid__Applyconstantforce)(s, 1.0f, 1.0f, 1.0f, o)),
    KVN_ROW150(503, KVN_ROW150_SLOT(Ztk3Boid__Enablebanking)(s, o)),
    KVN_ROW150(504, KVN_ROW150_SLOT(Ztk3Boid__Setforceconstraint)(s, 1.0f, 1.0f, 1.0f)),
    KVN_ROW150(505, KVN_ROW150_SLOT(Ztk3Boid__Enableseparation)(s, 1.0f, o)),
    KVN_ROW150(506, KVN_ROW150_SLOT(Ztk3Boid__Enablecohesion)(s, o)),
    KVN_ROW150(507, KVN_ROW150_SLOT(Ztk3Boid__Enableallignment)(s, o)),
    KVN_ROW150(508, KVN_ROW150_SLOT(Ztk3Boid__Enableflee)(s, o, 1.0f, 1)),
    KVN_ROW150(509, KVN_ROW150_SLOT(Ztk3Boid__Enablefall)(s, 1.0f, 1.0f, 1.0f, o)),
    KVN_ROW150(510, KVN_ROW150_SLOT(Ztk3Boid__Enablestayinbox)(s, o, 1)),
    KVN_ROW150(511, KVN_ROW150_SLOT(Ztk3Boid__Enablestayinspherepos)(s, Buf(s_aRow150Block[1]), 1.0f, o)),
    KVN_ROW150(512, KVN_ROW150_SLOT(Ztk3Boid__Enablestayinsphere)(s, o, 1.0f, 1)),
    KVN_ROW150(513, KVN_ROW150_SLOT(Ztk3Boid__Enablefollowwaypoints)(s, o, 1.0f, 1, 1)),
    KVN_ROW150(514, KVN_ROW150_SLOT(Ztk3Boid__Enablewander2D)(s, 1.0f, 1.0f, 1.0f, 1.0f, o)),
    KVN_ROW150(515, KVN_ROW150_SLOT(Ztk3Boid__Enableseekref)(s, o, 1)),
    KVN_ROW150(516, KVN_ROW150_SLOT(Ztk3Boid__Enableseekpos)(s, Buf(s_aRow150Block[1]), o)),
    KVN_ROW150(517, KVN_ROW150_SLOT(Ztk3Boid__Enablefallbehavior)(s, 1.0f, 1.0f, 1.0f, o)),
    KVN_ROW150(518, KVN_ROW150_SLOT(Ztk3Boid__Setdragtarget)(s, o, 1, Buf(s_aRow150Block[3]))),
    KVN_ROW150(519, KVN_ROW150_SLOT(Ztk3Boid__Releasedragtarget)(s, o)),
    KVN_ROW150(520, KVN_ROW150_SLOT(Ztk3Boid__Setpos)(s, 1.0f, 1.0f, 1.0f)),
    KVN_ROW150(521, KVN_ROW150_SLOT(Ztk3Boid__Setglobalbonescale)(s, 1.0f)),
    KVN_ROW150(522, KVN_ROW150_SLOT(Friskbox__Addguardtofriskbox)(s, o)),
    KVN_ROW150(523, KVN_ROW150_SLOT(Friskbox__Removeguardfromfriskbox)(s, o)),
    KVN_ROW150(524, KVN_ROW150_SLOT(Friskbox__Setenabled)(s, o)),
    KVN_ROW150(525, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Friskbox__Isenabled)(s))),
    KVN_ROW150(526, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Friskbox__Playfriskokanimmirrored)(s, o))),
    KVN_ROW150(527, KVN_ROW150_SLOT(Friskbox__Addsuitcase)(s, o)),
    KVN_ROW150(528, KVN_ROW150_SLOT(Friskbox__Removesuitcase)(s, o)),
    KVN_ROW150(529, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Friskbox__Isteskercarryingconfsuitcase)(s))),
    KVN_ROW150(530, KVN_ROW150_SLOT(Friskbox__Setsuitcaseplaced)(s, o)),
    KVN_ROW150(531, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Friskbox__Issurrendweaponenabled)(s))),
    KVN_ROW150(532, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Friskbox__Canpickupweaponsitems)(s))),
    KVN_ROW150(533, KVN_ROW150_SLOT(Friskbox__Setteskerssuitcasechecked)(s, o)),
    KVN_ROW150(534, KVN_ROW150_SLOT(Osd__Addinfo)(s_szRow150Name, s_szRow150Name)),
    KVN_ROW150(535, KVN_ROW150_SLOT(Osd__Addtickoffmark)()),
    KVN_ROW150(536, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Ztk3Securitycamera__Getfusebox)(s))),
    KVN_ROW150(537, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Ztk3Securitycamera__Getradiochannel)(s))),
    KVN_ROW150(538, KVN_ROW150_SLOT(Ztk3Securitycamera__Getfootpoint)(Buf(s_aRow150Out), s)),
    KVN_ROW150(539, KVN_ROW150_SLOT(Poscontroller__Addactor)(s, o)),
    KVN_ROW150(540, KVN_ROW150_SLOT(Poscontroller__Removeactor)(s, o)),
    KVN_ROW150(541, KVN_ROW150_SLOT(Poscontroller__Getposition)(Buf(s_aRow150Out), s, o)),
    KVN_ROW150(575, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Bloodtrail__Isbloodtrail)(s))),
    KVN_ROW150(576, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Bloodtrail__Getnexttrailpoint)(s))),
    KVN_ROW150(577, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Bloodtrail__Gettrailnumber)(s))),
    KVN_ROW150(578, KVN_ROW150_SLOT(Bloodtrail__Deactivatetrail)(s)),
    KVN_ROW150(579, r.m_lWord = uint32_t(KVN_ROW150_SLOT(Cigs__Getcig)(s, Buf(s_aRow150Block[1])))),
    KVN_ROW150(580, KVN_ROW150_SLOT(Cigs__Freecig)(s, o)),
};

#undef KVN_ROW150
#undef KVN_ROW150_SLOT

// Ties the table to the constant that also sizes g_aNat150Rows and is passed as the count. With
// one row too few, the last step would read beyond the table; with one too many, a call would be
// left out. It compares lengths only, so the numbers given to the rows still need care.
static_assert(sizeof s_aNat150RowCalls / sizeof s_aNat150RowCalls[0] == KvTest::kNat150Rows);

// Needed since the function's body comes after the state that refers to it.
KVN_DECLARE(Nat150RowsRootRun);
// Supplies Nat150RowsRootRun_fc, the object the state below points to, so the two cannot change
// places.
KVN_DESCRIPTOR(KVTEST, Nat150RowsRootRun, KvNoLocals, 0);
// A single state with no message function, its fourth field being null. The event rows can send to
// the instance's own geom, but nothing in this class answers such a message.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_Nat150RowsRoot = {
    &Nat150RowsRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szNat150Rows[] = "Kvtest_Nat150Rows";
// One REF: 4 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aNat150RowsProperties[] = {1 * 8 + 5, 6};

// Works as the script's whole life: one pass over the table, then sleep. The rows share the
// instance's s and o and the static buffers, so they are not independent: what one call does to
// either object is still in force for the next. Moving a row can change what later ones return.
float Nat150RowsRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    // The count covers both the table and the answers, as both are sized by kNat150Rows. The
    // counter goes by address so that its value remains readable after the call, outside the
    // instance.
    KvTest::ActorRowsCall(ctx, s_aNat150RowCalls, KvTest::kNat150Rows, KvTest::g_aNat150Rows, &KvTest::g_iNat150Rows);
    // Keeps the run function from ending once the calls are made. As the table call is outside the
    // loop, a wake-up leads straight to the next sleep and the stored answers stay as they are.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    // Not reached, as the loop above has no break; it stands as the counterpart of KVN_BEGIN, as
    // in the other run functions.
    KVN_END_RUN();
}

}  // namespace

// The one object here, besides the answers and counter, that other files can name. Its size field
// comes from SActorRowsVars, the struct shared by the row classes, and its property list describes
// the one REF. ActorRowsImports has to stay in its position: the rows reach their slots through
// KvTest::Imports(). Being filled by position, the fields must keep their nulls in number and
// order.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_Nat150Rows = {
    s_szNat150Rows, sizeof(KvTest::SActorRowsVars), 0, &s_Nat150RowsRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    &KvTest::ActorRowsImports, nullptr, nullptr, nullptr, s_aNat150RowsProperties};
