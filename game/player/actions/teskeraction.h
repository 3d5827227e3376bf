// ZTeskerAction: the common base of the player's link actions. It knows the player (the game
// data's player when it is made) and the animation it last started, on which it registers its
// callbacks; every callback ends in the player's link-action callback and so in the running
// action's CallBack.
#pragma once

#include "engine/actors/lnkaction.h"
#include "engine/scene/messageresolver.h"

#include <cstdint>

class ZTesker3;
namespace Action {
class ZHandle;
}

// What the actions share: the message a projectile hit sends.
struct ZTeskerActionToolFuncs {
    static ZMessageResolver m_msgProjectileHit;
};
// The input action that ends the in-game death sequence.
extern Action::ZHandle a_EndDeathSequence;
namespace Animation {
struct Header;
}

class ZTeskerAction : public ZLnkAction {
public:
    explicit ZTeskerAction(uint32_t id);

    const char* Name() const override { return "UNKNOWN(ZTeskerAction)"; }

    // A callback at a frame of the current animation.
    virtual void AddCallBack(float frame, uint16_t kind);
    // Callbacks at every meta key of the current animation with that id.
    virtual void AddCallBack(uint32_t metaValue, uint16_t kind);
    // Callbacks at the meta keys of the current animation with that text.
    virtual void AddCallBack(const char* metaKeyName, uint16_t kind);
    // Plays frames start to end (-1: the last) once on the player; the animation it started
    // becomes the current one (null when none started).
    virtual Animation::ActiveAnimation* PlayAnim(Animation::Header* anim, float startFrame, float endFrame);

    // The frame of the first meta key of `anim` with the value from the key index in `cursor`
    // on (the first key when null); the cursor then holds the index after it, or -1. -1 when
    // there is none.
    static int GetMetaKeyFrameNr(unsigned metaValue, Animation::Header* anim, int* cursor);
    // The player's animation of that name: his own table's, else looked up by name.
    static Animation::Header* FindAnim(ZTesker3* player, const char* name);

    Animation::ActiveAnimation* m_pCurrentAnim = nullptr;
    ZTesker3* m_pPlayer;
};
