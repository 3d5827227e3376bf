// ZTK3MovementScaleWall (movement id 15): the player scales a free-standing wall about 100, 180 or
// 230 high in one animation, started from the wall's foot on the side he comes from.
#pragma once

#include "game/player/movement/tk3movementbase.h"
#include "game/player/movement/tk3movementguidetools.h"

#include <cstdint>

class ZTK3TeskerMovementGuide;

class ZTK3MovementScaleWall : public ZTK3MovementBaseMove, public ZTK3MovementGuideTools {
public:
    enum EStatus : int32_t { kScaleNone = 0, kScaling = 1 };
    enum EAnim : int { kWall230Up, kWall180Up, kWall100Over, kAnims };
    static constexpr float kReach = 60.0f;

    explicit ZTK3MovementScaleWall(ZPlayer* owner);

    void LoadSave(ISerializerStream& stream, bool saving) override;
    void ClassInit2() override {}
    bool TerminateControl(bool dying) override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    void RemoveControl() override;
    void AnimEnd(Animation::ActiveAnimation* layer) override;
    void GetAnims() override;

    // The animation by the wall's height, the frames to its contact, and where and facing how he
    // starts, from his root point in the wall's frame.
    void CalcStartPos(ZTK3TeskerMovementGuide* guide, const float* local);
    Animation::Header* Anim(int which) const { return which >= 0 && which < kAnims ? m_aAnims[which].m_pHeader : nullptr; }

    float m_fWallHeight = 0.0f;
    int32_t m_eStatus = kScaleNone;
    float m_vStartPos[3] = {};
    float m_mFacing[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_fFramesToContact = 0.0f;
    // The chosen animation's name for traces ("-" for none).
    const char* ChosenAnimName() const;
    int32_t m_iChosen = -1;
    ZAnimVariationDefs m_aAnims[kAnims];
};
