// ZMovementGuide (type id 5): the body follows a guide shape (a ladder, a ledge) from the
// scene's guide list. It takes a guide when the body walks into one of its ends, moves along
// the shape's spline, climbs its vertical parts and leaves it when the guide time leaves (0, 1).
#pragma once

#include "engine/actors/movementwalk.h"

class ZSHAPE;
class ZLIST;

class ZMovementGuide : public ZMovementBaseMove {
public:
    // Guide points lie this far above the body's root.
    static constexpr float kGuideHeight = 105.0f;
    // Ends of a guide are taken within this distance.
    static constexpr float kReach = 50.0f;

    explicit ZMovementGuide(ZPlayer* owner, unsigned typeId = kGuide);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit2() override;
    void GetAnims() override;
    void GotControl() override;
    bool TerminateControl(bool dying) override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;
    void CalcNewSpeed(const float* mat, const float* pos, float* move, float* rotation) override;
    bool DisableUpperBody() override { return true; }
    bool DisableHeadDirection() override { return true; }

    // Moves along the current guide by `movement` from `pos`; newMat turns towards the guide.
    void RunGuide(const float* pos, float* newMat, float* newPos, const float* movement);
    // The guide taken (null for none) and the scene's guide list.
    void SetCurrentGuide(ZSHAPE* guide);
    void SetGuideList(ZLIST* list);
    // The current guide and the guide list as they stand now: both are held by ref as well, and
    // one that has gone (deleted, or replaced while a saved game loaded) reads as none.
    ZSHAPE* CurrentGuide();
    ZLIST* GuideList();

    float m_fGuideTime = 0.0f;
    ZSHAPE* m_pCurrentGuide = nullptr;
    ZLIST* m_pGuideList = nullptr;
    float m_vSegmentPoint[3] = {};
    float m_vEntryOffset[3] = {};
    ZAnimVariationDefs m_ClimbLadder;
    float m_fUnused = -1.0f;
    bool m_bOnVerticalPart = false;
    bool m_bTurned = false;
    float m_vGuideDirection[3] = {};
    bool m_bSidewaysLeft = false;
    bool m_bSidewaysRight = false;
    bool m_bReversed = false;
    bool m_bUnused = false;
    // The refs of the two pointers above (not saved: the pointers' own entries are).
    unsigned long m_rCurrentGuide = 0;
    unsigned long m_rGuideList = 0;

    static const RTP::ZPropertyInfo Info;

private:
    // Tries to take `guide` at one end; `closest` is the end's nearest point (world), `time` its
    // spline time, `direction` the entry direction (world, normalised).
    bool TakeEnd(ZSHAPE* guide, const float* mat, const float* pos, const float* speed, const float* closest,
                 float time, float* direction, bool upper);
};
