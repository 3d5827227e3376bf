/*
 * Runs a level's shared services: its music, the notices of the player's death and change of
 * clothes, and the mission's objectives. The constructor registers the control with the game data
 * and its music controller with the audio side; the destructor takes both back. Init fills the
 * music controller, and MusicFrameUpdate then sets its mode before each update. Notices go out as
 * commands to geoms found by ref, while objective calls pass to the briefing control and do
 * nothing, or answer false, without game data.
 */
#include "game/campaign/tk3levelcontrol.h"

#include "engine/foundation/sysinterface.h"
#include "engine/render/render.h"
#include "engine/scene/geom.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/tk3audioevents.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/tesker3.h"

#include <cstring>

// One record shared by all level controls, as it is static; the constructor and Init both zero it.
sStatStruct ZTK3LevelControl::m_stats{};

namespace {

ZMessageResolver s_msgLevelStealTape("StealTape");
ZMessageResolver s_msgLevelTeskerDead("teskerisdead");
ZMessageResolver s_msgLevelChangeClothes("teskerchangeclothes");

// The cast gives null when there is no game data or it is of another class, so callers must test
// the result.
ZTK3GameData* LevelGameData()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

}  // namespace

ZTK3LevelControl::ZTK3LevelControl()
{
    std::memset(&m_stats, 0, sizeof m_stats);
    Audio::SetLevelMusicController(&m_MusicController);
    m_pRegisteredIn = LevelGameData();
    if (m_pRegisteredIn)
        m_pRegisteredIn->m_pLevelControl = this;
}

// Both registrations are compared with this object first, because a control made later may have
// replaced them and must keep its place.
ZTK3LevelControl::~ZTK3LevelControl()
{
    if (Audio::GetLevelMusicController() == &m_MusicController)
        Audio::SetLevelMusicController(nullptr);
    // Only while the game data it registered in is still the running one.
    if (m_pRegisteredIn && static_cast<ZGameData*>(m_pRegisteredIn) == g_pGameData &&
        m_pRegisteredIn->m_pLevelControl == this)
        m_pRegisteredIn->m_pLevelControl = nullptr;
}

// Lets go of the music controller ahead of destruction; the destructor's own test then finds
// nothing left to clear.
void ZTK3LevelControl::End()
{
    if (Audio::GetLevelMusicController() == &m_MusicController)
        Audio::SetLevelMusicController(nullptr);
}

void ZTK3LevelControl::Init()
{
    MusicInit();
    m_aGroundProbe[3][0] = 0.0f;
    m_aGroundProbe[3][1] = 1.0f;
    m_aGroundProbe[3][2] = 0.0f;
    std::memset(&m_stats, 0, sizeof m_stats);
    for (int32_t& left : m_aiSyringesLeft)
        left = 2;
}

void ZTK3LevelControl::Init2()
{
    RegisterAudioEvents();
    if (ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr)
        render->SetMaxFrameInterval(2);
    // The control's own geom is a subscriber too, so it receives the change-of-clothes command
    // like the others. Adding it uniquely keeps a repeated call from sending it twice.
    if (m_pGeom)
        m_ChangeClothesSubscribers.AddUnique(m_pGeom->GetRef());
}

void ZTK3LevelControl::CopyData(ZEventBase* source)
{
    // Only the death time is carried over, and nothing is when the source is of another class.
    if (auto* other = dynamic_cast<ZTK3LevelControl*>(source))
        m_fPlayerDeathTime = other->m_fPlayerDeathTime;
}

// The pieces are added before their entry points and before the play lists are filled. The player
// and the geom to notify are taken as they stand now, and either may be null or 0.
void ZTK3LevelControl::MusicInit()
{
    using EMusic = Audio::Definitions::Project::Music::EType;
    ZMusicController& music = m_MusicController;
    ZTK3GameData* game = LevelGameData();
    music.Initialize(m_SoundOwner, game ? game->m_pTesker : nullptr);
    music.m_rNotifyTarget = m_pGeom ? m_pGeom->GetRef() : 0;
    for (int id = 0; id <= 62; ++id)
        music.AddMusic(m_SoundOwner, EMusic(id));
    // Where the long pieces may be entered, in seconds.
    static const struct {
        int music;
        int count;
        float at[6];
    } kStarts[] = {{57, 5, {5.944f, 11.981f, 23.173f, 40.356f, 57.553f}},
                   {56, 3, {15.525f, 19.596f, 28.438f}},
                   {55, 5, {24.017f, 39.479f, 47.741f, 83.731f, 95.747f}},
                   {54, 6, {7.244f, 23.312f, 55.913f, 89.489f, 135.489f, 171.084f}}};
    // Each row numbers its entry points from 0: piece 56 gets index 0 at 15.525, 1 at 19.596 and 2
    // at 28.438. A row holds at most six, and its count keeps the unused zeros out.
    for (const auto& start : kStarts)
        for (int i = 0; i < start.count; ++i)
            music.AddMusicStartOffSet(i, start.at[i], EMusic(start.music));
    music.ResetActionList();
    music.ClearPlayList(ZMusicController::eLocation);
    if (ZMusicController::SPlayListEntry* entry =
            music.AddToPlayList(ZMusicController::eAction, EMusic(58), 0, 0.0f, 2.0f, 0.0f))
        entry->m_lFlags |= 1u;
}

