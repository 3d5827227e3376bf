/*
 * Polls the named actions once per Update and rewrites the camera bytes, the movement word, the
 * weapon flags and the context bytes from them. Movement goes through a keyboard or a gamepad
 * path, chosen anew on each call. On a gamepad the drop and throw bytes are then filtered by two
 * timers, which carry state from one update to the next and use 0.0f for "not running". Readers
 * should therefore take the stored bytes after Update, as the raw actions skip that filter.
 */
#include "game/player/tk3inputcontrol.h"

#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/gamedata.h"
#include "game/player/tesker3.h"
#include "host/input/actionmanager.h"

namespace {

Action::ZHandle a_CrouchSneak("CrouchSneak");
Action::ZHandle a_UseAction("UseAction");
Action::ZHandle a_LeanOutLeftShoot("LeanOutLeftShoot");
Action::ZHandle a_LeanOutRightShoot("LeanOutRightShoot");
Action::ZHandle a_LeanOutLeft("LeanOutLeft");
Action::ZHandle a_LeanOutRight("LeanOutRight");
Action::ZHandle a_MovementIncrease("MovementIncrease");
Action::ZHandle a_MovementDecrease("MovementDecrease");
Action::ZHandle a_FireWeapon("FireWeapon");
Action::ZHandle a_FireWeapon2("FireWeapon2");
Action::ZHandle a_ReloadWeapon("ReloadWeapon");
Action::ZHandle a_DropBody("DropBody");
Action::ZHandle a_CancelExit("CancelExit");
Action::ZHandle a_DropItem("DropItem");
Action::ZHandle a_ThrowItem("ThrowItem");
Action::ZHandle a_PickupItem("PickupItem");
Action::ZHandle a_Run("Run");
Action::ZHandle a_ToggleCamera("ToggleCamera");
Action::ZHandle a_CameraZoomIn("CameraZoomIn");
Action::ZHandle a_CameraZoomOut("CameraZoomOut");
Action::ZHandle a_CameraZoom("CameraZoom");

// The context actions in the order of their bytes.
Action::ZHandle* const s_aContextHandles[ZTK3InputControl::kContextActions] = {
    &a_DropBody, &a_CancelExit, &a_DropItem, &a_ThrowItem, &a_PickupItem, &a_UseAction};

bool OnController()
{
    return g_pSysInterface && g_pSysInterface->m_bGamepadActive == 1;
}

int32_t InputTicks()
{
    // The value counts 1024ths of a second, whatever the field's name suggests: InputSeconds turns
    // 2048 into 2.0. Without a system interface the clock stands at 0.
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float InputSeconds()
{
    return float(InputTicks()) * (1.0f / 1024.0f);
}

void SetBit(uint16_t& word, uint16_t bit, bool on)
{
    // The operators promote to int, so the result is cast back to 16 bits. The word's other bits
    // keep their values.
    word = on ? uint16_t(word | bit) : uint16_t(word & ~bit);
}

}  // namespace

ZTK3InputControl::ZTK3InputControl()
{
    if (OnController() && Action::instance)
        Action::instance->AddBindings("TKControl={UseGameController=true;};");
}

void ZTK3InputControl::ExchangeFields(ISerializerStream& stream)
{
    // Loading and saving share this function, so the two cannot differ in fields or order. Any
    // other content leaves the fields as they are, and a throw being held is not part of a save.
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    stream.Exchange("m_bActive", m_bActive);
    stream.Exchange("m_fCutSeqTime", m_fCutSeqTime);
}

void ZTK3InputControl::LoadObject(IInputSerializerStream& stream)
{
    ExchangeFields(stream);
}

void ZTK3InputControl::SaveObject(IOutputSerializerStream& stream)
{
    ExchangeFields(stream);
}

void ZTK3InputControl::Update()
{
    UpdateCameraActions();
    UpdateBaseMovements();
    UpdateBaseActions();
}

void ZTK3InputControl::UpdateCameraActions()
{
    m_aCameraActions[kToggleCamera] = a_ToggleCamera.Digital();
    m_aCameraActions[kCameraZoomIn] = a_CameraZoomIn.Digital();
    m_aCameraActions[kCameraZoomOut] = a_CameraZoomOut.Digital();
    m_aCameraActions[kCameraZoom] = a_CameraZoom.Digital();
}

void ZTK3InputControl::UpdateBaseMovements()
{
    // Both paths write all eight movement bits, so nothing set by the previous device survives a
    // switch.
    if (OnController())
        UpdateBaseMovementsConsole();
    else
        UpdateBaseMovementsPC();
}

void ZTK3InputControl::UpdateBaseMovementsPC()
{
    SetBit(m_lMovementFlags, kLeanOutLeftShoot, a_LeanOutLeftShoot.Digital());
    SetBit(m_lMovementFlags, kLeanOutRightShoot, a_LeanOutRightShoot.Digital());
    SetBit(m_lMovementFlags, kLeanOutLeft, a_LeanOutLeft.Digital());
    SetBit(m_lMovementFlags, kLeanOutRight, a_LeanOutRight.Digital());
    SetBit(m_lMovementFlags, kCrouchSneak, a_CrouchSneak.Digital());
    SetBit(m_lMovementFlags, kRun, a_Run.Digital());
    SetBit(m_lMovementFlags, kMovementIncrease, a_MovementIncrease.Digital());
    SetBit(m_lMovementFlags, kMovementDecrease, a_MovementDecrease.Digital());
}

void ZTK3InputControl::UpdateBaseMovementsConsole()
{
    SetBit(m_lMovementFlags, kRun, a_Run.Digital());
    SetBit(m_lMovementFlags, kLeanOutLeftShoot, a_LeanOutLeftShoot.Digital());
    SetBit(m_lMovementFlags, kLeanOutRightShoot, a_LeanOutRightShoot.Digital());
    SetBit(m_lMovementFlags, kLeanOutLeft, a_LeanOutLeft.Digital());
    SetBit(m_lMovementFlags, kLeanOutRight, a_LeanOutRight.Digital());
    // On a controller the speed-step bits are always clear.
    SetBit(m_lMovementFlags, kCrouchSneak, a_CrouchSneak.Digital());
    // The mask removes 0x60, so 0x160 becomes 0x100. Without it a speed step set on the keyboard
    // would stay set after a change to the gamepad.
    m_lMovementFlags &= uint16_t(~(kMovementIncrease | kMovementDecrease));
}

bool ZTK3InputControl::ThrowItemDown()
{
    // This reads the action itself, so it is already true during the wind-up, while the kThrowItem
    // byte is still 0.
    return a_ThrowItem.Digital();
}

void ZTK3InputControl::UpdateBaseActions()
{
    // Taken before the loop overwrites it. This is the last update's filtered result, not the raw
    // button.
    const uint8_t throwBefore = m_aContextActions[kThrowItem];
    m_lWeaponFlags = uint8_t((a_FireWeapon.Digital() ? kFireWeapon : 0) | (a_FireWeapon2.Digital() ? kFireWeapon2 : 0) |
                             (a_ReloadWeapon.Digital() ? kReloadWeapon : 0));
    // The handle table and the context enum are matched by index alone, so a new action needs the
    // same place in both.
    for (int i = 0; i < kContextActions; ++i)
        m_aContextActions[i] = s_aContextHandles[i]->Digital();
    if (!OnController())
        return;

    // Nothing is dropped during a cut sequence and for half a second after it.
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    // The time is stamped again on each update inside the sequence, so the half second counts from
    // the last of them.
    if (player && player->IsA<ZTesker3>() && static_cast<ZTesker3*>(player)->IsInCutsequence())
        m_fCutSeqTime = InputSeconds();
    // A stamp of 10.0 blocks drops up to tick 10751; at 10752 the timer is cleared. The test
    // against zero keeps an unset timer from blocking drops early on the clock.
    if (m_fCutSeqTime != 0.0f && InputTicks() < int32_t((m_fCutSeqTime + 0.5f) * 1024.0f)) {
        m_aContextActions[kDropBody] = 0;
        m_aContextActions[kDropItem] = 0;
    } else {
        m_fCutSeqTime = 0.0f;
    }

    // A throw takes the button held for more than half a second.
    if (!m_aContextActions[kThrowItem]) {
        m_fThrowHoldStart = 0.0f;
    } else if (throwBefore == 0 && m_fThrowHoldStart == 0.0f) {
        // The first update of a press only starts the timer and hides the press from readers.
        m_aContextActions[kThrowItem] = 0;
        m_fThrowHoldStart = InputSeconds();
    } else {
        // With a start of 2.0 the byte is still 0 at tick 2560 and becomes 1 from 2561 until
        // release. A press carried over from the keyboard has no start time: it reads 0 here, and
        // the next update starts timing it.
        m_aContextActions[kThrowItem] =
            m_fThrowHoldStart != 0.0f && InputTicks() > int32_t((m_fThrowHoldStart + 0.5f) * 1024.0f) ? 1 : 0;
    }
}
