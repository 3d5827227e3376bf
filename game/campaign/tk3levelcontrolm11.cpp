/*
 * Runs one mission level through three entry paths: FrameUpdate does the per-frame and timed work,
 * Command turns messages into state changes or music requests, and the overridden callbacks answer
 * questions or react to deaths, disguises and dropped items. Several messages only store a flag or
 * ref, such as m_bBurnArranger or m_rSpittingPerson, which a later FrameUpdate picks up. Swung
 * items live in three parallel slot arrays, are switched on per actor, tested with a line and
 * turned into damage. Music that must wait for other music is remembered in the controller's
 * m_iPendingAction. Scene objects kept as refs are looked up again at each use, and a failed
 * lookup skips the work.
 */
#include "game/campaign/tk3levelcontrolm11.h"

#include "engine/actors/lnkobj.h"
#include "engine/events/action.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"
#include "game/actors/tk3actordamage.h"
#include "game/campaign/tk3levelcontrolmissionstate.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/weaponenums.h"
#include "engine/objects/zboxprimwater.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/foundation/sysinterface.h"
#include "game/actors/hflowm11.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/knifethrower.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"

#include <cmath>
#include <cstring>

// Being static, the flag outlives a single level control, so the constructor resets it and
// SaveObject and LoadObject carry it by name outside the property chain.
bool ZTK3LevelControlM11::s_Music_PlayKaraoke = false;
float ZTK3LevelControlM11::fRotLeft = 0.0f;

