/*
 * Runs the moving scenery, the item messages and the music of one level. Init lays out the
 * riverbanks and resets the wheels, Init2 caches the two cake items, and FrameUpdate then keeps
 * the follower on the cake and calls MoveRiverbanks, which shifts the banks and turns both wheels.
 * Scene messages arrive in Command, while kills, pickups, outfit changes and objectives come
 * through their own overrides and queue music. The music flags and the kill count are class
 * statics, cleared by MusicInit and stored in savegames, and four static callbacks steer the music
 * controller.
 */
#include "game/campaign/tk3levelcontrolm08.h"

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/dllsound.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionstate.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/player/tesker3.h"

#include <cmath>
#include <cstring>

// Class statics outlive the level control object. MusicInit resets the four flags and the kill
// count, and Init resets the wheel state; without that a second start would carry on where the
// first one stopped.
bool ZTK3LevelControlM08::g_MusicControllerM08__Event__Pictures = false;
bool ZTK3LevelControlM08::g_MusicControllerM08__Event__BrokeUtilsBox = false;
bool ZTK3LevelControlM08::g_MusicControllerM08__Event__Cake = false;
bool ZTK3LevelControlM08::g_MusicControllerM08__Event__VIPpass = false;
int32_t ZTK3LevelControlM08::g_MusicControllerM08__Killed_GangMembers = 0;
bool ZTK3LevelControlM08::bfirstFrame = true;
float ZTK3LevelControlM08::fRot = 0.0f;
float ZTK3LevelControlM08::fRotLeft = 0.0f;
int32_t ZTK3LevelControlM08::iParticleCountLeft = 0;

