/*
 * Adds one mission's rules to the base level control: a timed object move, a phase that rests the
 * event cameras, and reactions to kills, thrown items, disguises and locations. FrameUpdate
 * advances the move and the flash before the base, while messages come in through Command and game
 * events through the other overrides. MoveObject fills a set of saved fields,
 * MoveObject_frameupdate works from them, and the object reference among them tells whether a move
 * is running. OnHighNoon, AfterHighNoon and LoadObject share one remembered camera switch and have
 * to agree on when it is taken and given back. The music callbacks are static, so MusicInit must
 * hang them on the controller, which they get back as an argument.
 */
#include "game/campaign/tk3levelcontrolm12.h"

#include "engine/animphys/rigidbody.h"
#include "engine/events/checkinside.h"
#include "engine/events/relaymessage.h"
#include "engine/foundation/proptemplate.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/dllsound.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3levelcontrolmissionstate.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"

#include <cmath>
#include <cstring>

namespace {

using C12 = ZTK3LevelControlM12;
using MC = ZMusicController;
using EMusicM12 = ZMusicController::EType;
using RTP::kMember;
constexpr unsigned kM12Scene = RTP::kSceneStream;
constexpr unsigned kM12Save = RTP::kSaveStream;

const ZLevelControlRegistration<ZTK3LevelControlM12> s_M12Registration("ZBoxPrimitive_LevelControlM12", "LevelControlM12");

ZMessageResolver s_msgM12Activate("Activate");
ZMessageResolver s_msgM12SetMaterial("SetMaterial");
ZMessageResolver s_msgM12SendImpact("SendImpactEvent");
ZMessageResolver s_msgM12SetVelocity("SetVelocity");
ZMessageResolver s_msgM12SilenceOn("m12_highnoonsilenceon");
ZMessageResolver s_msgM12SilenceOff("m12_highnoonsilenceoff");
ZMessageResolver s_msgM12ActivateRecursive("m12_sendacticaterecursive");
ZMessageResolver s_msgM12BombExploded("m12_bombexploded");

// The set number lies inside m_SoundOwner, where a pointer to a member of the class cannot reach,
// so the property goes through this pair of functions.
void GetM12SoundSet(C12& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetM12SoundSet(C12& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }

// The scene's entries, then the saved ones (each stream reads its own, in list order).
const RTP::ZPropertyBase s_M12Flash = {nullptr, nullptr, kM12Save, kMember<&C12::m_pCameraFlash>};
// Each entry points to the one declared above it, so the list is read from the bottom up and Info
// holds the last one declared as its head. A new entry must be linked in on both sides, and it
// shifts what its stream reads after it.
const RTP::ZPropertyBase s_M12Camera = {&s_M12Flash, nullptr, kM12Save, kMember<&C12::m_pCamera>};
const RTP::ZPropertyBase s_M12Silenced = {&s_M12Camera, nullptr, kM12Save, kMember<&C12::m_bHighNoonSilenced>};
const RTP::ZPropertyBase s_M12HighNoon = {&s_M12Silenced, nullptr, kM12Save, kMember<&C12::m_bHighNoon>};
const RTP::ZPropertyBase s_M12Height = {&s_M12HighNoon, nullptr, kM12Save, kMember<&C12::m_fMoveHeight>};
const RTP::ZPropertyBase s_M12StartTime = {&s_M12Height, nullptr, kM12Save, kMember<&C12::m_fMoveStartTime>};
const RTP::ZPropertyBase s_M12Duration = {&s_M12StartTime, nullptr, kM12Save, kMember<&C12::m_fMoveDuration>};
const RTP::ZPropertyBase s_M12MoveStart = {&s_M12Duration, nullptr, kM12Save, kMember<&C12::m_vMoveStart>};
const RTP::ZPropertyBase s_M12MoveTarget = {&s_M12MoveStart, nullptr, kM12Save, kMember<&C12::m_vMoveTarget>};
const RTP::ZPropertyBase s_M12MoveObject = {&s_M12MoveTarget, nullptr, kM12Save, kMember<&C12::m_rMoveObject>};
const RTP::ZPropertyBase s_M12Splash = {&s_M12MoveObject, nullptr, kM12Scene, kMember<&C12::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_M12Boxes = {&s_M12Splash, nullptr, kM12Scene, kMember<&C12::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_M12Device = {&s_M12Boxes, nullptr, kM12Scene, kMember<&C12::m_rSecurityDeviceTemplate>};
const RTP::ZPropertyBase s_M12Sounds = {&s_M12Device, nullptr, kM12Scene, RTP::kAccessor<&GetM12SoundSet, &SetM12SoundSet>};
const RTP::ZPropertyBase s_M12Extra = {&s_M12Sounds, nullptr, kM12Scene, kMember<&C12::m_ExtraItems>};
const RTP::ZPropertyBase s_M12Start = {&s_M12Extra, nullptr, kM12Scene, kMember<&C12::m_StartItems>};
const RTP::ZPropertyBase s_M12ItemBox2 = {&s_M12Start, nullptr, kM12Scene, kMember<&C12::m_rThrownItemBox2>};
const RTP::ZPropertyBase s_M12ItemBox1 = {&s_M12ItemBox2, nullptr, kM12Scene, kMember<&C12::m_rThrownItemBox1>};
const RTP::ZPropertyBase s_M12WeaponBox = {&s_M12ItemBox1, nullptr, kM12Scene, kMember<&C12::m_rThrownWeaponBox>};
const RTP::ZPropertyBase s_M12RelayId = {&s_M12WeaponBox, nullptr, kM12Scene, kMember<&C12::m_RelayMessageId>};
const RTP::ZPropertyBase s_M12Relay = {&s_M12RelayId, nullptr, kM12Scene, kMember<&C12::m_rRelayGeom>};
const RTP::ZPropertyBase s_M12Uncounted = {&s_M12Relay, nullptr, kM12Scene, kMember<&C12::m_rUncountedVictim>};
const RTP::ZPropertyBase s_M12NoDisarm2 = {&s_M12Uncounted, nullptr, kM12Scene, kMember<&C12::m_rNoDisarmActor2>};
const RTP::ZPropertyBase s_M12NoDisarm1 = {&s_M12NoDisarm2, nullptr, kM12Scene, kMember<&C12::m_rNoDisarmActor1>};

float M12Now()
{
    return float(LevelMission::NowTicks()) / 1024.0f;
}

void M12Event(MC& music, int id, char priority)
{
    music.EventMusic(EMusicM12(id), priority);
}

MC::eLocationCallBack M12General(MC& music, int id)
{
    return music.AddGeneralLocationMusicToPlaylist(EMusicM12(id), 0, 0, 4);
}

// Gives 0 when nothing plays, so the callbacks can compare the result with track numbers without
// asking first.
int M12Current(const MC& music)
{
    return music.m_bMusicPlaying ? music.GetCurrentMusic() : 0;
}

// Never returns null: a missing player, outfit or name gives an empty name, which the name tests
// can take.
const char* M12DisguiseName()
{
    ZTesker3* player = LevelMission::Player();
    const char* name = player && player->m_pCurrentOutfit ? player->m_pCurrentOutfit->GetName() : nullptr;
    return name ? name : "";
}

}  // namespace

const RTP::ZPropertyInfo ZTK3LevelControlM12::Info = {&s_M12NoDisarm1, &ZTK3LevelControl::Info, "ZTK3LevelControlM12"};

// Restores the base state, then brings the move and the event camera switch in line with what was
// read.
void ZTK3LevelControlM12::LoadObject(IInputSerializerStream& stream)
{
    // Taken before the base load overwrites the flag, because the camera switch depends on the
    // change and not just on the new value.
    const bool wasHighNoon = m_bHighNoon;
    ZTK3LevelControl::LoadObject(stream);
    // One infinite or undefined number would spread through the interpolation into the object's
    // position, so all nine are tested together and a single bad one ends the move.
    bool numbers = std::isfinite(m_fMoveDuration) && std::isfinite(m_fMoveStartTime) && std::isfinite(m_fMoveHeight);
    for (int i = 0; i < 3; ++i)
        numbers = numbers && std::isfinite(m_vMoveTarget[i]) && std::isfinite(m_vMoveStart[i]);
    if (!numbers) {
        // With the reference at 0, MoveObjectReady answers true and a new move can start.
        m_rMoveObject = 0;
        m_fMoveDuration = m_fMoveStartTime = m_fMoveHeight = 0.0f;
        for (int i = 0; i < 3; ++i)
            m_vMoveTarget[i] = m_vMoveStart[i] = 0.0f;
    }
    // The switch is remembered only when the phase begins with this load. If it was already on,
    // the cameras are resting and reading the switch now would store false as the player's choice.
    // If the load ends the phase, the remembered value is put back.
    if (m_bHighNoon && !wasHighNoon)
        m_bEventCamerasBefore = ZTK3CameraEventCameraClass::m_bEnabled;
    if (m_bHighNoon)
        ZTK3CameraEventCameraClass::m_bEnabled = false;
    else if (wasHighNoon)
        ZTK3CameraEventCameraClass::m_bEnabled = m_bEventCamerasBefore;
}

void ZTK3LevelControlM12::Init()
{
    // A reference left from an earlier run would make MoveObject refuse every request.
    m_rMoveObject = 0;
    m_bHighNoon = m_bHighNoonSilenced = false;
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M12");
    m_pCamera = LevelMission::Geom(LevelMission::SceneRef("M12_Camera"));
    m_pCameraFlash = LevelMission::Geom(LevelMission::SceneRef("M12_CameraFlash"));
}

void ZTK3LevelControlM12::Init2()
{
    // The id is kept in a reference property, so it is taken as a plain number and no geom is
    // looked up for it.
    AddRelayMessageController(m_rRelayGeom, uint32_t(m_RelayMessageId.m_rRef));
    ZTK3LevelControl::Init2();
    if (ZDllSound* sound = Audio::Module())
        sound->SetMaxGraphReflections(2);
    if (m_pCameraFlash)
        m_pCameraFlash->MakeActive();
}

// Only the low half of the number counts: 0x00012345 gives message 0x2345. A reference without a
// geom, or a geom without the event, changes nothing.
void ZTK3LevelControlM12::AddRelayMessageController(unsigned long ref, uint32_t message)
{
    ZGEOM* geom = LevelMission::Geom(ref);
    if (auto* relay = geom ? dynamic_cast<ZRelayMessage*>(geom->FindEvent("RelayMessage")) : nullptr)
        relay->m_msgOut = ZMsg(uint16_t(message & 0xFFFFu));
}

// A box follows one item at a time, so the latest throw replaces the one before. If the box, item
// or event is missing, the box keeps what it had.
void ZTK3LevelControlM12::SetTrackObject(unsigned long box, ZItem* item)
{
    ZGEOM* geom = LevelMission::Geom(box);
    auto* inside = geom && item ? dynamic_cast<CCheckInside*>(geom->FindEvent("CheckInside")) : nullptr;
    if (inside)
        inside->m_rTrackObj = item->GetRef();
}

void ZTK3LevelControlM12::MusicInit()
{
    ZTK3LevelControl::MusicInit();
    MC& music = m_MusicController;
    music.m_bEventWaitsForStart = true;
    // Emptied after the base has run, so tracks 57 and 56 are the only action music left in the
    // list.
    music.ResetActionList();
    music.AddToPlayList(MC::eAction, EMusicM12(57), 0, 0, 8, 0);
    music.AddToPlayList(MC::eAction, EMusicM12(56), 0, 0, 8, 0);
    music.m_fActionHold = 10.0f;
    music.m_pLocationCallback = &MusicCallBackLocation12;
    music.m_pStoppedCallback = &MusicCallBackStopped12;
    music.m_pIdleCallback = &MusicCallBackIdle12;
}

void ZTK3LevelControlM12::FrameUpdate()
{
    MoveObject_frameupdate();
    FlashMove_frameupdate();
    ZTK3LevelControl::FrameUpdate();
}

// The base sees each message first and its result is dropped; the answer is 0 for every message.
int ZTK3LevelControlM12::Command(unsigned short msg, void* data)
{
    ZTK3LevelControl::Command(msg, data);
    if (msg == s_msgM12SilenceOn.Id()) {
        m_bHighNoonSilenced = true;
    } else if (msg == s_msgM12SilenceOff.Id()) {
        m_bHighNoonSilenced = false;
    } else if (msg == s_msgM12ActivateRecursive.Id()) {
        // The camera flash goes off with the activated geom, also when none came with it.
        unsigned long ref = 0;
        // The message carries 32 bits while unsigned long may be wider. Starting from 0 and
        // copying four bytes keeps the upper half clear where low bytes come first, and reads
        // nothing past the data.
        if (data)
            std::memcpy(&ref, data, sizeof(uint32_t));
        if (ref)
            LevelMission::SendRecursive(m_pGeom, ref, s_msgM12Activate.Id());
        if (m_pCameraFlash)
            LevelMission::Send(nullptr, m_pCameraFlash->GetRef(), s_msgM12Activate.Id());
    }
    return 0;
}

// May be called again during the phase. With the cameras on, the first call remembers true and
// switches them off; without the test a second call would remember false, and AfterHighNoon would
// then leave them off for good. The event track is added on every call.
void ZTK3LevelControlM12::OnHighNoon()
{
    // The player's own switch of the event cameras is kept: high noon only rests them and gives
    // the switch back as it found it, never storing a changed option.
    if (!m_bHighNoon)
        m_bEventCamerasBefore = ZTK3CameraEventCameraClass::m_bEnabled;
    m_bHighNoon = true;
    ZTK3CameraEventCameraClass::m_bEnabled = false;
    m_MusicController.AddToPlayList(MC::eEvent, EMusicM12(54), 3, 0, 2, 0);
}

// Does nothing to the cameras outside the phase, which matters because CharacterKilled calls it
// without asking. The silenced flag may stay set, as HighNoonSilenced also requires the phase
// itself.
void ZTK3LevelControlM12::AfterHighNoon()
{
    if (m_bHighNoon)
        ZTK3CameraEventCameraClass::m_bEnabled = m_bEventCamerasBefore;
    m_bHighNoon = false;
}

// Reference 0, a geom that is no weapon and a weapon without a template all answer false. The type
// test has to come before the static cast, which checks nothing itself.
bool ZTK3LevelControlM12::IsWeaponRemoteBomb(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    auto* weapon = geom && geom->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(geom) : nullptr;
    ZItemTemplateWeapon* weaponTemplate = weapon ? weapon->GetWeaponTemplate() : nullptr;
    return weaponTemplate && weaponTemplate->GetWeaponType() == kRemoteBombType;
}

void ZTK3LevelControlM12::DisplayBombHint()
{
    // The display looks the key's text up itself.
    if (ZOSD* osd = ZOSD::Instance())
        osd->AddInfo("M12/Info/AlbinoDisarmBomb", 1);
}

// Everything is checked before a field is written, so a refused call cannot disturb a running
// move. Positions are copied here, and moving the two marker geoms afterwards has no effect on the
// path.
void ZTK3LevelControlM12::MoveObject(unsigned long object, unsigned long from, unsigned long to, float duration,
                                     float delay)
{
    ZGEOM* geom = LevelMission::Geom(object);
    ZGEOM* start = LevelMission::Geom(from);
    ZGEOM* end = LevelMission::Geom(to);
    if (m_rMoveObject.m_rRef || !geom || !start || !end)
        return;
    if (LevelMission::NameHas(geom->GetName(), "suitcase"))
        m_fMoveHeight = kSuitcaseHeight;
    start->GetPos(m_vMoveStart);
    end->GetPos(m_vMoveTarget);
    // This assignment is what makes the move run; MoveObject_frameupdate looks at nothing else to
    // decide.
    m_rMoveObject = object;
    m_fMoveDuration = duration;
    // At 10 s with a delay of 2, the move starts at 12 s and frames before that leave the object
    // where it is.
    m_fMoveStartTime = M12Now() + delay;
}

// Places the object by elapsed time and not by steps, so a slow frame makes a longer jump but the
// arrival time stays. From x 0 to 100 in 4 s, the object is at 25 after 1 s.
void ZTK3LevelControlM12::MoveObject_frameupdate()
{
    if (!m_rMoveObject.m_rRef)
        return;
    ZGEOM* geom = LevelMission::Geom(m_rMoveObject);
    // The object went away during the move. Clearing the reference lets the next move begin.
    if (!geom) {
        m_rMoveObject = 0;
        return;
    }
    const float t = M12Now() - m_fMoveStartTime;
    if (t < 0.0f)
        return;
    // A move of no length (or a negative one) has arrived at its first frame.
    float f = m_fMoveDuration > 0.0f ? t / m_fMoveDuration : 1.0f;
    // A late last frame must not overshoot: 4.1 s into a 4 s move gives 1.025, held at 1.
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    float p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = m_vMoveStart[i] + (m_vMoveTarget[i] - m_vMoveStart[i]) * f;
    // The height is added on the whole way, end included, so a raised object is let go above its
    // target.
    p[1] += m_fMoveHeight;
    geom->SetPos(p);
    if (f < 1.0f)
        return;
    // Cleared before the body is asked for, so the move ends even when no body can be added.
    m_rMoveObject = 0;
    ZEventBase* body = geom->AddEvent("ZGEOM_QRigidBody");
    if (!body)
        return;
    // The body is activated first and then told its material, impact and velocity.
    body->Command(s_msgM12Activate.Id(), nullptr);
    auto* item = dynamic_cast<ZItem*>(geom);
    ZItemTemplate* itemTemplate = item ? item->GetItemTemplate() : nullptr;
    // An object that is no item, or has no template, is given material 0.
    uint32_t material = itemTemplate ? itemTemplate->GetMaterial() : 0;
    body->Command(s_msgM12SetMaterial.Id(), &material);
    uint8_t impact = 0;
    body->Command(s_msgM12SendImpact.Id(), &impact);
    float m[9], pos[3];
    geom->GetRootTM(m, pos);
    SDropVelocity velocity = DropVelocity(m, pos);
    body->Command(s_msgM12SetVelocity.Id(), &velocity);
}

ZTK3LevelControlM12::SDropVelocity ZTK3LevelControlM12::DropVelocity(const float* m, const float* pos)
{
    SDropVelocity velocity{};
    std::memcpy(velocity.m_Velocity.m_mPrevious, m, sizeof velocity.m_Velocity.m_mPrevious);
    std::memcpy(velocity.m_Velocity.m_mCurrent, m, sizeof velocity.m_Velocity.m_mCurrent);
    std::memcpy(velocity.m_Velocity.m_vPreviousPos, pos, sizeof velocity.m_Velocity.m_vPreviousPos);
    std::memcpy(velocity.m_Velocity.m_vCurrentPos, pos, sizeof velocity.m_Velocity.m_vCurrentPos);
    velocity.m_Velocity.m_vCurrentPos[0] -= kDropStep;
    velocity.m_fTime = kDropStep;
    return velocity;
}

void ZTK3LevelControlM12::FlashMove_frameupdate()
{
    LevelMission::PlaceFlashOnCamera(m_pCamera, m_pCameraFlash);
}

void ZTK3LevelControlM12::CharacterKilled(unsigned long ref)
{
    // Returns before the base, so this victim reaches neither the base handling nor the music. The
    // test for 0 keeps an unset property from matching an empty reference.
    if (ref && ref == m_rUncountedVictim.m_rRef)
        return;
    ZTK3LevelControl::CharacterKilled(ref);
    const char* group = LevelMission::ParentName(ref);
    MC& music = m_MusicController;
    if (std::strcmp(group, "Targets!AlbinoAssassin!AssassinAlbino_01") == 0) {
        // This kill ends high noon, whether or not the phase is running.
        AfterHighNoon();
        music.AddToPlayList(MC::eEvent, EMusicM12(53), 4, 0, 2, 0);
    } else if (std::strcmp(group, "Targets!MrX!MrX_01") == 0) {
        // The first such kill asks for track 11 and a later one for 12. Once both have been
        // played, nothing is added.
        if (music.TimesPlayed(EMusicM12(11)) == 0)
            M12Event(music, 11, 1);
        else if (music.TimesPlayed(EMusicM12(12)) == 0)
            M12Event(music, 12, 1);
    }
}

void ZTK3LevelControlM12::TeskerThrowItem(ZItem* item)
{
    if (!item)
        return;
    ZItemTemplate* itemTemplate = item->GetItemTemplate();
    // An item counts as a weapon by its own class, by its template's class or by large size, so a
    // big object that is no weapon goes to the weapon box too.
    const bool weapon = item->IsA<ZTK3ItemWeapon>() || (itemTemplate && itemTemplate->IsA<ZTK3ItemTemplateWeapon>()) ||
                        (itemTemplate && itemTemplate->GetItemSize() == ITEMSIZE_LARGE);
    if (weapon)
        SetTrackObject(m_rThrownWeaponBox, item);
    // These two boxes follow every thrown item, weapons included.
    SetTrackObject(m_rThrownItemBox1, item);
    SetTrackObject(m_rThrownItemBox2, item);
}

// Without an actor or reference the answer is yes. Comparing 0 would match a property left unset
// and forbid the disarming.
bool ZTK3LevelControlM12::OnTeskerMayDisarmTarget(ZTK3Actor* actor)
{
    const unsigned long ref = actor ? actor->GetRef() : 0;
    return !ref || (ref != m_rNoDisarmActor1.m_rRef && ref != m_rNoDisarmActor2.m_rRef);
}

void ZTK3LevelControlM12::BombExploded(ZItem* bomb)
{
    if (m_pGeom) {
        // Sent as 32 bits, with 0 standing for no bomb. The message gets the address of this
        // local, which is good only during the call.
        uint32_t ref = bomb ? uint32_t(bomb->GetRef()) : 0;
        LevelMission::Send(nullptr, m_pGeom->GetRef(), s_msgM12BombExploded.Id(), &ref);
    }
    M12Event(m_MusicController, 60, 0);
}

// The first entry whose text occurs in the name decides and ends the search. A name such as
// "TKAS_MuseumStaffMale" matches the second entry and adds track 4; a name without a match adds
// nothing.
void ZTK3LevelControlM12::DisguiseUsed(unsigned long ref)
{
    ZTK3LevelControl::DisguiseUsed(ref);
    struct SM12Disguise {
        const char* m_pPart;
        int m_iMusic;
    } static const kDisguises[] = {
        {"Carpenter", 11}, {"MuseumStaffMale", 4}, {"SoldierUSMarine", 10}, {"BodyguardSecretService", 9}};
    const char* name = LevelMission::Name(ref);
    for (const SM12Disguise& d : kDisguises) {
        if (LevelMission::NameHas(name, d.m_pPart)) {
            m_MusicController.AddToPlayList(MC::eLocation, EMusicM12(d.m_iMusic), 0, 0, 2, 0);
            return;
        }
    }
}

void ZTK3LevelControlM12::OnTeskerPlaceItemToContainer(ZItemContainer* container, ZItem* item)
{
    if (!container || !LevelMission::NameHas(container->GetName(), "TouristSuitcase"))
        return;
    // No item counts as no bomb and gets track 18, like any other item.
    const bool bomb = item && LevelMission::NameHas(item->GetName(), "Equip_Bomb_01");
    M12Event(m_MusicController, bomb ? 48 : 18, 0);
}

ZMusicController::eLocationCallBack ZTK3LevelControlM12::MusicCallBackLocation12(MC& music, unsigned location)
{
    switch (location) {
    case 0:
        return MC::eKeep;
    case 1:
        // Track 23 is tied to the museum staff outfit worn on entering; in any other outfit the
        // location adds nothing.
        return LevelMission::NameHas(M12DisguiseName(), "TKAS_MuseumStaffMale") ? M12General(music, 23) : MC::eAccept;
    case 2: {
        // Track 10 may only follow silence or track 23, and only if it has not been played before,
        // so it does not cut off other music.
        const int current = M12Current(music);
        return (current == 0 || current == 23) && music.TimesPlayed(EMusicM12(10)) == 0 ? M12General(music, 10)
                                                                                           : MC::eAccept;
    }
    case 3:
        return M12Current(music) == 0 ? M12General(music, 9) : MC::eAccept;
    default:
        return MC::eAccept;
    }
}

// Every stop, whichever track it was, switches the idle callback on again with a delay of 120.
void ZTK3LevelControlM12::MusicCallBackStopped12(MC& music, int /*id*/)
{
    music.m_bIdleEnabled = true;
    music.m_fIdleDelay = 120.0f;
}

// At location 3, track 9 is chosen until it has been played twice, then 28. Elsewhere track 60
// follows only while 23 is current; otherwise 2 is returned and nothing is added.
int ZTK3LevelControlM12::MusicCallBackIdle12(MC& music)
{
    int id = 60;
    if (music.m_iLocation == 3)
        id = music.TimesPlayed(EMusicM12(9)) < 2 ? 9 : 28;
    else if (M12Current(music) != 23)
        return 2;
    M12General(music, id);
    return 3;
}
