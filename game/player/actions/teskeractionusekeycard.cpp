#include "game/player/actions/teskeractionusekeycard.h"

#include "engine/animphys/activeanimation.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "game/player/tesker3.h"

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
    if (!m_pPlayer)
        return false;
    m_pSwipeAnim = m_pPlayer->GetAnimHeaderFromHandleName(kSwipe);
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
    if (m_iStep == 0) {
        AddCallBack(0u, 1);
        AddCallBack(1u, 1);
    }
    AddCallBack(5u, 1);
    AddCallBack(2u, 1);
    m_pPlayer->DisableControls();
    m_bControlsOff = true;
    m_fBlend = 0.0f;
    return true;
}

bool ZTeskerActionUseKeyCard::CallBack()
{
    switch (m_iStep++) {
    case 0:  // the card into the right hand
    case 1:
        return true;
    case 2:
        TellReader();
        return true;
    case 3:  // the card put away
        return true;
    default:
        return false;
    }
}

bool ZTeskerActionUseKeyCard::AnimEnd(Animation::ActiveAnimation* layer)
{
    return layer && layer == m_pCurrentAnim;
}

void ZTeskerActionUseKeyCard::Terminate()
{
    if (m_bControlsOff && m_pPlayer)
        m_pPlayer->EnableControls();
    m_bControlsOff = false;
}

void ZTeskerActionUseKeyCard::TellReader()
{
    if (!m_pPlayer || !m_pReader)
        return;
    if (m_bValid)
        m_pPlayer->SendCommand(m_pReader, s_msgValidKCUsed.Id(),
                               reinterpret_cast<void*>(static_cast<uintptr_t>(m_pPlayer->GetRef())));
    else
        m_pPlayer->SendCommand(m_pReader, s_msgInvalidKCUsed.Id(), nullptr);
}