namespace {

using C08 = ZTK3LevelControlM08;
using MC = ZMusicController;
using EMusicM08 = ZMusicController::EType;
using RTP::kMember;
constexpr unsigned kM08Scene = RTP::kSceneStream;

const ZLevelControlRegistration<ZTK3LevelControlM08> s_M08Registration("ZBoxPrimitive_LevelControlM08", "LevelControlM08");

ZMessageResolver s_msgM08Activate("Activate");
ZMessageResolver s_msgM08CheckInsideEnter("actorherocheckinsideenter");
ZMessageResolver s_msgM08CheckInsideReactivate("actorherocheckinsidereactivate");
ZMessageResolver s_msgM08PutDownCake("m08_putdowncake");
ZMessageResolver s_msgM08PlateOne("m08_plateinbuffetone");
ZMessageResolver s_msgM08PlateTwo("m08_plateinbuffettwo");
ZMessageResolver s_msgM08CheatZombie("cheatzombie");
ZMessageResolver s_msgM08ItemPlaced("itemplaced");
ZMessageResolver s_msgM08PickupPictures("m08_pickuppictures");
ZMessageResolver s_msgM08DropPictures("m08_droppictures");
ZMessageResolver s_msgM08BreakUtilBox("breakutilbox");
ZMessageResolver s_msgM08ActionHide("actionhide");
ZMessageResolver s_msgM08ActionShow("actionshow");

// The sound set sits inside m_SoundOwner, where a member pointer of this class cannot reach it, so
// this pair exposes it as a property.
void GetM08SoundSet(C08& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetM08SoundSet(C08& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }

// Each entry points to the one above it, so the chain is walked from s_M08UtilRecv, the head
// handed to Info, down to this end. A new entry placed after the head must also become the head in
// Info, or it is not reached.
const RTP::ZPropertyBase s_M08Splash = {nullptr, nullptr, kM08Scene, kMember<&C08::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_M08Boxes = {&s_M08Splash, nullptr, kM08Scene, kMember<&C08::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_M08Device = {&s_M08Boxes, nullptr, kM08Scene, kMember<&C08::m_rSecurityDeviceTemplate>};
const RTP::ZPropertyBase s_M08Sounds = {&s_M08Device, nullptr, kM08Scene, RTP::kAccessor<&GetM08SoundSet, &SetM08SoundSet>};
const RTP::ZPropertyBase s_M08Extra = {&s_M08Sounds, nullptr, kM08Scene, kMember<&C08::m_ExtraItems>};
const RTP::ZPropertyBase s_M08StartItems = {&s_M08Extra, nullptr, kM08Scene, kMember<&C08::m_StartItems>};
const RTP::ZPropertyBase s_M08Spare = {&s_M08StartItems, nullptr, kM08Scene, kMember<&C08::m_rSpareGeom>};
const RTP::ZPropertyBase s_M08CakeSpot = {&s_M08Spare, nullptr, kM08Scene, kMember<&C08::m_rCakeSpot>};
const RTP::ZPropertyBase s_M08Buffet2 = {&s_M08CakeSpot, nullptr, kM08Scene, kMember<&C08::m_rBuffetSpot2>};
const RTP::ZPropertyBase s_M08Buffet1 = {&s_M08Buffet2, nullptr, kM08Scene, kMember<&C08::m_rBuffetSpot1>};
const RTP::ZPropertyBase s_M08BuffetRecv = {&s_M08Buffet1, nullptr, kM08Scene, kMember<&C08::m_rBuffetReceiver>};
const RTP::ZPropertyBase s_M08ActionGeom = {&s_M08BuffetRecv, nullptr, kM08Scene, kMember<&C08::m_rUtilBoxActionGeom>};
const RTP::ZPropertyBase s_M08Follower = {&s_M08ActionGeom, nullptr, kM08Scene, kMember<&C08::m_rCakeFollower>};
const RTP::ZPropertyBase s_M08Cake = {&s_M08Follower, nullptr, kM08Scene, kMember<&C08::m_rCakeItem>};
const RTP::ZPropertyBase s_M08SplashLeft = {&s_M08Cake, nullptr, kM08Scene, kMember<&C08::m_rWheelSplashLeft>};
const RTP::ZPropertyBase s_M08WheelsLeft = {&s_M08SplashLeft, nullptr, kM08Scene, kMember<&C08::m_lstWheelsLeft>};
const RTP::ZPropertyBase s_M08ValveLeft = {&s_M08WheelsLeft, nullptr, kM08Scene, kMember<&C08::m_rValveLeft>};
const RTP::ZPropertyBase s_M08RodLeft = {&s_M08ValveLeft, nullptr, kM08Scene, kMember<&C08::m_rRodLeft>};
const RTP::ZPropertyBase s_M08PistonLeft = {&s_M08RodLeft, nullptr, kM08Scene, kMember<&C08::m_rPistonLeft>};
const RTP::ZPropertyBase s_M08Death2 = {&s_M08PistonLeft, nullptr, kM08Scene, kMember<&C08::m_rDeathZoneCheck2>};
const RTP::ZPropertyBase s_M08Death1 = {&s_M08Death2, nullptr, kM08Scene, kMember<&C08::m_rDeathZoneCheck1>};
const RTP::ZPropertyBase s_M08WheelsRight = {&s_M08Death1, nullptr, kM08Scene, kMember<&C08::m_lstWheelsRight>};
const RTP::ZPropertyBase s_M08ValveRight = {&s_M08WheelsRight, nullptr, kM08Scene, kMember<&C08::m_rValveRight>};
const RTP::ZPropertyBase s_M08RodRight = {&s_M08ValveRight, nullptr, kM08Scene, kMember<&C08::m_rRodRight>};
const RTP::ZPropertyBase s_M08PistonRight = {&s_M08RodRight, nullptr, kM08Scene, kMember<&C08::m_rPistonRight>};
const RTP::ZPropertyBase s_M08UtilRecv = {&s_M08PistonRight, nullptr, kM08Scene, kMember<&C08::m_rUtilBoxReceiver>};

// The position in this table is the index that M08Flag takes. Both lists must keep the same order,
// or a saved value would be stored under another flag's name.
const char* const kM08Flags[] = {"g_MusicControllerM08__Event__Pictures", "g_MusicControllerM08__Event__BrokeUtilsBox",
                                 "g_MusicControllerM08__Event__Cake", "g_MusicControllerM08__Event__VIPpass"};
// The index must be 0 to 3; it is not checked here.
bool* M08Flag(int i)
{
    bool* const flags[] = {&C08::g_MusicControllerM08__Event__Pictures, &C08::g_MusicControllerM08__Event__BrokeUtilsBox,
                           &C08::g_MusicControllerM08__Event__Cake, &C08::g_MusicControllerM08__Event__VIPpass};
    return flags[i];
}
const char* const kM08Kills = "g_MusicControllerM08__Killed_GangMembers";

void M08Event(MC& music, int id)
{
    music.AddToPlayList(MC::eEvent, EMusicM08(id), 0, 0, 2, 0);
}

// Once per saved game: the music the first time the flag is still clear.
void M08EventOnce(MC& music, bool& flag, int id)
{
    // The flag is part of the savegame, so music that was queued before a save is not queued again
    // after loading it.
    if (!flag)
        M08Event(music, id);
    flag = true;
}

// Sets an absolute rotation and keeps the position. mrotaxis fills the whole matrix, so the
// rotation read by GetRootTM is replaced, not turned further, and callers pass the full angle on
// each call.
void M08TurnAbout(ZGEOM* geom, float degrees, float x, float y, float z)
{
    if (!geom)
        return;
    float m[9], p[3];
    geom->GetRootTM(m, p);
    mrotaxis(degrees, x, y, z, m);
    geom->SetRootTM(m, p);
}

// The counterpart of M08TurnAbout: the rotation is kept and the position replaced.
void M08PlaceAt(ZGEOM* geom, float x, float y, float z)
{
    if (!geom)
        return;
    float m[9], p[3];
    geom->GetRootTM(m, p);
    const float at[3] = {x, y, z};
    geom->SetRootTM(m, at);
}

// One wheel at `angle` degrees: its turning parts, rod, piston and valve; `side` is +1 for the
// right wheel and -1 for the left.
void M08PlaceWheel(float angle, float side, const REFTAB& wheels, unsigned long rodRef, unsigned long pistonRef,
                   unsigned long valveRef)
{
    // The crank's geometry in double precision: near a dead centre 57600 - y * y cancels to a few
    // ulps of a float.
    const double rad = double(angle * 0.017453292f);
    // The crank pin runs on a circle of radius 240. At 0 degrees it is at the top (yd 240, zd 0),
    // at 90 degrees level with the axle (yd 0, zd 240).
    const double yd = std::cos(rad) * 240.0, zd = std::sin(rad) * 240.0;
    // The level reach of a rod 1370 long (1370 squared is 1876900) whose one end is yd above or
    // below the other. It is 1370 at 90 degrees and about 1348.8 at 0.
    const double rd = std::sqrt(1876900.0 - yd * yd);
    // The size of zd, worked out again from yd with 57600 as 240 squared. Rounding can push the
    // difference just below zero, and the clamp keeps the square root from giving NaN. The root
    // has no sign, so the next step takes it from zd.
    double sd = std::sqrt(std::fmax(57600.0 - yd * yd, 0.0));
    if (!(zd > 0.0))
        sd = -sd;
    for (int i = 0; i < wheels.Count(); ++i)
        M08TurnAbout(LevelMission::Geom(wheels[i]), angle, -1.0f, 0.0f, 0.0f);
    if (ZGEOM* rod = LevelMission::Geom(rodRef)) {
        float m[9];
        // The rod tilts by the angle whose tangent is height over reach: at 0 degrees atan2(240,
        // 1348.8) is about 10.1, passed on as -10.1, and at 180 degrees it is +10.1. The rod's
        // origin follows the crank pin, hence yd and zd in its position.
        mrotaxis(float(std::atan2(yd, rd) * -57.295776), 1.0f, 0.0f, 0.0f, m);
        const float at[3] = {500.0f * side, float(yd - 715.75), float(zd - 3550.0)};
        rod->SetRootTM(m, at);
    }
    // The piston only slides along z, by rod reach plus crank offset. At 90 degrees that is 1370 +
    // 240 - 3570 = -1960, at 270 degrees 1370 - 240 - 3570 = -2440, a stroke of 480.
    M08PlaceAt(LevelMission::Geom(pistonRef), 500.0f * side, -700.0f, float(rd + sd - 3570.0));
    // sin(angle + 90) is the cosine of the angle, so the valve leaves its rest at -2340 only while
    // that cosine is above 0.8, within about 36.9 degrees of the top. At 0 degrees it is 0.2 * 150
    // = 30 further, at -2310.
    const double v = std::fmax(std::sin(double(angle + 90.0f) * 0.017453292) - 0.8, 0.0);
    M08PlaceAt(LevelMission::Geom(valveRef), 646.0f * side, -670.0f, float(v * 150.0 - 2340.0));
}

}  // namespace

const RTP::ZPropertyInfo ZTK3LevelControlM08::Info = {&s_M08UtilRecv, &ZTK3LevelControl::Info, "ZTK3LevelControlM08"};

void ZTK3LevelControlM08::SaveObject(IOutputSerializerStream& stream)
{
    ZTK3LevelControl::SaveObject(stream);
    // Other kinds of stream get the base's data alone. LoadObject makes the same test, and the two
    // must agree on it and on the order of the values.
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    for (int i = 0; i < 4; ++i)
        stream.Exchange(kM08Flags[i], *M08Flag(i));
    stream.Exchange(kM08Kills, g_MusicControllerM08__Killed_GangMembers);
}

void ZTK3LevelControlM08::LoadObject(IInputSerializerStream& stream)
{
    ZTK3LevelControl::LoadObject(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME || stream.IsFailed())
        return;
    // Values are read into locals first and copied to the statics after the last check, so a
    // stream that fails halfway leaves the flags and the count as they were.
    bool read[4] = {};
    int32_t kills = 0;
    for (int i = 0; i < 4; ++i)
        stream.Exchange(kM08Flags[i], read[i]);
    stream.Exchange(kM08Kills, kills);
    if (stream.IsFailed())
        return;
    for (int i = 0; i < 4; ++i)
        *M08Flag(i) = read[i];
    g_MusicControllerM08__Killed_GangMembers = kills;
}

void ZTK3LevelControlM08::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M08");
    // Every start turns the wheels from 0 and takes the follower's pick-up away again.
    bfirstFrame = true;
    fRot = fRotLeft = 0.0f;
    iParticleCountLeft = 0;
    m_pBanks = nullptr;
    ZGEOM* banks = LevelMission::Geom(LevelMission::SceneRef("RiverBanksList"));
    // Without the list the control calls Remove and leaves m_pBanks null. A geom of that name that
    // is not a list also leaves it null, but the control stays; MoveRiverbanks then skips the
    // banks and still turns the wheels.
    if (!banks) {
        Remove();
        return;
    }
    m_pBanks = dynamic_cast<ZLIST*>(banks);
    if (!m_pBanks)
        return;
    REFTAB entries{1, 0};
    m_pBanks->GetGeomList(entries);
    for (int j = 0; j < entries.Count(); ++j) {
        ZGEOM* bank = LevelMission::Geom(entries[j]);
        if (!bank)
            continue;
        float at[3];
        bank->GetWorldPosition(at);
        // Banks stand 60000 apart from -180000 on: entry 0 at -180000, entry 3 at 0. The index
        // also counts entries without a geom, so such an entry leaves a gap in the row.
        at[2] = -180000.0f + 60000.0f * float(j);
        bank->SetWorldPosition(at);
    }
}

void ZTK3LevelControlM08::Init2()
{
    ZTK3LevelControl::Init2();
    if (ZDllSound* sound = Audio::Module())
        sound->SetMaxGraphReflections(1);
    // Either pointer is null if its reference names no item; FrameUpdate then leaves the follower
    // where it is.
    m_pCakeItem = dynamic_cast<ZItem*>(LevelMission::Geom(m_rCakeItem));
    m_pCakeFollower = dynamic_cast<ZItem*>(LevelMission::Geom(m_rCakeFollower));
}

void ZTK3LevelControlM08::MusicInit()
{
    ZTK3LevelControl::MusicInit();
    MC& music = m_MusicController;
    // Done after the base's MusicInit, so an action list filled there is dropped and the entry
    // added next is the first one in it.
    music.ResetActionList();
    music.AddToPlayList(MC::eAction, EMusicM08(54), 0, 0, 2, 0);
    music.m_pLocationCallback = &MusicCallBackLocation08;
    music.m_pStoppedCallback = &MusicCallBackStopped08;
    music.m_pEventCallback = &MusicCallBackEvent08;
    music.m_pActionCallback = &MusicCallBackAction08;
    music.SetLocationStall(4);
    music.m_fActionExtraHold = 4;
    // Saved values last only if LoadObject runs after this point, since this loop clears whatever
    // the flags held.
    for (int i = 0; i < 4; ++i)
        *M08Flag(i) = false;
    g_MusicControllerM08__Killed_GangMembers = 0;
}

void ZTK3LevelControlM08::FrameUpdate()
{
    ZTK3LevelControl::FrameUpdate();
    // The follower's pickup is switched off here, once per start, and not in Init, which only arms
    // the flag.
    if (bfirstFrame) {
        bfirstFrame = false;
        if (auto* follower = dynamic_cast<ZItem*>(LevelMission::Geom(m_rCakeFollower)))
            follower->EnablePickup(false);
    }
    // The cached pointers are used only while their references still resolve to the same objects.
    // If an item has been deleted, its pointer would dangle, and this comparison finds that out
    // without dereferencing it.
    if (m_pCakeItem && m_pCakeFollower && LevelMission::Geom(m_rCakeItem) == m_pCakeItem &&
        LevelMission::Geom(m_rCakeFollower) == m_pCakeFollower) {
        float m[9], p[3];
        // The follower takes over the rotation and position of the cake's main item on every
        // frame, after the base's update.
        m_pCakeItem->GetMainItemRootTM(m, p);
        m_pCakeFollower->SetRootTM(m, p);
    }
    MoveRiverbanks();
}

void ZTK3LevelControlM08::MoveRiverbanks()
{
    const float dt = LevelMission::FrameSeconds();
    // Compares the list with what its reference resolves to, for the same reason as the cake items
    // in FrameUpdate.
    if (m_pBanks && LevelMission::Geom(m_pBanks->GetRef()) == m_pBanks) {
        REFTAB entries{1, 0};
        m_pBanks->GetGeomList(entries);
        for (int j = 0; j < entries.Count(); ++j) {
            ZGEOM* bank = LevelMission::Geom(entries[j]);
            if (!bank)
                continue;
            float at[3];
            bank->GetWorldPosition(at);
            // 350 units a second, scaled by frame time. A bank that reaches the lower limit is put
            // at exactly 180000, dropping any overshoot. Entry 0 starts on that limit, so the
            // first call already sends it across, 60000 beyond an entry 5 that began at 120000.
            at[2] -= 350.0f * dt;
            if (at[2] <= -180000.0f)
                at[2] = 180000.0f;
            bank->SetWorldPosition(at);
        }
    }
    // The two conversion factors cancel out to 1, so the angle is in degrees and grows by 70 a
    // second, a turn in about 5.1 seconds. The left wheel makes 71.2, so the two drift apart by
    // 1.2 degrees a second.
    fRot += dt * 70.0f * 0.017453292f * 57.29578f;
    M08PlaceWheel(fRot, 1.0f, m_lstWheelsRight, m_rRodRight, m_rPistonRight, m_rValveRight);
    fRotLeft += dt * 71.2f * 0.017453292f * 57.29578f;
    // Taking off 360 keeps the remainder, so the turning stays even. The reset of the splash stage
    // lets both splashes come again in the new turn.
    if (fRotLeft > 360.0f) {
        fRotLeft -= 360.0f;
        iParticleCountLeft = 0;
    }
    // Two splashes per turn of the left wheel, one past 100 degrees and one past 220; stage 2 then
    // waits for the wrap. Only one stage passes per call: a long frame from 90 to 230 sends the
    // first now and the second on the next call.
    if (iParticleCountLeft == 0 && fRotLeft > 100.0f) {
        LevelMission::SendRecursive(m_pGeom, m_rWheelSplashLeft, s_msgM08Activate.Id());
        iParticleCountLeft = 1;
    } else if (iParticleCountLeft == 1 && fRotLeft > 220.0f) {
        LevelMission::Send(m_pGeom, m_rWheelSplashLeft, s_msgM08Activate.Id());
        iParticleCountLeft = 2;
    }
    M08PlaceWheel(fRotLeft, -1.0f, m_lstWheelsLeft, m_rRodLeft, m_rPistonLeft, m_rValveLeft);
}

int ZTK3LevelControlM08::Command(unsigned short msg, void* data)
{
    // Message 0 skips the comparisons, so it cannot match a resolver whose Id() is 0. Whatever
    // happens in here, the message still goes on to the base at the end.
    if (msg != 0) {
        ZTesker3* player = LevelMission::Player();
        if (msg == s_msgM08CheckInsideEnter.Id()) {
            uint64_t ref = 0;
            // data must point to at least 8 readable bytes holding a reference; memcpy makes no
            // demand on its alignment. Null data leaves the reference at 0.
            if (data)
                std::memcpy(&ref, data, sizeof ref);
            // Only actors die here. For any other geom the cast gives null, and the two zone
            // checks are not sent their reactivation either.
            if (auto* actor = dynamic_cast<ZTK3Actor*>(LevelMission::Geom(static_cast<unsigned long>(ref)))) {
                actor->Die();
                LevelMission::Send(m_pGeom, m_rDeathZoneCheck1, s_msgM08CheckInsideReactivate.Id());
                LevelMission::Send(m_pGeom, m_rDeathZoneCheck2, s_msgM08CheckInsideReactivate.Id());
            }
        } else if (msg == s_msgM08PutDownCake.Id()) {
            ZItem* item = player ? player->GetLHandItem() : nullptr;
            if (item) {
                player->StartActionPlacePlate(LevelMission::Geom(m_rCakeSpot));
                // The payload is two 64-bit words, the item and the spot it goes to. Here the
                // second stays 0 and the level's own geom is told; the buffet branch fills in the
                // spot and tells m_rBuffetReceiver.
                uint64_t placed[2] = {item->GetRef(), 0};
                if (m_pGeom)
                    m_pGeom->SendCommand(s_msgM08ItemPlaced.Id(), placed, m_pGeom);
                // Once put down, the item can no longer be picked up; plates placed on the buffet
                // do not get this call.
                item->EnablePickup(false);
            }
        } else if (msg == s_msgM08PlateOne.Id() || msg == s_msgM08PlateTwo.Id()) {
            ZItem* item = player ? player->GetLHandItem() : nullptr;
            const unsigned long spot = msg == s_msgM08PlateOne.Id() ? m_rBuffetSpot1 : m_rBuffetSpot2;
            if (item) {
                player->StartActionPlacePlate(LevelMission::Geom(spot));
                uint64_t placed[2] = {item->GetRef(), spot};
                LevelMission::Send(m_pGeom, m_rBuffetReceiver, s_msgM08ItemPlaced.Id(), placed);
            }
        } else if (msg == s_msgM08CheatZombie.Id()) {
            // Passes the message on to each entry of the tracked list; with no list in place
            // nothing is sent.
            if (ZLIST* tracked = ZLIST::m_TrackLinkObjectsInstance) {
                REFTAB entries{1, 0};
                tracked->GetGeomList(entries);
                for (int i = 0; i < entries.Count(); ++i)
                    LevelMission::Send(m_pGeom, entries[i], s_msgM08CheatZombie.Id());
            }
        }
    }
    return ZTK3LevelControl::Command(msg, data);
}

void ZTK3LevelControlM08::CharacterKilled(unsigned long actor)
{
    ZTK3LevelControl::CharacterKilled(actor);
    if (!LevelMission::NameHas(LevelMission::ParentName(actor), "BoatGangMember"))
        return;
    static const int kKillMusic[] = {16, 17, 18, 16};
    const int32_t before = g_MusicControllerM08__Killed_GangMembers;
    // The count before this kill picks the music: the third kill finds 2 and plays 18. From the
    // fifth on, kills are counted without music. The check on both ends matters because the count
    // can also come from a savegame.
    if (before >= 0 && before <= 3)
        M08Event(m_MusicController, kKillMusic[before]);
    ++g_MusicControllerM08__Killed_GangMembers;
}

void ZTK3LevelControlM08::TeskerPickupItem(ZItem* item)
{
    const char* name = item ? item->GetName() : nullptr;
    MC& music = m_MusicController;
    if (LevelMission::NameHas(name, "Item_Parcel_pictures_01")) {
        // Sent on every pickup to the level's own geom, while the music after it plays once.
        LevelMission::Send(m_pGeom, m_pGeom ? m_pGeom->GetRef() : 0, s_msgM08PickupPictures.Id());
        M08EventOnce(music, g_MusicControllerM08__Event__Pictures, 18);
    } else if (LevelMission::NameHas(name, "Item_Cake_01")) {
        ZTesker3* player = LevelMission::Player();
        const char* disguise = player && player->m_pCurrentOutfit ? player->m_pCurrentOutfit->GetName() : nullptr;
        // In another outfit the flag stays clear, so picking the cake up later in the matching one
        // still brings the music.
        if (LevelMission::NameHas(disguise, "WaiterVIP"))
            M08EventOnce(music, g_MusicControllerM08__Event__Cake, 28);
    } else if (LevelMission::NameHas(name, "Item_VIP_pass")) {
        M08EventOnce(music, g_MusicControllerM08__Event__VIPpass, 11);
    }
}

void ZTK3LevelControlM08::TeskerDropItem(ZItem* item)
{
    const char* name = item ? item->GetName() : nullptr;
    if (LevelMission::NameHas(name, "Item_Parcel_pictures_01")) {
        LevelMission::Send(m_pGeom, m_pGeom ? m_pGeom->GetRef() : 0, s_msgM08DropPictures.Id());
    } else if (LevelMission::NameHas(name, "Item_Cake_01")) {
        if (auto* follower = dynamic_cast<ZItem*>(LevelMission::Geom(m_rCakeFollower)))
            follower->EnablePickup(false);
    }
}

void ZTK3LevelControlM08::OnTeskerBreakUtilBox(ZGEOM* box)
{
    // Without a receiver there is neither message nor music, and the flag stays clear. The action
    // geom is hidden in both cases, and OnUtilBoxRepaired shows it again. A repair does not clear
    // the flag, so breaking a box again brings no second music.
    if (m_rUtilBoxReceiver) {
        uint64_t data = box ? box->GetRef() : 0;
        LevelMission::Send(m_pGeom, m_rUtilBoxReceiver, s_msgM08BreakUtilBox.Id(), &data);
        M08EventOnce(m_MusicController, g_MusicControllerM08__Event__BrokeUtilsBox, 18);
    }
    LevelMission::Send(m_pGeom, m_rUtilBoxActionGeom, s_msgM08ActionHide.Id());
}

void ZTK3LevelControlM08::OnUtilBoxRepaired(ZGEOM* /*box*/)
{
    LevelMission::Send(m_pGeom, m_rUtilBoxActionGeom, s_msgM08ActionShow.Id());
}

void ZTK3LevelControlM08::OnTeskerChangeClothes(ZTK3TkAs* disguise, ZGEOM* geom)
{
    ZTK3LevelControl::OnTeskerChangeClothes(disguise, geom);
    auto* actor = dynamic_cast<ZTK3Actor*>(geom);
    // A null geom or one that is not an actor fails the cast and gets no music. There is no flag
    // here, so each change that passes the test queues the music anew.
    if (actor && actor->m_eCharacterType != 0)
        M08Event(m_MusicController, 10);
}

void ZTK3LevelControlM08::OnPickLockOpenDoor(ZGEOM* /*door*/)
{
    // Location 7 has no case in MusicCallBackLocation08 and is only tested here.
    if (m_MusicController.m_iLocation == 7)
        M08Event(m_MusicController, 11);
}

void ZTK3LevelControlM08::CompleteObjective(int index, bool tickOff)
{
    ZTK3LevelControl::CompleteObjective(index, tickOff);
    MC& music = m_MusicController;
    if (index == 1) {
        M08Event(music, 53);
    } else if (index == 2) {
        // AddToPlayList can return null, so the start offset is set only on an entry that was
        // really added.
        if (MC::SPlayListEntry* entry = music.AddToPlayList(MC::eEvent, EMusicM08(57), 0, 1, 2, 0))
            entry->m_fStartOffset = 96;
    }
}

MC::eLocationCallBack ZTK3LevelControlM08::MusicCallBackLocation08(MC& music, unsigned location)
{
    using LevelMission::MusicPlays;
    if (location == 1) {
        // Location 1 fades the music out, unless one of the event pieces 10, 11 or 18 is playing,
        // which is then left to go on. Locations 1 and 6 are settled before the general handler,
        // so it has no say in them.
        if (MusicPlays(music, 10) || MusicPlays(music, 11) || MusicPlays(music, 18))
            return MC::eKeep;
        music.SetFadeOut(6);
        return MC::eAccept;
    }
    if (location == 6) {
        music.AddToPlayList(MC::eLocation, EMusicM08(46), 0, 0, 2, 0);
        return MC::eAccept;
    }
    MC::eLocationCallBack decided = MC::eAccept;
    // When the general handler returns true its decision stands, and the locations below are not
    // looked at.
    if (music.GeneralLocationMusicHandler(decided))
        return decided;
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTK3LevelControl* level = game ? game->m_pLevelControl : nullptr;
    switch (location) {
    case 2:
        // 13 is the piece that location 4 starts, so only that one is faded out on coming here.
        if (MusicPlays(music, 13))
            music.SetFadeOut(3);
        return MC::eAccept;
    case 3:
        music.SetFadeOut(2);
        // Goes into the event list, unlike the pieces of locations 4, 5 and 6, which go into the
        // location list.
        music.AddToPlayList(MC::eEvent, EMusicM08(4), 0, 0, 2, 0);
        return MC::eAccept;
    case 4:
        // A missing level control counts as not allowed, so the piece is queued then too.
        if (level && level->IsTeskerAllowed())
            return MC::eKeep;
        music.AddToPlayList(MC::eLocation, EMusicM08(13), 0, 0, 2, 0);
        return MC::eAccept;
    case 5: music.AddToPlayList(MC::eLocation, EMusicM08(18), 0, 0, 2, 0); return MC::eAccept;
    default: return MC::eKeep;
    }
}

void ZTK3LevelControlM08::MusicCallBackStopped08(MC& music, int /*id*/)
{
    // The 3D music comes back only in location or idle mode. The event and action callbacks below
    // stop it, so it must not be started over their pieces.
    if (music.GetMode() == MC::eLocation || music.GetMode() == MC::eIdle)
        music.Start3DMusic(8);
}

void ZTK3LevelControlM08::MusicCallBackEvent08(MC& music, MC::SPlayListEntry* entry, int /*location*/)
{
    music.Stop3DMusic(6);
    // Holds the event piece back while the 3D music is being stopped; the entry may be null.
    if (entry)
        entry->m_fStartDelay = 4;
}

void ZTK3LevelControlM08::MusicCallBackAction08(MC& music, MC::SPlayListEntry* entry)
{
    // The same handover as for events, so action music does not start at once over the 3D music.
    music.Stop3DMusic(6);
    if (entry)
        entry->m_fStartDelay = 4;
}
