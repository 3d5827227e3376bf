/*
 * Runs a level through a per-frame update, a message handler and gameplay hooks, which share the
 * member state and five static music flags. FrameUpdate polls the water box and times how long the
 * player stays calm; after that wait it invites a partner, and Command starts or ends the dance
 * when messages arrive. The hooks queue event music, with the static flags keeping certain events
 * from being queued twice. The static music callbacks have no object of their own, so they find
 * the level through the global game data when they need its state. The properties and the named
 * flags together carry the state through scene loading and saved games.
 */
#include "game/campaign/tk3levelcontrolm09.h"

#include "engine/actors/lnkobj.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zboxprimwater.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionstate.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/gui/hud/osd.h"
#include "game/objects/clothbundle.h"
#include "game/player/tesker3.h"

#include <cmath>
#include <cstring>

bool ZTK3LevelControlM09::g_MusicControllerM09__Event__ChangedClothes__Priest = false;
bool ZTK3LevelControlM09::g_MusicControllerM09__Event__ChangedClothes__Guests = false;
bool ZTK3LevelControlM09::g_MusicControllerM09__Event__WeddingBell = false;
bool ZTK3LevelControlM09::g_MusicControllerM09__Event__PlacedBomb = false;
bool ZTK3LevelControlM09::g_MusicControllerM09__Event__PickupInvitation = false;

