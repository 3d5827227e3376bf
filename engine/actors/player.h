// ZPlayer: the generic player body. For now its class registration under the body with hands,
// so the visibility service and others can tell the player from other bodies, the question the
// actions ask it, its collision switch and its aim; it has no movement modes, collision tests or
// controls yet, so the switch only records whether the body should collide.
#pragma once

#include "engine/actors/lnkwhands.h"

class ZAction;

class ZPlayer : public ZLNKWHANDS {
public:
    using ZLNKWHANDS::ZLNKWHANDS;

    KVN_GEOM_CLASS_IDENTITY()

    using ZLNKWHANDS::CanOperateObject;
    // Whether an action is within the player's reach; the generic player reaches none.
    virtual bool CanOperateObject(ZAction*) { return false; }

    // Cut sequences and carried actions switch the body's collision off and on again.
    virtual void DisableCollision() { m_bCollisionDisabled = true; }
    virtual void EnableCollision() { m_bCollisionDisabled = false; }
    bool CollisionDisabled() const { return m_bCollisionDisabled; }
    // Aiming: the aim target is set and not on its way out.
    virtual bool IsAiming() const { return m_AimTarget.IsEnabled() && !m_AimTarget.Removing(); }
    // Blends the aim target out over `time` seconds (0: at once, calling `callback`).
    virtual void RemoveAimTarget(float time, ZIKCallBack callback);

    bool m_bCollisionDisabled = false;

    static constexpr unsigned kClass = 0x80200014;
};