namespace {

using C11 = ZTK3LevelControlM11;
using RTP::kMember;
constexpr unsigned kM11Scene = RTP::kSceneStream;
constexpr unsigned kM11Save = RTP::kSaveStream;

// Constructing this object is what registers the class under its two names; no other code here
// refers to it.
const ZLevelControlRegistration<ZTK3LevelControlM11> s_M11Registration("ZBoxPrimitive_LevelControlM11", "LevelControlM11");

// Messages are declared by name here, and the code below compares or sends only the numbers that
// Id() gives for them.
ZMessageResolver s_msgM11Activate("Activate");
ZMessageResolver s_msgM11DinnerIsServed("dinnerisserved");
ZMessageResolver s_msgM11ActivateRecursive("m11_sendacticaterecursive");
ZMessageResolver s_msgM11SpittingPerson("m11_spittingperson");
ZMessageResolver s_msgM11BurnArranger("evm11_burnarranger");
ZMessageResolver s_msgM11DeathCut("msgDeathCutM11");
ZMessageResolver s_msgM11StartKaraoke("evm11_startkaraoke");
ZMessageResolver s_msgM11StopKaraoke("evm11_stopkaraoke");
ZMessageResolver s_msgM11AssassinAttacking("evm11_femaleassassinattacking");
ZMessageResolver s_msgM11StartDuelMusic("evm11_startduelmusic");

// The sound set sits one level down, inside m_SoundOwner, so it is reached through this getter and
// setter pair instead of the direct member access the other entries use.
void GetM11SoundSet(C11& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetM11SoundSet(C11& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }

// The saved entries (last), then the scene's (first), each stream reading its own in order.
const RTP::ZPropertyBase s_M11Crowd = {nullptr, nullptr, kM11Save, kMember<&C11::m_rCrowd>};
// The chain is built back to front: the first value of an entry points to the one defined just
// above it, so walking starts at s_M11Start and ends at s_M11Crowd. Since the streams take their
// values in that order, inserting, removing or moving an entry shifts every value after it in data
// already written.
const RTP::ZPropertyBase s_M11KaraokeStart = {&s_M11Crowd, nullptr, kM11Save, kMember<&C11::m_fKaraokeStartTime>};
const RTP::ZPropertyBase s_M11Singer = {&s_M11KaraokeStart, nullptr, kM11Save, kMember<&C11::m_rKaraokeSinger>};
const RTP::ZPropertyBase s_M11SpareInt = {&s_M11Singer, nullptr, kM11Save, kMember<&C11::m_iSpare>};
const RTP::ZPropertyBase s_M11Projector = {&s_M11SpareInt, nullptr, kM11Save, kMember<&C11::m_bProjectorOn>};
const RTP::ZPropertyBase s_M11Spitter = {&s_M11Projector, nullptr, kM11Save, kMember<&C11::m_rSpittingPerson>};
const RTP::ZPropertyBase s_M11NextBurn = {&s_M11Spitter, nullptr, kM11Save, kMember<&C11::m_fNextBurnActivate>};
const RTP::ZPropertyBase s_M11Burn = {&s_M11NextBurn, nullptr, kM11Save, kMember<&C11::m_bBurnArranger>};
const RTP::ZPropertyBase s_M11NextPoll = {&s_M11Burn, nullptr, kM11Save, kMember<&C11::m_fNextWaterPoll>};
const RTP::ZPropertyBase s_M11NextColi = {&s_M11NextPoll, nullptr, kM11Save, kMember<&C11::m_fNextColiCheck>};
const RTP::ZPropertyBase s_M11Radius = {&s_M11NextColi, nullptr, kM11Save, kMember<&C11::m_afColiRadius>};
const RTP::ZPropertyBase s_M11ColiActors = {&s_M11Radius, nullptr, kM11Save, kMember<&C11::m_apColiActors>};
const RTP::ZPropertyBase s_M11ColiItems = {&s_M11ColiActors, nullptr, kM11Save, kMember<&C11::m_apColiItems>};
const RTP::ZPropertyBase s_M11Angel = {&s_M11ColiItems, nullptr, kM11Save, kMember<&C11::m_pAngel>};
const RTP::ZPropertyBase s_M11ArrangerPtr = {&s_M11Angel, nullptr, kM11Save, kMember<&C11::m_pArranger>};
const RTP::ZPropertyBase s_M11AngelColi = {&s_M11ArrangerPtr, nullptr, kM11Save, kMember<&C11::m_bAngelColiActive>};
const RTP::ZPropertyBase s_M11ArrangerColi = {&s_M11AngelColi, nullptr, kM11Save, kMember<&C11::m_bArrangerColiActive>};
const RTP::ZPropertyBase s_M11Spare = {&s_M11ArrangerColi, nullptr, kM11Save, kMember<&C11::m_bSpare>};
const RTP::ZPropertyBase s_M11Karaoke = {&s_M11Spare, nullptr, kM11Save, kMember<&C11::m_bKaraokePlaying>};
// From here on the entries belong to the scene stream. This first one links to the last of the
// saved entries, which joins both groups into a single chain.
const RTP::ZPropertyBase s_M11SpareRef2 = {&s_M11Karaoke, nullptr, kM11Scene, kMember<&C11::m_rSpareRef2>};
const RTP::ZPropertyBase s_M11SpareRef1 = {&s_M11SpareRef2, nullptr, kM11Scene, kMember<&C11::m_rSpareRef1>};
const RTP::ZPropertyBase s_M11KaraokeMusic = {&s_M11SpareRef1, nullptr, kM11Scene, kMember<&C11::m_rKaraokeMusic>};
const RTP::ZPropertyBase s_M11Music0 = {&s_M11KaraokeMusic, nullptr, kM11Scene, kMember<&C11::m_rLocationMusic0>};
const RTP::ZPropertyBase s_M11Music1 = {&s_M11Music0, nullptr, kM11Scene, kMember<&C11::m_rLocationMusic1>};
const RTP::ZPropertyBase s_M11WaterBox = {&s_M11Music1, nullptr, kM11Scene, kMember<&C11::m_rWaterBox>};
const RTP::ZPropertyBase s_M11Receiver = {&s_M11WaterBox, nullptr, kM11Scene, kMember<&C11::m_rWaterBoxReceiver>};
const RTP::ZPropertyBase s_M11ReelRight = {&s_M11Receiver, nullptr, kM11Scene, kMember<&C11::m_rProjectorReelRight>};
const RTP::ZPropertyBase s_M11ReelLeft = {&s_M11ReelRight, nullptr, kM11Scene, kMember<&C11::m_rProjectorReelLeft>};
const RTP::ZPropertyBase s_M11SpitEmitter = {&s_M11ReelLeft, nullptr, kM11Scene, kMember<&C11::m_rSpitEmitter>};
const RTP::ZPropertyBase s_M11BurnEmitters = {&s_M11SpitEmitter, nullptr, kM11Scene, kMember<&C11::m_lstBurnEmitters>};
const RTP::ZPropertyBase s_M11Emitters = {&s_M11BurnEmitters, nullptr, kM11Scene, kMember<&C11::m_lstEmitters>};
const RTP::ZPropertyBase s_M11Held = {&s_M11Emitters, nullptr, kM11Scene, kMember<&C11::m_rArrangerHeldItem>};
const RTP::ZPropertyBase s_M11Swap = {&s_M11Held, nullptr, kM11Scene, kMember<&C11::m_rArrangerSwapItem>};
const RTP::ZPropertyBase s_M11Arranger = {&s_M11Swap, nullptr, kM11Scene, kMember<&C11::m_rArranger>};
const RTP::ZPropertyBase s_M11EmitterActor = {&s_M11Arranger, nullptr, kM11Scene, kMember<&C11::m_rEmitterActor>};
const RTP::ZPropertyBase s_M11NoDisarm = {&s_M11EmitterActor, nullptr, kM11Scene, kMember<&C11::m_lstNoDisarmActors>};
const RTP::ZPropertyBase s_M11Splash = {&s_M11NoDisarm, nullptr, kM11Scene, kMember<&C11::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_M11Boxes = {&s_M11Splash, nullptr, kM11Scene, kMember<&C11::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_M11Device = {&s_M11Boxes, nullptr, kM11Scene, kMember<&C11::m_rSecurityDeviceTemplate>};
const RTP::ZPropertyBase s_M11Sounds = {&s_M11Device, nullptr, kM11Scene, RTP::kAccessor<&GetM11SoundSet, &SetM11SoundSet>};
const RTP::ZPropertyBase s_M11Extra = {&s_M11Sounds, nullptr, kM11Scene, kMember<&C11::m_ExtraItems>};
const RTP::ZPropertyBase s_M11Start = {&s_M11Extra, nullptr, kM11Scene, kMember<&C11::m_StartItems>};

// The tick count runs at 1024 per second, so 2560 ticks give 2.5. The clocks of this class are
// kept in these seconds and must be compared with this value, not with raw ticks.
float M11Now()
{
    return float(LevelMission::NowTicks()) / 1024.0f;
}

bool M11InSaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

// Gives null for a ref that is not an actor as well as for an actor in state 0, so callers need a
// single test before they move an emitter.
ZActor* M11LivingActor(unsigned long ref)
{
    auto* actor = dynamic_cast<ZActor*>(LevelMission::Geom(ref));
    return actor && actor->GetActorState() != 0 ? actor : nullptr;
}

}  // namespace

// Joins the chain above to the base class's property info; GetProperties hands out this object.
const RTP::ZPropertyInfo ZTK3LevelControlM11::Info = {&s_M11Start, &ZTK3LevelControl::Info, "ZTK3LevelControlM11"};

// The base part goes first and the flag last, and the flag is written only into a save game.
// LoadObject has to read in the same order and under the same condition.
void ZTK3LevelControlM11::SaveObject(IOutputSerializerStream& stream)
{
    ZTK3LevelControl::SaveObject(stream);
    if (M11InSaveGame(stream))
        stream.Exchange("ZTK3LevelControlM11::s_Music_PlayKaraoke", s_Music_PlayKaraoke);
}

ZTK3LevelControlM11::ZTK3LevelControlM11()
{
    // A static member keeps its value between levels, so without this line a request from an
    // earlier level would start the karaoke song here.
    s_Music_PlayKaraoke = false;
    m_MusicController.m_iPendingAction = kPendingNone;
}

void ZTK3LevelControlM11::LoadObject(IInputSerializerStream& stream)
{
    ZTK3LevelControl::LoadObject(stream);
    // An infinite clock would make a test such as now < m_fNextWaterPoll true forever, and a start
    // time that is not finite would spoil KarokeTimePlayed. Zero means due for the two gates and
    // not running for the karaoke.
    for (float* clock : {&m_fNextColiCheck, &m_fNextWaterPoll, &m_fKaraokeStartTime})
        if (!std::isfinite(*clock))
            *clock = 0.0f;
    // With a radius of 0 the line in DoColiCheck has no length, so a damaged value cannot stretch
    // the reach of a swing.
    for (float& radius : m_afColiRadius)
        if (!std::isfinite(radius))
            radius = 0.0f;
    // Only a save game holds the flag; reading it from other content would consume data that
    // SaveObject did not write there.
    if (!M11InSaveGame(stream) || stream.IsFailed())
        return;
    // Read into a local first, so a failed exchange leaves the static flag as the constructor set
    // it.
    bool play = false;
    stream.Exchange("ZTK3LevelControlM11::s_Music_PlayKaraoke", play);
    if (!stream.IsFailed())
        s_Music_PlayKaraoke = play;
}

void ZTK3LevelControlM11::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M11");
    if (g_pEngineData && g_pEngineData->GetSceneCom())
        g_pEngineData->GetSceneCom()->SetVal("CutDeathM11", int(m_pGeom ? m_pGeom->GetRef() : 0), eCOMTypeGRef);
    // The id is looked up at run time and kept in a member. Until then it is 0, which Command
    // treats as no message.
    m_msgEscapeCutEnd = LevelMission::MessageId("evM11_EscapeCutEnd");
}

void ZTK3LevelControlM11::Init2()
{
    ZTK3LevelControl::Init2();
    if (ZDllSound* sound = Audio::Module())
        sound->SetMaxGraphReflections(1);
    int crowd = 0;
    // When the scene value is absent the ref becomes 0, and both GetCrowd and
    // DisableCrowdFrameupdate then do nothing.
    m_rCrowd = g_pEngineData && g_pEngineData->GetSceneCom()->GetVal("rCrowd", &crowd) ? unsigned(crowd) : 0;
}

void ZTK3LevelControlM11::PostInit2()
{
    ZTK3LevelControl::PostInit2();
    if (Audio::Module())
        m_MusicController.Init3DMusicSoundObjects();
}

ZHFlowM11* ZTK3LevelControlM11::GetCrowd() const
{
    ZGEOM* geom = m_rCrowd ? ZGEOM::RefToPtr(m_rCrowd) : nullptr;
    // The type is checked before the static cast, because the scene value could name a geom of
    // another class.
    return geom && geom->IsA<ZHFlowM11>() ? static_cast<ZHFlowM11*>(geom) : nullptr;
}

void ZTK3LevelControlM11::AddItemForColiCheck(unsigned long item, ZTK3Actor* actor, float radius)
{
    if (!item || !actor || radius == 0.0f)
        return;
    // A ref of 0 marks a free slot. Existing entries are not searched for the same item, so adding
    // an item twice fills two slots and each removal frees one of them.
    for (int i = 0; i < kColiChecks; ++i) {
        if (m_apColiItems[i].m_rRef == 0) {
            m_apColiItems[i] = item;
            m_apColiActors[i] = actor;
            m_afColiRadius[i] = radius;
            return;
        }
    }
}

void ZTK3LevelControlM11::RemoveItemForColiCheck(unsigned long item)
{
    // The item test in the loop condition matters: a ref of 0 would otherwise match the first free
    // slot. Item, actor and radius share one index and are cleared together.
    for (int i = 0; item && i < kColiChecks; ++i) {
        if (m_apColiItems[i].m_rRef == item) {
            m_apColiItems[i] = 0;
            m_apColiActors[i] = nullptr;
            m_afColiRadius[i] = 0.0f;
            return;
        }
    }
}

void ZTK3LevelControlM11::ActivateColiForActor(ZTK3Actor* actor)
{
    // A null actor is refused first, since m_pArranger and m_pAngel are null until they are set
    // and would compare equal to it.
    if (actor && actor == m_pArranger)
        m_bArrangerColiActive = true;
    else if (actor && actor == m_pAngel)
        m_bAngelColiActive = true;
}

void ZTK3LevelControlM11::DeActivateColiForActor(ZTK3Actor* actor)
{
    if (actor && actor == m_pArranger)
        m_bArrangerColiActive = false;
    else if (actor && actor == m_pAngel)
        m_bAngelColiActive = false;
}

void ZTK3LevelControlM11::ColiCheckForItems()
{
    // A miss leaves the gate alone, so an active swing is tested on each frame until it connects.
    // DamageTesker then moves the gate: a hit at 40.0 seconds blocks the tests until 41.0.
    if ((!m_bArrangerColiActive && !m_bAngelColiActive) || M11Now() < m_fNextColiCheck)
        return;
    // Every slot is tested in a frame past the gate, also after a hit in that frame.
    for (int i = 0; i < kColiChecks; ++i) {
        // The slot's actor must be non-null before the comparison, or an empty slot would match an
        // arranger that has not been set.
        if (m_bArrangerColiActive && m_apColiActors[i] && m_apColiActors[i] == m_pArranger)
            DoColiCheck(m_apColiItems[i], m_apColiActors[i], m_afColiRadius[i]);
        if (m_bAngelColiActive && m_apColiActors[i] && m_apColiActors[i] == m_pAngel)
            DoColiCheck(m_apColiItems[i], m_apColiActors[i], m_afColiRadius[i]);
    }
}

void ZTK3LevelControlM11::DoColiCheck(unsigned long ref, ZTK3Actor* actor, float radius)
{
    auto* item = dynamic_cast<ZItem*>(LevelMission::Geom(ref));
    ZTesker3* player = LevelMission::Player();
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!item || !actor || !player || !root)
        return;
    // The actor's own geom is out of the test (control value 2) while it runs.
    const uint32_t control = actor->m_pBaseGeom->GetControl() & 2u;
    actor->m_pBaseGeom->SetControl(0, 2u);
    float m[9], p[3];
    item->GetMainItemRootTM(m, p);
    const bool angel = actor == m_pAngel;
    // The angel's item is tested along the first row of its matrix, the arranger's along the
    // second.
    const float* axis = angel ? m : m + 3;
    COLI query;
    // With a radius of 50 the arranger's line starts 50 units out along the axis and runs back to
    // the item's origin. The angel's line starts at the origin and runs 50 units against its axis.
    for (int i = 0; i < 3; ++i) {
        query.m_vStart[i] = p[i] + (angel ? 0.0f : axis[i] * radius);
        query.m_vSegment[i] = -axis[i] * radius;
    }
    const bool hit = root->ChkLineColi(&query, 0, 2, -1, false, true);
    actor->m_pBaseGeom->SetControl(control, 0);
    // A hit on anything but the player is dropped, so a wall or another character standing nearer
    // on the line shields the player.
    if (hit && query.m_rGeom == player->GetRef()) {
        float point[3];
        for (int i = 0; i < 3; ++i)
            point[i] = query.m_vStart[i] + query.m_vSegment[i];
        DamageTesker(ref, actor, point);
    }
}

void ZTK3LevelControlM11::DamageTesker(unsigned long item, ZTK3Actor* actor, const float* point)
{
    ZTesker3* player = LevelMission::Player();
    if (!player)
        return;
    COLI hit;
    float m[9];
    player->GetRootTM(m, hit.m_vHit);
    float local[3] = {point[0], point[1], point[2]};
    player->GetLocalPoint(local);
    float dir[3];
    for (int i = 0; i < 3; ++i)
        dir[i] = hit.m_vHit[i] - local[i];
    player->GetRootVect(dir);
    // A point on the player's own position gives no direction to normalise.
    const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    for (int i = 0; i < 3 && length > 0.0f; ++i)
        dir[i] /= length;
    std::memcpy(hit.m_vSegment, dir, sizeof dir);
    ZTK3Damage damage{};
    // The damage record points at the local COLI, which is only valid until this method returns.
    damage.m_pHit = &hit;
    damage.m_eKind = 8;
    // A random value of 0.5 gives 65 points. The amount is drawn anew for each hit.
    damage.m_fAmount = 55.0f + 20.0f * LevelMission::RandomUnit();
    damage.m_rWeapon = item;
    damage.m_rAttacker = actor ? actor->GetRef() : 0;
    player->OnZTK3Damage(&damage);
    // The gate is shared by all slots, so a hit by the arranger's item also holds back the angel's
    // for this second.
    m_fNextColiCheck = M11Now() + 1.0f;
}

int ZTK3LevelControlM11::GetArrangerBurnBones(int index)
{
    static const int kBones[] = {14, 19, 25, 24, 10, 20};
    // The index is the emitter's place in m_lstBurnEmitters. Emitters beyond the sixth fall back
    // to bone 14, the same bone as the first.
    return index >= 0 && index < 6 ? kBones[index] : 14;
}

void ZTK3LevelControlM11::SetEmitterPosDir(unsigned long actorRef, unsigned long emitterRef, int bone)
{
    auto* actor = dynamic_cast<ZLNKOBJ*>(LevelMission::Geom(actorRef));
    ZGEOM* emitter = LevelMission::Geom(emitterRef);
    if (!actor || !emitter)
        return;
    float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {};
    // The bone's matrix and position are in world space already.
    actor->GetBoneMatPos(m, p, bone);
    // The offset is given in the bone's own axes, so it is turned by the bone's matrix before it
    // is added to the position. Bone 7 gets 13 units on the first axis and 1 on the third; other
    // bones get none.
    float o[3] = {bone == 7 ? 13.0f : 0.0f, 0.0f, bone == 7 ? 1.0f : 0.0f};
    vmmul(o, m);
    for (int i = 0; i < 3; ++i)
        p[i] += o[i];
    float turn[9];
    // The rotation axis is the matrix's own second row, so the quarter turn follows the bone's
    // pose rather than a fixed world axis.
    mrotaxis(90.0f, m[3], m[4], m[5], turn);
    mmmul(m, turn);
    emitter->SetRootTM(m, p);
}

void ZTK3LevelControlM11::BurnArranger()
{
    auto* arranger = dynamic_cast<ZActor*>(LevelMission::Geom(m_rArranger));
    if (!arranger || !m_bBurnArranger)
        return;
    // The emitters are moved on every frame once the burn is on, also after the arranger's death,
    // so they stay on the body. Only the activation below needs him alive.
    for (int j = 0; j < m_lstBurnEmitters.Count(); ++j)
        SetEmitterPosDir(m_rArranger, m_lstBurnEmitters[j], GetArrangerBurnBones(j));
    const float now = M11Now();
    if (arranger->IsDead() || !(m_fNextBurnActivate < now))
        return;
    // The activation is repeated every half second, not sent once: a send at 12.0 seconds is
    // followed by the next on the first frame after 12.5.
    for (int j = 0; j < m_lstBurnEmitters.Count(); ++j)
        LevelMission::SendRecursive(m_pGeom, m_lstBurnEmitters[j], s_msgM11Activate.Id());
    m_fNextBurnActivate = now + 0.5f;
}

void ZTK3LevelControlM11::ProjectorFrameupdate()
{
    if (!m_bProjectorOn)
        return;
    fRotLeft += LevelMission::FrameSeconds() * kReelSpeed;
    // Subtracting a full turn keeps the remainder, so 361.5 goes on as 1.5 and the motion shows no
    // jump. At 87.5 degrees per second one turn takes about 4.1 seconds.
    if (fRotLeft > 360.0f)
        fRotLeft -= 360.0f;
    // The reels' rest pose, which exchanges the y and z axes. Each frame builds the matrix from
    // this pose and the angle, not from the reel's last matrix, so rounding errors do not add up.
    const float base[9] = {1, 0, 0, 0, 0, 1, 0, 1, 0};
    struct SReel {
        unsigned long m_rReel;
        float m_fAngle;
        float m_fAxisY;
    } const reels[] = {{m_rProjectorReelLeft, fRotLeft, 1.0f}, {m_rProjectorReelRight, 360.0f - fRotLeft, -1.0f}};
    for (const SReel& reel : reels) {
        ZGEOM* geom = LevelMission::Geom(reel.m_rReel);
        if (!geom)
            continue;
        float r[9], m[9], p[3] = {};   // the reel's own origin, in root space below
        mrotaxis(reel.m_fAngle, 0.0f, reel.m_fAxisY, 0.0f, r);
        mmmul(m, r, base);
        // p starts as the geom's local origin and comes back in root space; setting the matrix
        // with it turns the reel in place.
        geom->GetRootPoint(p);
        geom->SetRootTM(m, p);
    }
}

void ZTK3LevelControlM11::PollWaterBox()
{
    const float now = M11Now();
    if (now < m_fNextWaterPoll)
        return;
    // The gate moves before the receiver and the box are looked at, so an empty box or an absent
    // receiver also costs one lookup per three seconds, not one per frame.
    m_fNextWaterPoll = now + 3.0f;
    if (!LevelMission::Geom(m_rWaterBoxReceiver))
        return;
    // Nothing records who was reported, so an actor that stays first in the box is announced again
    // at each poll. RemoveFromWaterBox is the way to end that.
    if (const unsigned long actor = LevelMission::FirstActorInWaterBox(m_rWaterBox)) {
        uint64_t data = actor;
        LevelMission::Send(nullptr, m_rWaterBoxReceiver, s_msgM11DinnerIsServed.Id(), &data);
    }
}

void ZTK3LevelControlM11::FrameUpdate()
{
    ZTK3LevelControl::FrameUpdate();
    ColiCheckForItems();
    // The carrier's emitters follow only while he is living; after that they stay where they were
    // last put, unlike the burn emitters.
    if (M11LivingActor(m_rEmitterActor))
        for (int i = 0; i < m_lstEmitters.Count(); ++i)
            SetEmitterPosDir(m_rEmitterActor, m_lstEmitters[i], 7);
    if (m_rSpittingPerson.m_rRef && M11LivingActor(m_rSpittingPerson))
        SetEmitterPosDir(m_rSpittingPerson, m_rSpitEmitter, 7);
    BurnArranger();
    ProjectorFrameupdate();
    PollWaterBox();
    // The call is repeated on each frame for as long as the flag stays true.
    if (s_Music_PlayKaraoke)
        PlayKaraokeMusic();
}

int ZTK3LevelControlM11::Command(unsigned short msg, void* data)
{
    // The base sees the message first, and its answer is not used.
    ZTK3LevelControl::Command(msg, data);
    uint32_t ref = 0;
    // Only the first four bytes of the payload are taken as a ref, copied so that the pointer
    // needs no particular type or alignment. A message without data yields ref 0.
    if (data)
        std::memcpy(&ref, data, sizeof ref);
    // The first matching id ends the chain. A ref of 0 cannot clear the spitting person but does
    // reach StartKaraokeRequest, which then keeps no singer. The escape cut's id is tested for
    // non-zero, so message 0 cannot complete the mission before Init has run.
    if (msg == s_msgM11ActivateRecursive.Id())
        LevelMission::SendRecursive(m_pGeom, ref, s_msgM11Activate.Id());
    else if (msg == s_msgM11SpittingPerson.Id() && ref)
        m_rSpittingPerson = ref;
    else if (msg == s_msgM11BurnArranger.Id())
        m_bBurnArranger = true;
    else if (msg == s_msgM11StartKaraoke.Id())
        StartKaraokeRequest(ref);
    else if (msg == s_msgM11StopKaraoke.Id())
        StopKaraoke();
    else if (msg == s_msgM11AssassinAttacking.Id()) {
        // The action music does not cut in while one of the positioned music objects is sounding.
        if (!m_MusicController.IsAny3DMusicObjectPlaying())
            m_MusicController.EventMusic(ZMusicController::EType(58), 3);
    } else if (msg == s_msgM11StartDuelMusic.Id())
        StartDuelMusic();
    else if (msg == s_msgM11DeathCut.Id())
        MissionFailed("/AllLevels/Interface/MissionFailed/TeskerDied");
    else if (m_msgEscapeCutEnd && msg == m_msgEscapeCutEnd)
        MissionCompleted();
    return 0;
}

void ZTK3LevelControlM11::StartKaraokeRequest(unsigned long singer)
{
    ZMusicController& music = m_MusicController;
    m_rKaraokeSinger = singer;
    // The positioned object is tested before the controller's ordinary music, so only one of them
    // is stopped. In both cases the song is left to the pending action, and PlayKaraokeMusic is
    // called directly only when neither is playing.
    if (music.Is3DMusicObjectPlaying(1)) {
        music.Stop3DMusicObject(1, 1.0f);
        music.m_iPendingAction = kPendingKaraoke;
    } else if (music.m_bMusicPlaying) {
        music.StopCurrentMusic(2.0f);
        music.m_iPendingAction = kPendingKaraoke;
    } else {
        PlayKaraokeMusic();
    }
}

void ZTK3LevelControlM11::StartDuelMusic()
{
    ZMusicController& music = m_MusicController;
    if (music.Is3DMusicObjectPlaying(0)) {
        // Location music 0 is stopped and ended at once, and the duel music is left as the pending
        // action. Other music does not delay the duel: it goes straight to EventMusic.
        music.Stop3DMusicObject(0, 0.0f);
        music.End3DMusicObject(0);
        music.m_iPendingAction = kPendingDuel;
    } else {
        music.EventMusic(ZMusicController::EType(54), 3);
    }
}

void ZTK3LevelControlM11::CharacterKilled(unsigned long ref)
{
    ZTK3LevelControl::CharacterKilled(ref);
    ZMusicController& music = m_MusicController;
    // The ref must be non-zero, because m_rKaraokeSinger is 0 when no singer has been named and
    // would match it.
    if (ref && ref == m_rKaraokeSinger.m_rRef) {
        StopKaraoke();
        if (music.GetCurrentMusic() == 58)
            music.StopCurrentMusic(10.0f);
    } else if (std::strcmp(LevelMission::ParentName(ref), "Specials!BartenderAssassin!BartenderAssassin") == 0 &&
               music.GetCurrentMusic() == 54) {
        // The pending action is cleared with the stop, so nothing queued earlier starts when the
        // duel music has run out.
        music.StopCurrentMusic(10.0f);
        music.m_iPendingAction = kPendingNone;
    }
}

bool ZTK3LevelControlM11::OnTeskerMayDisarmTarget(ZTK3Actor* actor)
{
    // The list names the actors that may not be disarmed; a null actor or one outside the list is
    // allowed.
    return !actor || !m_lstNoDisarmActors.Exists(actor->GetRef());
}

void ZTK3LevelControlM11::DisguiseUsed(unsigned long ref)
{
    ZTK3LevelControl::DisguiseUsed(ref);
    ZMusicController& music = m_MusicController;
    if (music.IsAny3DMusicObjectPlaying())
        return;
    const char* name = LevelMission::Geom(ref) ? LevelMission::Name(ref) : "<NONAME>";
    if (!name || !*name)
        name = "<NONAME>";
    // The two guest disguises change the music only in location 5. Elsewhere their branch still
    // ends the chain with id -1, which means no event.
    const bool inFive = music.m_iLocation == 5;
    int id = -1;
    char priority = -1;
    if (LevelMission::NameHas(name, "GuestMale_01_Hell"))
        id = inFive ? 4 : -1;
    else if (LevelMission::NameHas(name, "GuestMale_01_Heaven"))
        id = inFive ? 49 : -1;
    else if (LevelMission::NameHas(name, "PartyGuard"))
        id = 12;
    else if (std::strcmp(name, "TK3AS_GuestMale_01_CIA") == 0)
        id = 10, priority = 1;
    else if (LevelMission::NameHas(name, "chef"))
        id = 7;
    if (id >= 0)
        music.EventMusic(ZMusicController::EType(id), priority);
}

bool ZTK3LevelControlM11::CanTeskerOperateGenericAction(ZAction* action, bool& handled)
{
    handled = false;
    ZGEOM* geom = action ? action->m_pGeom : nullptr;
    const char* name = geom ? geom->GetName() : nullptr;
    // A limit of 0 means the action belongs to neither object. The method then returns with
    // handled false, which tells that case apart from a refusal.
    const float limit = LevelMission::NameHas(name, "Projectorswitch") ? 150.0f
                        : LevelMission::NameHas(name, "LaptopInfo") ? 120.0f
                                                                     : 0.0f;
    if (limit == 0.0f)
        return false;
    handled = true;
    ZTesker3* player = LevelMission::Player();
    if (!player)
        return false;
    float a[3] = {}, b[3] = {};   // the origins, in root space below
    geom->GetRootPoint(a);
    player->GetRootPoint(b);
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    // The range is a straight distance in all three axes, and exactly the limit still passes. A
    // player 160 units from the projector switch is refused with handled true.
    if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) > limit)
        return false;
    float inGeom[3] = {b[0], b[1], b[2]}, inPlayer[3] = {a[0], a[1], a[2]};
    geom->GetLocalPoint(inGeom);
    player->GetLocalPoint(inPlayer);
    // Each must lie on the negative z side of the other in local space, so both the player's place
    // and the way the player is turned count.
    return inGeom[2] < 0.0f && inPlayer[2] < 0.0f;
}

