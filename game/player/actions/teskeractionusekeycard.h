// ZTeskerActionUseKeyCard (0x1000000f): the player swipes a keycard at a reader. The swipe
// animation's callbacks take the card into the right hand, tell the reader whether the card is
// valid ("ValidKCUsed" with the player's ref, or "InvalidKCUsed") and put the card away; the
// animation's end ends the action; meanwhile the player turns to face the reader. Without a
// swipe animation the reader is told at once and the action ends. The card goes into the right
// hand at the first callback (what that hand held put away) and is put away again at the
// fourth; a card already in hand skips the first two. The card's upper-body hold animation
// blends in over its length meanwhile.
#pragma once

#include "game/player/actions/teskeraction.h"

#include <cstdint>

class ZGEOM;
class ZItem;

class ZTeskerActionUseKeyCard : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x1000000f;
    static constexpr const char* kSwipe = "/Hero_Generic/Swipe_KeyCard";

    ZTeskerActionUseKeyCard(ZItem* card, ZGEOM* reader, bool valid);

    const char* Name() const override { return "ZTeskerActionUseKeyCard"; }
    bool Execute() override;
    bool CallBack() override;
    bool AnimEnd(Animation::ActiveAnimation* layer) override;
    bool Update() override;
    // Steps 0 and 3: the card into the right hand and shown, and put away again.
    void TakeCard();
    void PutCardAway();
    static constexpr unsigned kHoldBoneMask = 256;
    void Terminate() override;

    // The player's swipe animation, null when his animations have none.
    virtual Animation::Header* SwipeAnimation();
    // Step 2: the reader hears how the card went.
    void TellReader();
    // Where the player stands to swipe, beside the reader on his side of it at his own height,
    // facing it (rows x, y, z; the z row points from the reader to him); false without a reader.
    bool CalculateDestPosAndOrientation(float* matrix, float* position);

    ZGEOM* m_pReader;
    ZItem* m_pCard;
    Animation::Header* m_pSwipeAnim = nullptr;
    int32_t m_iStep = 0;
    bool m_bValid;
    float m_fBlend = 0.0f;
    bool m_bControlsOff = false;
    bool m_bForcedThirdPerson = false;
};
