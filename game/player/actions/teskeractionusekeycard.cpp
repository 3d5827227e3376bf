/*
 * Swipes a key card at a reader as one animation whose callbacks drive the work. Execute starts
 * the swipe, asks for the callbacks and gives the animation a stand point at the reader. CallBack
 * then counts its way through taking the card, telling the reader and putting the card away, while
 * Update blends in the holding pose. If the swipe cannot be played, the reader is told at once and
 * Execute fails. Terminate gives back the controls and the view mode, going by the flags Execute
 * set.
 */
#include "game/campaign/levelhooktrace.h"
#include "game/player/actions/teskeractionusekeycard.h"

#include "engine/animphys/activeanimation.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemenums.h"
#include "game/player/actions/teskerobjectactiontools.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"

#include <cmath>

#include <cstdint>

namespace {

ZMessageResolver s_msgValidKCUsed("ValidKCUsed");
ZMessageResolver s_msgInvalidKCUsed("InvalidKCUsed");

// The swipe's last frame.
constexpr float kSwipeEnd = 45.0f;
// Where the swipe starts when the card is in the hand already and its animation has no meta
// key 1.
constexpr float kSwipeInHand = 16.0f;

}  // namespace

ZTeskerActionUseKeyCard::ZTeskerActionUseKeyCard(ZItem* card, ZGEOM* reader, bool valid)
    : ZTeskerAction(kId), m_pReader(reader), m_pCard(card), m_bValid(valid)
{
}

bool ZTeskerActionUseKeyCard::Execute()
{
    // Made again from its id alone (a saved game): no reader to swipe at.
    if (!m_pPlayer || !m_pReader)
        return false;
    m_pSwipeAnim = SwipeAnimation();
    const bool inHand = m_pCard && m_pPlayer->GetRHandItem() == m_pCard;
    float start = 0.0f;
    if (inHand && m_pSwipeAnim) {
        const int frame = GetMetaKeyFrameNr(1, m_pSwipeAnim, nullptr);
        start = frame < 0 ? kSwipeInHand : float(frame);
        m_iStep = 2;
    }
    if (!m_pSwipeAnim || !PlayAnim(m_pSwipeAnim, start, kSwipeEnd)) {
        // Nothing to swipe with: the reader hears of the card at once.
        TellReader();
        return false;
    }
    // CallBack does not look at which key fired, it only counts, so the callbacks asked for must
    // match m_iStep. From 0 all four are needed, in the order 0, 1, 5, 2; with the card in hand
    // the count starts at 2, the telling of the reader, and the first two are left out.
    if (m_iStep == 0) {
        AddCallBack(0u, 1);
        AddCallBack(1u, 1);
    }
    AddCallBack(5u, 1);
    AddCallBack(2u, 1);
    float matrix[9], position[3];
    if (CalculateDestPosAndOrientation(matrix, position))
        m_pPlayer->SetActiveAnimDestination(matrix, position, 5.0f);
    m_pPlayer->DisableControls();
    m_bControlsOff = true;
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeEnter();
    m_bForcedThirdPerson = true;
    m_fBlend = 0.0f;
    return true;
}

Animation::Header* ZTeskerActionUseKeyCard::SwipeAnimation()
{
    return m_pPlayer ? m_pPlayer->GetAnimHeaderFromHandleName(kSwipe) : nullptr;
}

bool ZTeskerActionUseKeyCard::CallBack()
{
    switch (m_iStep++) {
    case 0:
        TakeCard();
        return true;
    case 1:
        return true;
    case 2:
        TellReader();
        return true;
    case 3:
        PutCardAway();
        return true;
    default:
        return false;
    }
}

void ZTeskerActionUseKeyCard::TakeCard()
{
    if (!m_pPlayer || !m_pCard)
        return;
    ZItem* right = m_pPlayer->GetRHandItem();
    if (right && right != m_pCard) {
        m_pPlayer->ForceRHandItem(nullptr, true);
        right->SetState(IS_HIDE, nullptr);
    }
    // The left hand is emptied before the right one takes the card, so that both do not hold it at
    // once.
    if (m_pPlayer->GetLHandItem() == m_pCard)
        m_pPlayer->ForceLHandItem(nullptr, true);
    m_pPlayer->ForceRHandItem(m_pCard, true);
    m_pCard->SetState(IS_NORMAL, nullptr);
}

void ZTeskerActionUseKeyCard::PutCardAway()
{
    if (!m_pPlayer || !m_pCard)
        return;
    if (m_pPlayer->GetRHandItem() == m_pCard)
        m_pPlayer->ForceRHandItem(nullptr, true);
    m_pCard->SetState(IS_HIDE, nullptr);
}

