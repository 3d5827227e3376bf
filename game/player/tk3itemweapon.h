// ZTK3ItemWeapon: the game's weapon item. For now it keeps only what a reload cycle sets on it:
// the frame its shell-ejection animation restarts from and the time its reload sound was last
// played for; the scope, the shell bone keys and the sounds themselves are not kept yet.
#pragma once

#include "engine/objects/itemweapon.h"

class ZTK3ItemWeapon : public ZItemWeapon {
public:
    using ZItemWeapon::ZItemWeapon;

    KVN_GEOM_CLASS_IDENTITY()

    virtual void SetShellAnimFrameNr(float frame) { m_fShellAnimFrame = frame; }
    virtual void PlayReloadSound(float time)
    {
        m_fReloadSoundTime = time;
        ++m_iReloadSounds;
    }

    float m_fShellAnimFrame = -1.0f;
    float m_fReloadSoundTime = -1.0f;
    int m_iReloadSounds = 0;

    static constexpr unsigned kClass = 1049643;
};
