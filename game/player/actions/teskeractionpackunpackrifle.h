// ZTeskerActionPackUnpackRifle (0x10000044): a rifle packed into its flight case or taken out,
// as a short cut sequence. The case stands on its end before the player (packing), player and
// case play matching animations, a positional camera shows the scene from two viewpoints, and
// at the animation's meta keys 16 and 17 the rifle and the case change places.
#pragma once

#include "game/player/actions/teskeraction.h"

#include <cstdint>

class ZGEOM;
class ZGROUP;
class ZItem;
class ZItemContainer;

class ZTeskerActionPackUnpackRifle : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000044;
    static constexpr float kShortForm = 0.85f;
    enum ECamera : int { kCam01, kCam02, kCam01Target, kCam02Target, kCameras };

    explicit ZTeskerActionPackUnpackRifle(uint32_t id);

    const char* Name() const override { return "ZTeskerActionPackUnpackRifle"; }
    bool Execute() override;
    bool CallBack() override;
    bool Update() override;
    bool AnimEnd(Animation::ActiveAnimation* layer) override;
    void Terminate() override;

    void PlaceSuitcaseOnGround();
    void PlaceCutsequence();
    void SetupCamera();

    ZTesker3* m_pTesker;
    ZItemContainer* m_pCase = nullptr;
    ZItem* m_pRifle = nullptr;
    Animation::Header* m_pAnim = nullptr;
    bool m_bPack = true;
    Animation::ActiveAnimation* m_pActiveAnim = nullptr;
    int32_t m_iCounter = 0;
    bool m_bShortForm = false;
    ZGROUP* m_pCutsequence = nullptr;
    ZGEOM* m_apCameras[kCameras] = {};
    // The viewpoint shown (kCam01 or kCam02).
    int m_iCamera = kCam01;

private:
    // The positional camera at the shown viewpoint's markers: pushed, or moved while pushed.
    void ShowCamera(bool activate);
    bool m_bExecuted = false;
    bool m_bCameraPushed = false;
};
