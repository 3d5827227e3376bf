// ZTeskerActionPackUnpackSuitcase (0x1000001a): the player packs the sniper rifle into its
// suitcase, or takes it out, as a short cut sequence. The suitcase scene is set round the
// player, a positional camera moves through its three viewpoints, and at the callbacks of his
// animation the rifle and the case change hands step by step. Removed early, the steps up to
// the one that moves the case still run, so the items always end where they belong.
#pragma once

#include "game/player/actions/teskeraction.h"

#include <cstdint>

class ZGEOM;
class ZGROUP;
class ZItem;
class ZItemContainer;

class ZTeskerActionPackUnpackSuitcase : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x1000001a;
    enum ECamera : int { kCam01, kCam02, kCam03, kCam01Target, kCam02Target, kCam03Target, kCameras };
    static const char* const s_apCameraNames[kCameras];

    ZTeskerActionPackUnpackSuitcase();

    const char* Name() const override { return "ZTeskerActionPackUnpackSuitcase"; }
    bool Execute() override;
    bool CallBack() override;
    bool Update() override;
    bool AnimEnd(Animation::ActiveAnimation* layer) override;
    void Terminate() override;

    // The pieces of the steps, callable alone.
    void PackSniper();
    void DetachSuitcase();
    void PlaceSuitcaseOnGround();
    void PlaceCutsequence();
    // One step by the counter; false ends the action.
    bool RunStep(int step);

    ZItemContainer* m_pSuitcase = nullptr;
    ZItem* m_pRifle = nullptr;
    Animation::Header* m_pAnim = nullptr;
    int32_t m_iPack = 1;
    Animation::ActiveAnimation* m_pActiveAnim = nullptr;
    int32_t m_iStep = 0;
    int32_t m_iCrouched = 0;
    ZGROUP* m_pCutsequence = nullptr;
    ZGEOM* m_apCameras[kCameras] = {};
    // The viewpoint shown (kCam01 to kCam03).
    int m_iCamera = kCam01;

private:
    bool Packing() const { return m_iPack == 1; }
    void ShowCamera(int index, bool activate);
    bool m_bExecuted = false;
    bool m_bCameraPushed = false;
};
