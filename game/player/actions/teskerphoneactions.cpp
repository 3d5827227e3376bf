/*
 * Runs two phone actions that take the player's controls away and give them back in Terminate. In
 * ZTeskerPhoning, Execute sets up hands, animation and camera, and Update then asks StartDialog
 * for the next line each time speech has stopped, until the wait after the last line is over.
 * ZTeskerUsePhone depends on its one animation and sends the phone a message once that plays. In
 * both, m_bExecuted records that there is something to undo, so Terminate does nothing if Execute
 * refused early or if it has already run.
 */
#include "game/player/actions/teskerphoneactions.h"

#include "engine/animphys/activeanimation.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "engine/sound/dllsound.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"

namespace {

uint32_t PhoneLineSound(const char* name)
{
    if (!g_pEngineData || !g_pEngineData->m_pResources)
        return 0;
    Resource resource;
    return g_pEngineData->m_pResources->GetResource(name, &resource) ? resource.GetSoundResourceId() : 0;
}

// The secs field counts 1024 to the second, whatever its name suggests.
float PhoneNowSeconds()
{
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

}  // namespace

// Each string serves twice: as the name of the sound resource and as the key given to SetSubtitle.
const char* const ZTeskerPhoning::s_apLines[kLines] = {
    "/M04/Dialogue/TKReportsIn/M04_TKRI_01TK", "/M04/Dialogue/TKReportsIn/M04_TKRI_02Velisse",
    "/M04/Dialogue/TKReportsIn/M04_TKRI_03Velisse", "/M04/Dialogue/TKReportsIn/M04_TKRI_04Velisse",
    "/M04/Dialogue/TKReportsIn/M04_TKRI_05TK"};

ZTeskerPhoning::ZTeskerPhoning(ZItem* phone) : ZTeskerAction(kId), m_pPhone(phone)
{
    for (int i = 0; i < kLines; ++i)
        m_apLines[i] = s_apLines[i];
    if (m_pPlayer)
        m_pAnim = m_pPlayer->Anim("/_Special/Tesker_Phone_Velisse");
}

bool ZTeskerPhoning::Execute()
{
    // Made again from its id alone (a saved game): no phone to call with.
    if (!m_pPlayer || !m_pPhone)
        return false;
    // Set before the first change to the player, so Terminate undoes whatever follows.
    m_bExecuted = true;
    m_pPlayer->SetCutSequence(true);
    // Both hands are read before anything is detached; these pointers are all Terminate has to
    // refill them.
    m_pLeftItem = m_pPlayer->GetLHandItem();
    m_pRightItem = m_pPlayer->GetRHandItem();
    if (m_pLeftItem) {
        m_pPlayer->DetachItemFromLeftHand(m_pLeftItem);
        m_pLeftItem->SetState(IS_HIDE, nullptr);
    }
    if (m_pRightItem) {
        m_pPlayer->DetachItemFromRightHand(m_pRightItem);
        m_pRightItem->SetState(IS_HIDE, nullptr);
    }
    if (m_pPhone) {
        m_pPlayer->AttachItemToLeftHand(m_pPhone);
        m_pPhone->SetState(IS_SHOW, nullptr);
    }
    m_pPlayer->DisableControls(0);
    // A missing animation does not stop the call, since the speech lines drive it and not the
    // animation.
    m_pCurrentAnim = m_pAnim ? m_pPlayer->ActivateAnim(m_pAnim, 1) : nullptr;
    if (ZTK3Camera* camera = m_pPlayer->m_pCameraController) {
        camera->SetupDialogCam(m_pPlayer, m_pPlayer);
        camera->PushCameraMode(ZTK3Camera::eDialog);
        // Remembered so that Terminate pops the dialogue mode only if it was pushed here.
        m_bCameraPushed = true;
    }
    m_fEndWaitStart = 0.0f;
    return true;
}

bool ZTeskerPhoning::StartDialog(int index)
{
    if (index < kLines) {
        ZDllSound* module = Audio::Module();
        const uint32_t sound = module ? PhoneLineSound(m_apLines[index]) : 0;
        if (sound) {
            const uint32_t ref = m_pPlayer->PlaySpeechResource(sound, 0);
            if (ZOSD* osd = ZOSD::Instance())
                osd->SetSubtitle(m_apLines[index], 0.0f);
            if (ZSoundObject* object = ref ? module->SRefToPtr(ref) : nullptr) {
                object->AddNotifyTarget(m_pPlayer->GetRef());
                object->m_lFlags &= ~4u;
            }
        }
        // Also true when the sound was not found: the line is passed over and the next update
        // tries the following one.
        return true;
    }
    // Zero means the wait has not begun, so the start time is taken once and kept over later
    // updates.
    if (m_fEndWaitStart == 0.0f)
        m_fEndWaitStart = PhoneNowSeconds();
    const int32_t now = g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
    // If the wait begins at a count of 10240, the start is 10.0 seconds and the call ends once the
    // count passes 12288.
    if (float(now) > (m_fEndWaitStart + kEndWait) * 1024.0f) {
        m_pPlayer->StopAllAnims(false);
        return false;
    }
    return true;
}

bool ZTeskerPhoning::Update()
{
    if (!m_pPlayer)
        return false;
    if (m_pPlayer->IsSpeechPlaying())
        return true;
    if (StartDialog(m_iLine)) {
        // The index goes on growing during the final wait, which does no harm because StartDialog
        // only asks whether it is below kLines.
        ++m_iLine;
        return true;
    }
    m_pPlayer->StopAllAnims(false);
    return false;
}

void ZTeskerPhoning::Terminate()
{
    if (!m_pPlayer || !m_bExecuted)
        return;
    m_bExecuted = false;
    m_pPlayer->EnableControls();
    if (m_pPhone) {
        // The phone must leave the left hand before the kept item goes back there; it is detached
        // only if that hand still holds it.
        if (m_pPlayer->GetLHandItem() == m_pPhone)
            m_pPlayer->DetachItemFromLeftHand(m_pPhone);
        m_pPhone->SetState(IS_HIDE, nullptr);
    }
    if (m_pLeftItem) {
        m_pPlayer->AttachItemToLeftHand(m_pLeftItem);
        m_pLeftItem->SetState(IS_SHOW, nullptr);
    }
    if (m_pRightItem) {
        m_pPlayer->AttachItemToRightHand(m_pRightItem);
        m_pRightItem->SetState(IS_SHOW, nullptr);
    }
    // Cuts off a line still playing when the action is ended early.
    m_pPlayer->StopSpeech(true);
    if (m_bCameraPushed && m_pPlayer->m_pCameraController)
        m_pPlayer->m_pCameraController->PopCameraMode(ZTK3Camera::eDialog);
    m_bCameraPushed = false;
    m_pPlayer->SetCutSequence(false);
}

ZTeskerUsePhone::ZTeskerUsePhone(ZTesker3* player) : ZTeskerAction(kId), m_pTesker(player) {}

// The expected item, the animation and the phone object are not constructor arguments; whoever
// makes the action has to set them before it starts.
bool ZTeskerUsePhone::Execute()
{
    // Without the expected phone in the right hand (or without one set at all) there is
    // nothing to answer: the action ends at once and the player keeps his controls.
    if (!m_pTesker || !m_pExpectedItem || m_pTesker->GetRHandItem() != m_pExpectedItem || !m_pPhoneGeom || !m_pAnim)
        return false;
    // Set before the animation is tried, so if that fails Terminate still gives collision and
    // controls back.
    m_bExecuted = true;
    m_pTesker->DisableControls(0);
    m_pTesker->DisableCollision();
    m_pCurrentAnim = m_pTesker->ActivateAnim(m_pAnim, 1);
    // Nothing plays: nothing would end it, and the phone is not told of a call that never
    // happens.
    if (!m_pCurrentAnim)
        return false;
    m_pTesker->SendCommand(m_pPhoneGeom, kMsgCallOnPhone, nullptr);
    return true;
}

void ZTeskerUsePhone::Terminate()
{
    if (!m_pTesker || !m_bExecuted)
        return;
    m_bExecuted = false;
    m_pTesker->EnableCollision();
    m_pTesker->EnableControls();
}