// Pieces 19 and 21 get two extra flag bits, 0x200 and 0x10, on their new entry. The result is the
// controller's current sound whether or not an entry was made.
int ZTK3LevelControl::StartEventMusic(int music)
{
    ZMusicController::SPlayListEntry* entry =
        m_MusicController.EventMusic(Audio::Definitions::Project::Music::EType(music), 0);
    if (entry && (music == 19 || music == 21))
        entry->m_lFlags |= 0x210u;
    return int(m_MusicController.m_rCurrentSound);
}

// A threat equal to kActionThreat already counts as action. The modes are set even without an
// audio module; only the controller's update depends on one.
void ZTK3LevelControl::MusicFrameUpdate(int threat, bool pictureHeld, bool renderer)
{
    if (threat < kActionThreat)
        m_MusicController.ExitActionMode();
    else
        m_MusicController.EnterActionMode();
    if (renderer)
        m_MusicController.EnterDialog(pictureHeld ? 3 : 4);
    if (Audio::Module())
        m_MusicController.Update();
}

int ZTK3LevelControl::Command(unsigned short msg, void* data)
{
    // The id is tested against 0 first, so that a message of 0 cannot match a name whose id is 0.
    // The command goes on to the music controller in either case.
    if (msg != 0 && msg == s_msgLevelStealTape.Id())
        m_stats.caught_on_tape = 0;
    m_MusicController.Command(msg, data);
    return 0;
}

void ZTK3LevelControl::ExchangeMusic(ISerializerStream& stream)
{
    m_MusicController.Exchange(stream);
}

// Sends the death command to every member of the tracked-objects list that still resolves to a
// geom, with this control's geom as the sender.
void ZTK3LevelControl::TeskerDied()
{
    ZLIST* tracked = ZLIST::m_TrackLinkObjectsInstance;
    if (!tracked || !tracked->m_pMembers)
        return;
    for (int i = 0; i < tracked->m_pMembers->Count(); ++i)
        if (ZGEOM* geom = ZGEOM::RefToPtr(tracked->m_pMembers->GetRefNr(i)))
            geom->SendCommand(s_msgLevelTeskerDead.Id(), nullptr, m_pGeom);
}

void ZTK3LevelControl::OnTeskerChangeClothes(ZTK3TkAs* /*disguise*/, ZGEOM* geom)
{
    // Subscribers get the address of this local, so it is valid only while the command runs; one
    // that needs the ref later must copy it. The ref is 0 when no geom is given.
    unsigned long ref = geom ? geom->GetRef() : 0;
    for (int i = 0; i < m_ChangeClothesSubscribers.Count(); ++i)
        if (ZGEOM* subscriber = ZGEOM::RefToPtr(m_ChangeClothesSubscribers.GetRefNr(i)))
            subscriber->SendCommand(s_msgLevelChangeClothes.Id(), &ref, m_pGeom);
}

// Without a registered player nothing can be forbidden, so the answer is true. Otherwise the
// player's zone, outfit and the items in both hands decide.
bool ZTK3LevelControl::IsTeskerAllowed()
{
    ZTK3GameData* game = LevelGameData();
    ZTesker3* player = game ? game->m_pTesker : nullptr;
    if (!player)
        return true;
    return IsTeskerAllowedHere(player->GetCurrentZone(), player->m_pCurrentOutfit, nullptr, player->GetLHandItem(),
                               player->GetRHandItem());
}

void ZTK3LevelControl::CompleteObjective(int index, bool tickOff)
{
    if (ZTK3GameData* game = LevelGameData())
        game->m_BriefingControl.CompleteObjective(index, tickOff);
}

void ZTK3LevelControl::UnCompleteObjective(int index)
{
    if (ZTK3GameData* game = LevelGameData())
        game->m_BriefingControl.UnCompleteObjective(index);
}

void ZTK3LevelControl::HideObjective(int index)
{
    if (ZTK3GameData* game = LevelGameData())
        game->m_BriefingControl.HideObjective(index);
}

void ZTK3LevelControl::UnHideObjective(int index)
{
    if (ZTK3GameData* game = LevelGameData())
        game->m_BriefingControl.UnHideObjective(index);
}

bool ZTK3LevelControl::ObjectiveExists(int index, bool includeHidden)
{
    ZTK3GameData* game = LevelGameData();
    return game && game->m_BriefingControl.ObjectiveExists(index, includeHidden);
}

bool ZTK3LevelControl::IsObjectiveCompleted(int index)
{
    ZTK3GameData* game = LevelGameData();
    return game && game->m_BriefingControl.IsObjectiveCompleted(index);
}

void ZTK3LevelControl::ChangeObjectiveText(int index, const char* text)
{
    if (ZTK3GameData* game = LevelGameData())
        game->m_BriefingControl.ChangeObjectiveText(index, text);
}