namespace {

using C09 = ZTK3LevelControlM09;
using MC = ZMusicController;
using EMusicM09 = ZMusicController::EType;
using RTP::kMember;
constexpr unsigned kM09Scene = RTP::kSceneStream;
constexpr unsigned kM09Save = RTP::kSaveStream;

// A namespace-scope object, so the registration happens during static initialisation, before any
// level is created.
const ZLevelControlRegistration<ZTK3LevelControlM09> s_M09Registration("ZBoxPrimitive_LevelControlM09", "LevelControlM09");

// Command compares an incoming message number with these Id() values, so handlers are chosen by
// message name and no number is fixed in the code.
ZMessageResolver s_msgM09BellOn("WeddingbellActivated");
ZMessageResolver s_msgM09BellOff("WeddingbellDeactivated");
ZMessageResolver s_msgM09Fatness("Fatness");
ZMessageResolver s_msgM09RemoveFromWater("removefromwaterbox");
ZMessageResolver s_msgM09DinnerIsServed("dinnerisserved");
ZMessageResolver s_msgM09BoatKeyHint("m09_displayboatkeyhint");
ZMessageResolver s_msgM09WeddingBegin("m09_weddingbegin");
ZMessageResolver s_msgM09WeddingOver("m09_weddingover");
ZMessageResolver s_msgM09CanDance("m09_teskercandance");
ZMessageResolver s_msgM09CannotDance("m09_teskercannotdance");
ZMessageResolver s_msgM09DanceNow("m09_teskerdancenow");
ZMessageResolver s_msgM09StopDancing("m09_stopdancing");
ZMessageResolver s_msgM09WantsToDance("m09_teskerwantstodance");
ZMessageResolver s_msgM09ExitBoat("m09_exittkboat");
ZMessageResolver s_msgM09BreakUtilBox("breakutilbox");

// The sound set sits inside m_SoundOwner, where a pointer to a member of this class cannot reach
// it, so the property goes through this pair of accessors.
void GetM09SoundSet(C09& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetM09SoundSet(C09& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }

// The property chain is written backwards: the first field of an entry points to the one defined
// just above it, and this one ends the chain with null. Followed from s_M09Start, the order is
// start items, extra items, sounds and so on down to the dance partner. kM09Scene marks values set
// up with the scene, kM09Save marks state that changes during play. A new entry must be linked in
// by both its neighbours or the rest of the chain is lost.
const RTP::ZPropertyBase s_M09Partner = {nullptr, nullptr, kM09Save, kMember<&C09::m_rDancePartner>};
const RTP::ZPropertyBase s_M09Timer = {&s_M09Partner, nullptr, kM09Save, kMember<&C09::m_fDanceTimer>};
const RTP::ZPropertyBase s_M09Dancing = {&s_M09Timer, nullptr, kM09Save, kMember<&C09::m_bTeskerDancing>};
const RTP::ZPropertyBase s_M09CanDance = {&s_M09Dancing, nullptr, kM09Save, kMember<&C09::m_bTeskerCanDance>};
const RTP::ZPropertyBase s_M09Partners = {&s_M09CanDance, nullptr, kM09Scene, kMember<&C09::m_lstDancePartners>};
const RTP::ZPropertyBase s_M09AmbStarted = {&s_M09Partners, nullptr, kM09Save, kMember<&C09::m_bAmbientStarted>};
const RTP::ZPropertyBase s_M09Ambient = {&s_M09AmbStarted, nullptr, kM09Scene, kMember<&C09::m_aAmbientSound>};
const RTP::ZPropertyBase s_M09FatDone = {&s_M09Ambient, nullptr, kM09Save, kMember<&C09::m_bFatnessDone>};
const RTP::ZPropertyBase s_M09Fatness = {&s_M09FatDone, nullptr, kM09Scene, kMember<&C09::m_lstFatnessActors>};
const RTP::ZPropertyBase s_M09Poll = {&s_M09Fatness, nullptr, kM09Save, kMember<&C09::m_fNextWaterPoll>};
const RTP::ZPropertyBase s_M09Groom = {&s_M09Poll, nullptr, kM09Save, kMember<&C09::m_bGroomOnBandstand>};
const RTP::ZPropertyBase s_M09WaterBox = {&s_M09Groom, nullptr, kM09Scene, kMember<&C09::m_rWaterBox>};
const RTP::ZPropertyBase s_M09Receivers = {&s_M09WaterBox, nullptr, kM09Scene, kMember<&C09::m_lstWaterBoxReceivers>};
const RTP::ZPropertyBase s_M09BoxReceiver = {&s_M09Receivers, nullptr, kM09Scene, kMember<&C09::m_rUtilBoxReceiver>};
const RTP::ZPropertyBase s_M09UtilBox = {&s_M09BoxReceiver, nullptr, kM09Scene, kMember<&C09::m_rUtilBox>};
const RTP::ZPropertyBase s_M09Splash = {&s_M09UtilBox, nullptr, kM09Scene, kMember<&C09::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_M09Boxes = {&s_M09Splash, nullptr, kM09Scene, kMember<&C09::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_M09Device = {&s_M09Boxes, nullptr, kM09Scene, kMember<&C09::m_rSecurityDeviceTemplate>};
const RTP::ZPropertyBase s_M09Sounds = {&s_M09Device, nullptr, kM09Scene, RTP::kAccessor<&GetM09SoundSet, &SetM09SoundSet>};
const RTP::ZPropertyBase s_M09Extra = {&s_M09Sounds, nullptr, kM09Scene, kMember<&C09::m_ExtraItems>};
const RTP::ZPropertyBase s_M09Start = {&s_M09Extra, nullptr, kM09Scene, kMember<&C09::m_StartItems>};

// Names under which the flags are stored in a saved game. Entry i here must match entry i in
// M09Static; if the two orders differ, a flag is saved under another flag's name.
const char* const kM09Statics[] = {"g_MusicControllerM09__Event__ChangedClothes__Priest",
                                   "g_MusicControllerM09__Event__ChangedClothes__Guests",
                                   "g_MusicControllerM09__Event__WeddingBell", "g_MusicControllerM09__Event__PlacedBomb",
                                   "g_MusicControllerM09__Event__PickupInvitation"};
// Maps an index to its flag so that saving, loading and resetting can share one loop. The index
// must be 0 to 4; there is no range check.
bool* M09Static(int i)
{
    bool* const statics[] = {&C09::g_MusicControllerM09__Event__ChangedClothes__Priest,
                             &C09::g_MusicControllerM09__Event__ChangedClothes__Guests,
                             &C09::g_MusicControllerM09__Event__WeddingBell, &C09::g_MusicControllerM09__Event__PlacedBomb,
                             &C09::g_MusicControllerM09__Event__PickupInvitation};
    return statics[i];
}

// Queues a piece on the event list with the settings shared by this level's events; only the music
// number varies.
void M09Event(MC& music, int id)
{
    music.AddToPlayList(MC::eEvent, EMusicM09(id), 0, 0, 2, 0);
}

// Gives the static callbacks their level. The result is null when there is no game data or when
// the current level control is of another class, so callers must test it.
C09* M09Level()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? dynamic_cast<C09*>(game->m_pLevelControl) : nullptr;
}

bool M09HoldsItem(ZTesker3& player)
{
    return player.GetRHandItem() || player.GetLHandItem();
}

}  // namespace

// Head of the property chain; the second pointer continues into the base class's properties.
const RTP::ZPropertyInfo ZTK3LevelControlM09::Info = {&s_M09Start, &ZTK3LevelControl::Info, "ZTK3LevelControlM09"};

void ZTK3LevelControlM09::SaveObject(IOutputSerializerStream& stream)
{
    ZTK3LevelControl::SaveObject(stream);
    // The flags are static and not part of the property chain, so they are written here by name,
    // and only into saved games.
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    for (int i = 0; i < 5; ++i)
        stream.Exchange(kM09Statics[i], *M09Static(i));
}

void ZTK3LevelControlM09::LoadObject(IInputSerializerStream& stream)
{
    ZTK3LevelControl::LoadObject(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME || stream.IsFailed())
        return;
    // The values go into a local array first and reach the flags only after all five have been
    // read. If the stream fails halfway, the flags keep their former values instead of a mix of
    // old and new.
    bool read[5] = {};
    for (int i = 0; i < 5; ++i)
        stream.Exchange(kM09Statics[i], read[i]);
    if (stream.IsFailed())
        return;
    for (int i = 0; i < 5; ++i)
        *M09Static(i) = read[i];
}

void ZTK3LevelControlM09::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M09");
    m_bGroomOnBandstand = m_bFatnessDone = m_bTeskerCanDance = m_bTeskerDancing = false;
    m_fDanceTimer = 0.0f;
    m_rDancePartner = 0;
    if (ZDllSound* sound = Audio::Module())
        sound->SetMaxGraphReflections(2);
}

void ZTK3LevelControlM09::PostInit2()
{
    ZTK3LevelControl::PostInit2();
    // The animation pointer is not saved, so it is looked up at each start. Without a player it
    // stays null, which Command checks before it plays the dance.
    ZTesker3* player = LevelMission::Player();
    // The look-up draws its variation at random; in a restored game the random sequence, read back
    // before this step, goes on from where the saved game left it.
    const uint32_t seed = g_pSysInterface ? g_pSysInterface->m_lRandSeed : 0;
    m_pSquareDance = player ? player->GetAnimHeaderFromHandleName("/_Special/SquareDance") : nullptr;
    if (g_pSysInterface && SceneRestoringGame())
        g_pSysInterface->m_lRandSeed = seed;
}

void ZTK3LevelControlM09::MusicInit()
{
    ZTK3LevelControl::MusicInit();
    MC& music = m_MusicController;
    // The action list is emptied first, so that the entry added next is not put behind those
    // already there.
    music.ResetActionList();
    music.AddToPlayList(MC::eAction, EMusicM09(54), 0, 1.5f, 3, 0);
    music.m_pLocationCallback = &MusicCallBackLocation09;
    music.m_pStoppedCallback = &MusicCallBackStopped09;
    music.m_pEventCallback = &MusicCallBackEvent09;
    music.m_pActionCallback = &MusicCallBackAction09;
    // Static flags outlive the level object. Without this reset, a second start in the same run
    // would find events marked as played and leave them out.
    for (int i = 0; i < 5; ++i)
        *M09Static(i) = false;
}

// Reports one actor found in the water box to the receivers, at most once in five seconds. It does
// not take the actor out of the box; that happens in Command on "removefromwaterbox".
void ZTK3LevelControlM09::PollWaterBox()
{
    // Game time runs at 1024 ticks a second, so 12288 ticks give 12.0 and the next poll is due at
    // 17.0.
    const float now = float(LevelMission::NowTicks()) / 1024.0f;
    if (now < m_fNextWaterPoll)
        return;
    // Set before the search, so an empty box also waits the full five seconds instead of being
    // searched in each frame.
    m_fNextWaterPoll = now + 5.0f;
    const unsigned long ref = LevelMission::FirstActorInWaterBox(m_rWaterBox);
    if (!ref)
        return;
    // The reference travels as a 64-bit value passed by address, the same form that Command reads
    // for "removefromwaterbox".
    uint64_t data = ref;
    for (int r = 0; r < m_lstWaterBoxReceivers.Count(); ++r)
        LevelMission::Send(m_pGeom, m_lstWaterBoxReceivers[r], s_msgM09DinnerIsServed.Id(), &data);
}

void ZTK3LevelControlM09::FrameUpdate()
{
    ZTK3LevelControl::FrameUpdate();
    PollWaterBox();
    ZDllSound* module = Audio::Module();
    // 3072 ticks are three seconds. The flag is set before the group and the sound are checked, so
    // there is a single attempt even if one of them is missing, and since the flag is saved, a
    // restored game does not repeat it.
    if (!m_bAmbientStarted && LevelMission::NowTicks() > 3072) {
        m_bAmbientStarted = true;
        auto* group = dynamic_cast<ZGROUP*>(m_pGeom ? m_pGeom->ParentGroup() : nullptr);
        if (group && m_aAmbientSound) {
            float matrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};   // the identity: rows z, y, x
            float at[3] = {7000.0f, 0.0f, -6000.0f};
            const unsigned ref = group->AddSound3d(matrix, at, int(m_aAmbientSound), 0, 0, 0);
            // Clears bit 0x4 and sets bit 0x20, leaving the other flags alone: 0x07 becomes 0x23.
            if (ZSoundObject* sound = ref && module ? module->SRefToPtr(ref) : nullptr)
                sound->m_lFlags = (sound->m_lFlags & ~0x4u) | 0x20u;
        }
    }
    ZTesker3* player = LevelMission::Player();
    if (!player)
        return;
    // Calm needs all four: dancing allowed, none of the masked status bits set, no linked action
    // running and a tension of at most 50. Since permission is one of them,
    // "m09_teskercannotdance" needs no stopping code in Command: the next update finds the player
    // not calm and ends the dance below.
    const bool calm = m_bTeskerCanDance && !(player->m_lStatus & 0x1E07Fu) && player->CurrentLnkActionId() == 0 &&
                      LevelMission::Tension() <= 50.0f;
    if (calm) {
        // While the dance runs or an invitation is open there is nothing to time. The exact float
        // comparison works because kInvitationSent is assigned as a constant and never reached by
        // adding.
        if (m_bTeskerDancing || m_fDanceTimer == kInvitationSent)
            return;
        // Adds up seconds of unbroken calm, since a frame that is not calm puts the timer back to
        // 0. At 59.99 with a frame of 0.02 the sum is 60.01, and the invitation goes out in this
        // same frame.
        if (m_fDanceTimer < 60.0f)
            m_fDanceTimer += LevelMission::FrameSeconds();
        if (m_fDanceTimer >= 60.0f) {
            m_fDanceTimer = kInvitationSent;
            float at[3];
            player->GetWorldPosition(at);
            // Also the search limit: a partner 999 units away or farther is not chosen, and if
            // none is nearer, m_rDancePartner keeps its earlier value. With partners at 400 and
            // 250 the second wins; at equal distance the one listed first stays.
            float nearest = 999.0f;
            for (int i = 0; i < m_lstDancePartners.Count(); ++i) {
                ZGEOM* partner = LevelMission::Geom(m_lstDancePartners[i]);
                if (!partner)
                    continue;
                float p[3];
                partner->GetWorldPosition(p);
                const float d = std::sqrt((p[0] - at[0]) * (p[0] - at[0]) + (p[1] - at[1]) * (p[1] - at[1]) +
                                          (p[2] - at[2]) * (p[2] - at[2]));
                if (d < nearest) {
                    nearest = d;
                    m_rDancePartner = m_lstDancePartners[i];
                }
            }
            LevelMission::Send(m_pGeom, m_rDancePartner, s_msgM09WantsToDance.Id());
        }
        return;
    }
    // Calm is broken: the wait starts again from zero, any open invitation lapses, and a running
    // dance is stopped for both the player and the partner.
    m_fDanceTimer = 0.0f;
    if (m_bTeskerDancing) {
        m_bTeskerDancing = false;
        player->StopAllAnims(true);
        LevelMission::Send(m_pGeom, m_rDancePartner, s_msgM09StopDancing.Id());
    }
}

