// ZTK3MovementGuideTools: the second base of the player's climbing, hugging, box, obstacle,
// window, wall, ladder, drain-pipe and balcony states. It holds the active and previous movement
// guide for all of them at once, and the tests that decide whether the player walks into a guide.
#pragma once

#include <cstdint>

class IInputSerializerStream;
class IOutputSerializerStream;
class ZTesker3;
class ZTK3TeskerMovementGuide;
namespace Animation {
struct Header;
}

class ZTK3MovementGuideTools {
public:
    // Below this squared length a speed counts as standing.
    static constexpr float kStill = 0.0001220703125f;  // 2^-13
    // Seen through the player's eyes the camera must face the walk within 85 degrees.
    static constexpr float kViewCosine = 0.0871557f;

    // Takes the game data's player and clears the class-wide guides.
    ZTK3MovementGuideTools();
    virtual ~ZTK3MovementGuideTools() = default;

    virtual ZTK3TeskerMovementGuide* CheckMoveToNewGuide(const float* localOffset, float maxDist);
    virtual void AttachToGuidePlayAnim(ZTK3TeskerMovementGuide* guide, Animation::Header* anim, float* matOut,
                                       float* posOut, const float* matIn, const float* posIn);
    virtual void AttachToGuidePlayAnimMatPos(ZTK3TeskerMovementGuide* guide, Animation::Header* anim, float* matOut,
                                             float* posOut, const float* matIn, const float* posIn,
                                             const float* targetMat, const float* targetPos);
    // Save-game streams only: the two guides as refs and the last speed.
    virtual void LoadObject(IInputSerializerStream& stream);
    virtual void SaveObject(IOutputSerializerStream& stream);
    // The last speed alone, for a second state in the same save: the class-wide guides are
    // written once.
    void LoadLastSpeed(IInputSerializerStream& stream);
    void SaveLastSpeed(IOutputSerializerStream& stream);

    // True only on the first frame of movement after a frame standing.
    bool IsPlayerMovingStoodStill(ZTesker3* player, const float* speed);
    bool IsPlayerMovingTowardsGuide(const float* point, float minCosine, bool ignoreView);
    // The approach the box, obstacle and wall states share: guides allowed, the speed (kept as the
    // last speed) not standing, not reloading, no item actions, and walking within 45 degrees
    // towards the nearest guide of the type within `reach`. The guide, its nearest point out.
    ZTK3TeskerMovementGuide* FindApproachedGuide(int type, float reach, const float* speed, float* nearest);
    void SetActiveGuide(ZTK3TeskerMovementGuide* guide);
    void InitGuideEnter();
    ZTesker3* Player() const;

    // The class-wide guides as they stand now: one deleted, or replaced by a load, reads as none.
    static ZTK3TeskerMovementGuide* ActiveGuide();
    static ZTK3TeskerMovementGuide* PreviousGuide();
    // The previous guide becomes the active one's value, the active one none.
    static void ReleaseGuide();
    // At every engine restart.
    static void StaticReset();

    float m_vTeskerLastSpeed[3] = {};
    static ZTK3TeskerMovementGuide* m_pActiveGuide;
    static ZTK3TeskerMovementGuide* m_pPreviousGuide;
    // The refs beside the two pointers.
    static unsigned long s_rActiveGuide;
    static unsigned long s_rPreviousGuide;

private:
    ZTesker3* m_pPlayer = nullptr;
    unsigned long m_rPlayer = 0;
};