void ZTK3LevelControlM11::CompleteObjective(int index, bool tickOff)
{
    ZTK3LevelControl::CompleteObjective(index, tickOff);
    if (index == 3)
        m_MusicController.EventMusic(ZMusicController::EType(53), 1);
}

bool ZTK3LevelControlM11::CanTKPutItemIntoElevator(ZGEOM* /*geom*/)
{
    ZTesker3* player = LevelMission::Player();
    if (!player)
        return false;
    // One matching hand is enough. The geom argument plays no part in the answer.
    for (ZItem* item : {player->GetLHandItem(), player->GetRHandItem()})
        if (item && item->IsA<ZTK3ItemContainer>() && ZTK3ItemTool::GetTK3Type(item) == ETK3ItemType(99))
            return true;
    return false;
}

void ZTK3LevelControlM11::OnActorDropItemsInHand(unsigned long actorRef)
{
    if (!actorRef || actorRef != m_rArranger.m_rRef)
        return;
    auto* actor = dynamic_cast<ZTK3Actor*>(LevelMission::Geom(actorRef));
    auto* held = dynamic_cast<ZItem*>(LevelMission::Geom(m_rArrangerHeldItem));
    auto* swap = dynamic_cast<ZItem*>(LevelMission::Geom(m_rArrangerSwapItem));
    // The swap happens only while the held item is in the left hand. Once the other item has taken
    // its place, a further call ends here.
    if (!actor || !held || actor->GetLHandItem() != held)
        return;
    actor->AttachRHandItem(0);
    // The held item is hidden even when there is no swap item to replace it.
    held->SetState(IS_HIDE, nullptr);
    if (!swap)
        return;
    // The swap item is made visible and active before it goes into the hand.
    swap->Hide(false);
    swap->m_pBaseGeom->MakeActive();
    actor->ForceLHandItem(swap, false);
}