int ZTK3LevelControlM09::Command(unsigned short msg, void* data)
{
    // Leaves before the comparisons, so message 0 can never match a resolver whose Id() is 0.
    if (msg == 0)
        return 0;
    MC& music = m_MusicController;
    ZTesker3* player = LevelMission::Player();
    if (msg == s_msgM09BellOn.Id()) {
        // The bell may ring many times, but its music is queued once; the flag is kept in saved
        // games.
        if (!g_MusicControllerM09__Event__WeddingBell) {
            M09Event(music, 49);
            g_MusicControllerM09__Event__WeddingBell = true;
        }
    } else if (msg == s_msgM09RemoveFromWater.Id()) {
        uint64_t ref = 0;
        // Without data the reference stays 0 and nothing is removed. The bytes are copied out, so
        // the sender's pointer needs no particular alignment, but it must point to 8 readable
        // bytes.
        if (data)
            std::memcpy(&ref, data, sizeof ref);
        auto* box = dynamic_cast<ZWaterBox*>(LevelMission::Geom(m_rWaterBox));
        if (box && ref)
            box->Remove(static_cast<unsigned long>(ref));
    } else if (msg == s_msgM09BoatKeyHint.Id()) {
        if (ZOSD* osd = ZOSD::Instance())
            osd->AddInfo("AllLevels/Info/NeedKeyToEscape", 1);
    } else if (msg == s_msgM09WeddingBegin.Id() || msg == s_msgM09WeddingOver.Id()) {
        // One assignment serves both messages: true for the beginning, false for the end.
        // MusicCallBackLocation09 reads the result for locations 3 and 5.
        m_bGroomOnBandstand = msg == s_msgM09WeddingBegin.Id();
    } else if (msg == s_msgM09Fatness.Id()) {
        // The flag is saved, so a repeated message has no effect after a restore either.
        if (m_bFatnessDone)
            return 0;
        m_bFatnessDone = true;
        for (int i = 0; i < m_lstFatnessActors.Count(); ++i) {
            auto* actor = dynamic_cast<ZTK3Actor*>(LevelMission::Geom(m_lstFatnessActors[i]));
            if (!actor)
                continue;
            actor->OnChangeNude();
            LevelMission::Send(m_pGeom, m_lstFatnessActors[i], s_msgM09ExitBoat.Id());
        }
    } else if (msg == s_msgM09CanDance.Id() || msg == s_msgM09CannotDance.Id()) {
        m_bTeskerCanDance = msg == s_msgM09CanDance.Id();
    } else if (msg == s_msgM09DanceNow.Id()) {
        // The dance starts only while an invitation is open. If calm was broken in the meantime
        // the timer is no longer 999, and the partner is told to stop instead. A player with
        // something in either hand does not start, and the invitation stays open.
        if (m_fDanceTimer == kInvitationSent) {
            if (player && !M09HoldsItem(*player)) {
                player->StopAllAnims(true);
                if (m_pSquareDance)
                    player->ActivateAnim(m_pSquareDance, 5);
                m_bTeskerDancing = true;
            }
        } else if (m_rDancePartner) {
            LevelMission::Send(m_pGeom, m_rDancePartner, s_msgM09StopDancing.Id());
        }
    } else if (msg == s_msgM09StopDancing.Id()) {
        // Unlike the stop in FrameUpdate, this one sends nothing to the partner. With the timer at
        // 0, a new invitation needs another full 60 seconds of calm.
        m_fDanceTimer = 0.0f;
        if (m_bTeskerDancing) {
            m_bTeskerDancing = false;
            if (player)
                player->StopAllAnims(true);
        }
    }
    return 0;
}