bool ZTeskerActionUseKeyCard::Update()
{
    if (!m_pPlayer || !m_pCard)
        return true;
    Animation::Header* hold = nullptr;
    unsigned flags = 0;
    float blend = 0.0f;
    m_pPlayer->GetItemAssignedUBAnim(m_pCard, &hold, &flags, &blend);
    // A single frame has a length of zero, which the blend step below would divide by.
    if (!hold || hold->m_sFrames <= 1)
        return true;
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // The blend rises to 1 over the holding animation's length: 11 frames give 0.4 seconds, so a
    // game frame of 0.04 seconds adds 0.1.
    m_fBlend = std::fmin(1.0f, m_fBlend + dt / (float(hold->m_sFrames - 1) * 0.04f));
    m_pPlayer->SetBoneFrameBlend(hold, 0.0f, m_fBlend, false, kHoldBoneMask);
    return true;
}

bool ZTeskerActionUseKeyCard::AnimEnd(Animation::ActiveAnimation* layer)
{
    // Other layers that end during the swipe do not count.
    return layer && layer == m_pCurrentAnim;
}

void ZTeskerActionUseKeyCard::Terminate()
{
    if (m_bControlsOff && m_pPlayer)
        m_pPlayer->EnableControls();
    m_bControlsOff = false;
    if (m_bForcedThirdPerson && m_pPlayer)
        m_pPlayer->OnFirstPersonModeForceThirdPersonModeLeave();
    m_bForcedThirdPerson = false;
    // The weapon put into the left hand for the swipe comes back.
    if (m_pPlayer)
        m_pPlayer->LinkActionEnd();
}

void ZTeskerActionUseKeyCard::TellReader()
{
    if (!m_pPlayer || !m_pReader)
        return;
    if (m_bValid) {
        // The player's ref travels as the pointer value itself; it is not an address to be
        // followed. The message for an invalid card carries no data.
        m_pPlayer->SendCommand(m_pReader, s_msgValidKCUsed.Id(),
                               reinterpret_cast<void*>(static_cast<uintptr_t>(m_pPlayer->GetRef())));
        if (ZTK3LevelControl* level = TeskerLevelControl()) {
            LevelHookTrace(56, "OnOpenedDoorWithKeycard", m_pReader);
            level->OnOpenedDoorWithKeycard(m_pReader);
        }
    } else
        m_pPlayer->SendCommand(m_pReader, s_msgInvalidKCUsed.Id(), nullptr);
}

bool ZTeskerActionUseKeyCard::CalculateDestPosAndOrientation(float* matrix, float* position)
{
    if (!m_pReader || !m_pPlayer || !m_pReader->m_pBaseGeom)
        return false;
    float size[3], centre[3], playerMatrix[9], player[3];
    m_pReader->GetSize(size);
    m_pReader->m_pBaseGeom->GetCen(centre);
    m_pReader->GetRootPoint(centre);
    m_pPlayer->GetRootTM(playerMatrix, player);
    // The reader's thinnest axis: z only when strictly the smallest, then y before x.
    const int axis = size[2] < size[0] && size[2] < size[1] ? 2 : size[1] < size[0] ? 1 : 0;
    float probe[3] = {0.0f, 0.0f, 0.0f};
    probe[axis] = 40.0f;
    float probeAt[3] = {probe[0], probe[1], probe[2]};
    m_pReader->GetRootPoint(probeAt);
    const float toPlayer[2] = {player[0] - centre[0], player[2] - centre[2]};
    const float toProbe[2] = {probeAt[0] - centre[0], probeAt[2] - centre[2]};
    // A negative product means the player is on the far side from the probe, which lies 40 units
    // out along the thin axis. For x or y the stand point is then flipped to his side; for z it
    // stays at -40 and just the 5 unit sideways shift changes sign.
    const bool otherSide = v2dot(toPlayer, toProbe) < 0.0f;
    float local[3] = {probe[0], probe[1], probe[2]};
    if (axis == 2) {
        local[0] = otherSide ? -5.0f : 5.0f;
        local[2] = -40.0f;
    } else if (otherSide) {
        vneg(local);
    }
    for (int k = 0; k < 3; ++k)
        position[k] = local[k];
    m_pReader->GetRootPoint(position);
    // The player keeps his own height, whatever height the reader hangs at.
    position[1] = player[1];
    // z points from the reader out to the stand point; the player faces along minus z, so he looks
    // at the reader. Its height is zero, which keeps him upright.
    float z[3] = {position[0] - centre[0], 0.0f, position[2] - centre[2]};
    vnorm(z);
    const float y[3] = {0.0f, 1.0f, 0.0f};
    float x[3];
    vcross(x, y, z);
    vnorm(x);
    TeskerObjectTools::MatFromRows(matrix, x, y, z);
    return true;
}
