// The part animations of a door: one object per part geom, moving it to a given openness and
// stopping short where the player limits the movement ("MSG_MOVEMODIFY"). A swinging part turns
// about its own y axis up to a quarter turn either way.
#pragma once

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