void ZTK3LevelControlM09::TeskerPickupItem(ZItem* item)
{
    ZTK3LevelControl::TeskerPickupItem(item);
    if (!g_MusicControllerM09__Event__PickupInvitation && item && LevelMission::NameHas(item->GetName(), "invitation")) {
        M09Event(m_MusicController, 12);
        g_MusicControllerM09__Event__PickupInvitation = true;
    }
}

void ZTK3LevelControlM09::OnTeskerChangeClothes(ZTK3TkAs* disguise, ZGEOM* geom)
{
    ZTK3LevelControl::OnTeskerChangeClothes(disguise, geom);
    MC& music = m_MusicController;
    // During action music the method leaves before it touches the flags, so a later change into
    // the same clothes can still play its event.
    if (!dynamic_cast<ZTK3Actor*>(geom) || !disguise || music.GetMode() == MC::eAction)
        return;
    ZGEOM* bundle = disguise->GetClothBundle();
    const char* name = bundle ? bundle->GetName() : nullptr;
    if (LevelMission::NameHas(name, "priest")) {
        if (!g_MusicControllerM09__Event__ChangedClothes__Priest)
            M09Event(music, 11);
        g_MusicControllerM09__Event__ChangedClothes__Priest = true;
    } else if (LevelMission::NameHas(name, "guest")) {
        if (!g_MusicControllerM09__Event__ChangedClothes__Guests)
            M09Event(music, 12);
        g_MusicControllerM09__Event__ChangedClothes__Guests = true;
    }
}

