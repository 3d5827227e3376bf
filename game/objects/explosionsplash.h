// What an explosion hands the objects its blast reaches with "ExplosionSplash": the push it gives
// them, then the damage.
#pragma once

struct SExplosionSplash {
    float m_vPush[3] = {0.0f, 0.0f, 0.0f};
    float m_fDamage = 0.0f;
};
static_assert(sizeof(SExplosionSplash) == 16, "the damage is the fourth 32-bit word");
