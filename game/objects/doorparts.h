// The part animations of a door: one object per part geom, moving it to a given openness and
// stopping short where the player limits the movement ("MSG_MOVEMODIFY"). A swinging part turns
// about its own y axis up to a quarter turn either way; a keyed part plays its "KEYS" animation
// from the first frame (closed) to the last (open), whichever side it opens to.
#pragma once

#include "engine/scene/rtanimmatpos.h"

#include <cstdint>

class ZGEOM;
class ZBaseGeom;

class CDoorAnim {
public:
    CDoorAnim(ZGEOM* part, ZBaseGeom* coli) : m_pColi(coli), m_pPart(part) {}
    virtual ~CDoorAnim() = default;

    // The allowed share 0..1 of the movement from the old to the new transform (in the part's
    // parent frame); a limited movement also brings newMat and newPos back to that share.
    virtual float CheckMovement(const float* oldMat, const float* oldPos, float* newMat, float* newPos);
    virtual float GetAnimationTime() = 0;
    // The openness reached on the way from `from` to `to`.
    virtual float CheckAnimate(float from, float to) = 0;
    virtual void Animate(float openness) = 0;

    ZBaseGeom* m_pColi;  // the part's collision record, or null
    ZGEOM* m_pPart;
};

class CSwingDoorAnim : public CDoorAnim {
public:
    // `axis` is the door's reference axis in the part's frame.
    CSwingDoorAnim(ZGEOM* part, ZBaseGeom* coli, const float* axis);

    float GetAnimationTime() override { return 0.6f; }
    float CheckAnimate(float from, float to) override;
    void Animate(float openness) override;
    // The part's pose at an openness: the closed matrix turned by
    // sign(x) · π/4 · (1 − cos π|x|) about its y axis (x negated first when reversed).
    void GetMatForTime(float* mat, float openness) const;
    static float SwingAngle(float openness);

    float m_mClosed[9];
    bool m_bReversed;
};

class CMatPosDoorAnim : public CDoorAnim {
public:
    // Plays the part's "KEYS" chunk at 25 frames a second; without it the animation is empty and
    // the part stays where it is placed.
    CMatPosDoorAnim(ZGEOM* part, ZBaseGeom* coli, CHUNKFILE* keys);

    float GetAnimationTime() override { return m_Anim.GetAnimEndTime() * 0.04f; }
    float CheckAnimate(float from, float to) override;
    void Animate(float openness) override;
    // The part's pose in its parent's frame at an openness (its sign does not matter): the keys'
    // movement since their first frame, carried over to where the part is placed, so that
    // openness 0 is the placement itself.
    void GetMatPosForTime(float* mat, float* pos, float openness);
    // The animation's tick for an openness: just short of its end at full openness.
    int32_t Ticks(float openness) const;

    // The pose is M · baseᵀ and P · baseᵀ − base position for the keys' (M, P): base =
    // placementᵀ · M0 and base position = P0 · baseᵀ − placement position, (M0, P0) the first key.
    float m_mBase[9];
    float m_vBase[3];
    ZRunMatPosAnim m_Anim;
};