// Has no flag to hold it back, so each call queues the music again.
void ZTK3LevelControlM09::OnBombPlaced(ZItem* /*bomb*/)
{
    M09Event(m_MusicController, 18);
}

void ZTK3LevelControlM09::OnTeskerPlaceItemToContainer(ZItemContainer* container, ZItem* item)
{
    if (g_MusicControllerM09__Event__PlacedBomb || !container || !item)
        return;
    // Both names must fit: a bomb put elsewhere, or another item put into the bible, leaves the
    // flag clear for a later try.
    if (LevelMission::NameHas(item->GetName(), "bomb") && LevelMission::NameHas(container->GetName(), "bible")) {
        M09Event(m_MusicController, 11);
        g_MusicControllerM09__Event__PlacedBomb = true;
    }
}

void ZTK3LevelControlM09::OnTeskerBreakUtilBox(ZGEOM* box)
{
    // Testing m_rUtilBox for null first keeps an unset property from matching a box whose
    // reference is 0.
    if (!box || !m_rUtilBox || box->GetRef() != m_rUtilBox)
        return;
    uint64_t data = box->GetRef();
    LevelMission::Send(m_pGeom, m_rUtilBoxReceiver, s_msgM09BreakUtilBox.Id(), &data);
}

void ZTK3LevelControlM09::CompleteObjective(int index, bool tickOff)
{
    ZTK3LevelControl::CompleteObjective(index, tickOff);
    MC& music = m_MusicController;
    if (index == 2) {
        M09Event(music, 13);
    } else if (index == 1) {
        // The location list is cleared before the event is queued, and only if music 5 is playing;
        // otherwise the location music is left as it is.
        if (LevelMission::MusicPlays(music, 5))
            music.ClearPlayList(MC::eLocation);
        M09Event(music, 23);
    }
}