void ZTK3LevelControlM11::ThrowKnife(unsigned long knife)
{
    ZGEOM* geom = knife ? ZGEOM::RefToPtr(knife) : nullptr;
    auto* weapon = geom && geom->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(geom) : nullptr;
    ZItemTemplateWeapon* weaponTemplate = weapon ? weapon->GetWeaponTemplate() : nullptr;
    if (!weaponTemplate || weaponTemplate->GetWeaponType() != WT_KNIFE)
        return;
    ZGEOM* owner = weapon->GetItemOwner();
    auto* actor = owner && owner->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(owner) : nullptr;
    ZTesker3* player = LevelMission::Player();
    if (!actor || !player)
        return;
    // The flight routine is attached before the knife is touched, so if that fails the knife
    // simply stays in the actor's hand.
    auto* routine = dynamic_cast<ZKnifeThrower*>(weapon->AddEvent("ZGEOM_KnifeThrower"));
    if (!routine)
        return;
    float point[3] = {};
    player->GetRootPoint(point);
    point[1] += 100.0f;
    // Out of the hand where it is now, loose in the thrower's own group.
    float m[9], at[3];
    // The position has to be read while the knife is still in the hand; after the detach and the
    // change of owner it is set again from this copy, so the flight begins at the hand.
    weapon->GetMainItemRootTM(m, at);
    actor->AttachRHandItem(0);
    ZGEOM* parent = actor->ParentGroup();
    weapon->SetItemOwner(0, parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent) : nullptr, true, true);
    weapon->SetState(IS_NORMAL, nullptr);
    weapon->SetWorldPosition(at);
    routine->SetTarget(point);
    // The knife no longer has an item owner by now, so the routine is given the thrower's ref
    // separately.
    routine->m_rOwner = actor->GetRef();
}

void ZTK3LevelControlM11::RemoveFromWaterBox(unsigned long ref)
{
    // Also a ref whose geom has gone: it leaves the box's list.
    auto* box = ref ? dynamic_cast<ZWaterBox*>(LevelMission::Geom(m_rWaterBox)) : nullptr;
    if (box)
        box->Remove(ref);
}

float ZTK3LevelControlM11::KarokeTimePlayed() const
{
    // Zero doubles as the mark for not running. A start at 120.0 seconds gives 30.5 at 150.5.
    return m_fKaraokeStartTime == 0.0f ? 0.0f : M11Now() - m_fKaraokeStartTime;
}

void ZTK3LevelControlM11::DisableCrowdFrameupdate(bool off)
{
    // Unlike GetCrowd, this does not check the class: whatever geom the ref names has its frame
    // update switched.
    ZGEOM* crowd = m_rCrowd ? ZGEOM::RefToPtr(m_rCrowd) : nullptr;
    if (!crowd)
        return;
    if (off)
        crowd->DisableClassCall(ZEventBase::kFrameUpdate);
    else
        crowd->EnableClassCall(ZEventBase::kFrameUpdate);
}
