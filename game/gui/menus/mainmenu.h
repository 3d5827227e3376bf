// CMainMenu: the event on the front end's root group. It picks the background camera and the
// scenery that match the campaign's progress, switches the title music when a new campaign
// begins, and activates its cameras once the menu opener has reported the main menu open.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

class ZCAMERA;

// A level index (0 to 14) to its campaign stage.
extern const int g_iCameraActivationList[15];

class CMainMenu : public ZBaseConRout {
public:
    ~CMainMenu() override = default;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init2() override;
    void FrameUpdate() override;
    // "ProfileLoaded" chooses the stage again; everything else answers 0.
    int Command(unsigned short id, void* data) override;

    // The first level 0 to 12 the campaign has not completed; 13 when all are.
    static int GetCurrentLevelNum();
    // Shows the stage of a level: its camera, its stage object and the progress objects of the
    // levels after it; with music, the title music of a new campaign.
    void SetCurrentLevel(int level, bool music);
    void OnProfileLoaded();
    // The level index of a progress object's name: the part after the first "!" (else the whole
    // name) as a level code; -1 when it is none.
    static int ProgressObjectLevel(const char* name);
    // Adds a camera to one of the event's views.
    void AddToView(ZCAMERA* camera, int view);

    REFTAB m_StageCameras{16, 0};
    ZGEOMREF m_rSecondCamera;
    ZGEOMREF m_rSecondCameraRoot;
    REFTAB m_ProgressObjects{16, 0};
    REFTAB m_StageObjects{16, 0};
    ZGEOMREF m_rThirdCamera;
    ZGEOMREF m_rThirdCameraRoot;

    ZCAMERA* m_pCurrentCamera = nullptr;
    ZCAMERA* m_pSecondCamera = nullptr;
    ZCAMERA* m_pThirdCamera = nullptr;
    int m_iStage = -1;
    // The three views made at the start (null without a renderer).
    class ZRenderViewBase* m_apViews[3] = {};
    static const RTP::ZPropertyInfo Info;
};
