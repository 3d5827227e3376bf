/*
 * Starts, steers and stops conversations by way of the dialogue control in the game data, and
 * switches the player's camera for them. The start functions differ only in the line number,
 * suffixes and flags they give to Start, which checks the control and both actors.
 * Actorplaynextdialog goes another way: it finds a locale resource by a built name and has the
 * actor speak it directly, without the control's playing state.
 */
#include "game/natives/dialog.h"

#include "engine/actors/lnkwhands.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/textres.h"
#include "engine/script/natives/scriptflag.h"
#include "engine/script/scriptrefs.h"
#include "engine/sound/dllsound.h"
#include "game/actors/tk3dialogcontrol.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"

namespace {

ZTK3DialogControl* Control()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pDialogControl : nullptr;
}

ZLNKWHANDS* SpeakerOf(REF ref)
{
    ZGEOM* geom = GetGeom(ref);
    return geom && geom->IsA<ZLNKWHANDS>() ? static_cast<ZLNKWHANDS*>(geom) : nullptr;
}

// Null without game data, without a player 0, or when that player is not a ZTesker3. The
// controller pointer itself may be null too, so callers test the result.
ZTK3Camera* PlayerCamera()
{
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    return player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player)->m_pCameraController : nullptr;
}

void Start(REF speaker, REF listener, const char* prefix, const char* suffix1, const char* suffix2, int line,
           bool turn1, bool turn2, bool gestures1, bool gestures2)
{
    ZTK3DialogControl* control = Control();
    ZLNKWHANDS* one = control ? SpeakerOf(speaker) : nullptr;
    ZLNKWHANDS* two = one ? SpeakerOf(listener) : nullptr;
    // Each lookup runs only if the one before it succeeded, so a non-null second actor proves that
    // the control and the first actor are there as well.
    if (two)
        control->StartDialog(one, two, prefix, suffix1, suffix2, line, turn1, turn2, gestures1, gestures2);
}

}  // namespace

void Dialog__Startdialog(REF speaker, REF listener, const char* prefix, const char* suffix1, const char* suffix2)
{
    Start(speaker, listener, prefix, suffix1, suffix2, 1, true, true, true, true);
}

void Dialog__Startonelinerdialog(REF speaker, REF listener, const char* name)
{
    Start(speaker, listener, name, "", "", -1, true, true, true, true);
}

void Dialog__Startonelinerdialognoturn(REF speaker, REF listener, const char* name)
{
    // Both turn flags are off, while the gesture flags stay on as in the other one-liner.
    Start(speaker, listener, name, "", "", -1, false, false, true, true);
}

void Dialog__Pushdialogcamera(REF a, REF b)
{
    if (ZTK3Camera* camera = PlayerCamera()) {
        // The two geoms are set before the mode is pushed, so the camera already has them when the
        // mode takes over.
        camera->SetupDialogCam(GetGeom(a), GetGeom(b));
        camera->PushCameraMode(8);
    }
}

void Dialog__Popdialogcamera()
{
    if (ZTK3Camera* camera = PlayerCamera())
        camera->PopCameraMode(0);
}

void Dialog__Startdialogex(REF speaker, REF listener, const char* prefix, const char* suffix1, const char* suffix2,
                           int firstLine, int turn1, int turn2, int gestures1, int gestures2)
{
    Start(speaker, listener, prefix, suffix1, suffix2, firstLine, ScriptFlag(turn1), ScriptFlag(turn2),
          ScriptFlag(gestures1), ScriptFlag(gestures2));
}

int Dialog__Isplaying()
{
    ZTK3DialogControl* control = Control();
    return control && control->IsPlaying() ? 1 : 0;
}

void Dialog__Setnotifytarget(REF target, unsigned short id, void*)
{
    if (ZTK3DialogControl* control = Control())
        control->SetNotifyTarget(static_cast<unsigned long>(target), id);
}

void Dialog__Stopdialog()
{
    ZTK3DialogControl* control = Control();
    // StopDialog is called only while a dialogue plays, so a script may call this at any time.
    if (control && control->IsPlaying())
        control->StopDialog();
}

int Dialog__Actorplaynextdialog(REF actor, const char* prefix, int number, const char* suffix)
{
    ZLNKWHANDS* speaker = SpeakerOf(actor);
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    char name[ZTK3DialogControl::kMaxLineName + 1];
    // The order matters: the name is read only after it was formatted successfully. Prefix "A_",
    // number 7 and suffix "_B" give "A_07_B"; number 123 keeps its three digits.
    if (!texts || !ZTK3DialogControl::FormatLocaleName(name, sizeof name, prefix, number, suffix) ||
        !texts->HasResource(name))
        return 0;
    // From here on the answer is 1 even if nothing is heard, because the line exists. A script
    // counting up through the numbers thus stops at the first missing name, not at a silent line.
    ZDllSound* module = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    Resource resource;
    if (!module || !speaker || !texts->GetResource(name, &resource))
        return 1;
    const uint32_t id = resource.GetSoundResourceId();
    const uint32_t sound = id ? speaker->PlaySpeechResource(id, 0) : 0;
    // A sound id of 0 means nothing was started and skips the lookup. Otherwise the speaker is
    // added as a notify target of its own sound.
    if (ZSoundObject* object = sound ? module->SRefToPtr(sound) : nullptr)
        object->AddNotifyTarget(speaker->GetRef());
    return 1;
}

void Dialog__Setdialogskipable(int on)
{
    if (ZTK3DialogControl* control = Control())
        control->SetDialogSkipable(on != 0);
}

void Dialog__Settkposbeforedialog(ZVector3<float> position)
{
    // Passes the address of x as the start of the coordinates. The vector is a by-value parameter,
    // so the pointer is valid only during this call.
    if (ZTK3DialogControl* control = Control())
        control->SetTeskerPosBeforeDialog(&position.x);
}