// Chooses the music for a new location. eKeep is returned where nothing is to change, eAccept
// where a piece was queued or a fade-out set. The order of the tests matters: leaving location 6
// and entering 1 or 6 are settled before the general handler has a say, and the switch sees only
// what that handler did not decide.
MC::eLocationCallBack ZTK3LevelControlM09::MusicCallBackLocation09(MC& music, unsigned location)
{
    const bool locationMode = music.GetMode() == MC::eLocation;
    // Coming from location 6 in location mode, the music just fades out, whatever the new location
    // is; no new piece is queued in this call.
    if (locationMode && music.m_iPrevLocation == 6) {
        music.SetFadeOut(6);
        return MC::eAccept;
    }
    if (location == 1) {
        if (!locationMode)
            return MC::eKeep;
        music.SetFadeOut(6);
        return MC::eAccept;
    }
    if (location == 6) {
        music.AddToPlayList(MC::eLocation, EMusicM09(36), 0, 15, 2, 0);
        return MC::eAccept;
    }
    MC::eLocationCallBack decided = MC::eAccept;
    if (music.GeneralLocationMusicHandler(decided))
        return decided;
    C09* level = M09Level();
    // Without a level the groom counts as absent, so locations 3 and 5 keep the current music.
    const bool groom = level && level->IsGroomOnBandstand();
    ZTesker3* player = LevelMission::Player();
    int id = 0;
    float fadeIn = 0.0f;
    switch (location) {
    case 0: music.SetFadeOut(6); return MC::eAccept;
    case 2: id = 8, fadeIn = 12; break;
    case 3:
        // Needs both the suitcase and the groom on the bandstand. With the groom there but no
        // suitcase, the result is eKeep and music 28 is not queued.
        if (!(player && player->IsCarryingSuitcase(true) && groom))
            return MC::eKeep;
        id = 28, fadeIn = 10;
        break;
    case 4: id = 4, fadeIn = 15; break;
    case 5:
        if (!groom)
            return MC::eKeep;
        id = 4, fadeIn = 15;
        break;
    default: return MC::eKeep;
    }
    music.AddToPlayList(MC::eLocation, EMusicM09(id), 0, fadeIn, 2, 0);
    return MC::eAccept;
}

void ZTK3LevelControlM09::MusicCallBackStopped09(MC& music, int /*id*/)
{
    // The 3D music comes back only in location or idle mode. The event and action callbacks below
    // stop it, so starting it in other modes would let it play against them.
    if (music.GetMode() == MC::eLocation || music.GetMode() == MC::eIdle)
        music.Start3DMusic(8);
}

void ZTK3LevelControlM09::MusicCallBackEvent09(MC& music, MC::SPlayListEntry* entry, int /*location*/)
{
    music.Stop3DMusic(6);
    // The delay is written into the entry passed in, so it applies to this piece and not to the
    // rest of the list.
    if (entry)
        entry->m_fStartDelay = 7;
}

void ZTK3LevelControlM09::MusicCallBackAction09(MC& music, MC::SPlayListEntry* entry)
{
    music.Stop3DMusic(6);
    if (entry)
        entry->m_fStartDelay = 7;
}
