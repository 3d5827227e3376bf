// ZTeskerActionPlayAnim (0x10000028): the player plays one animation once over its whole
// length with his movement held; the action ends when that length of game time has passed.
#pragma once

#include "engine/actors/lnkaction.h"
#include "engine/foundation/timetype.h"

#include <cstdint>

class ZTesker3;
namespace Animation {
struct Header;
}

class ZTeskerActionPlayAnim : public ZLnkAction {
public:
    static constexpr uint32_t kId = 0x10000028;

    ZTeskerActionPlayAnim(ZTesker3* player, Animation::Header* anim, uint32_t mode);

    const char* Name() const override { return "ZTeskerActionPlayAnim"; }
    bool Execute() override;
    bool Update() override;
    void Terminate() override;

    ZTesker3* m_pPlayer;
    Animation::Header* m_pAnim;
    TIMETYPE m_tStart;
    uint32_t m_lMode;

private:
    bool m_bMovementHeld = false;
};
