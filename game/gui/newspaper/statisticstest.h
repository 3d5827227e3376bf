// ZStatisticsTest: the newspaper after a mission ("ZWINGROUP_StatisticsTest"). Every rich-text
// object of the page gets the locale text "NewsPaper/Texts" + its name expanded against the last
// mission's statistics; the sticks, keys and mouse buttons zoom and pan the page within its
// limits (with the menu sounds of a zoom and a pan); "StatContinue" loads the next scene.
// Commands 1 to 12 re-target the statistics to another level, 100 regenerates the texts.
#pragma once

#include "engine/foundation/proptemplate.h"
#include "engine/scene/zgeomref.h"
#include "game/campaign/campaignrecord.h"
#include "game/gui/xmlmenu/winevent.h"

#include <cstdint>

class ZCAMERA;
class ZGEOM;
class ZSIMPLEHTML;

class ZStatisticsTest : public CWinEvent<ZWINGROUP> {
public:
    static constexpr float kZoomStep = 1.15f;
    static constexpr float kMaxZoom = 1.3f;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    void Init() override;
    void Init2() override;
    void PostInit() override;
    void FrameUpdate() override;
    void UpdateInput() {}
    void End() override {}
    void LoadSave(ISerializerStream&, bool) override {}
    void CopyData(ZEventBase*) override {}
    virtual void LoadStats();

    bool OnCommand(uint32_t id) override;
    bool OnKeyDown(uint32_t code) override;
    bool OnKeyUp(uint32_t code) override;
    bool OnWindowOpen(uint32_t other, bool pushed) override;
    bool OnWindowClose(uint32_t other, bool popped) override;

    virtual void ShowPage(int) {}
    // Sets the object's text from source expanded against the statistics; true without error.
    virtual bool GenerateText(ZSIMPLEHTML* object, const char* source);
    virtual void GenerateTexts();
    virtual void LoadText(ZSIMPLEHTML* object);

    void SetZoomPan(const float view[3], bool silent);
    void Zoom(float zoom);
    void ZoomPanClamp(float view[3]) const;
    // (StatLeft, StatUp, -0.3 x StatInA); tests may set m_pfnInput instead.
    void GetMovementInput(float out[3]) const;
    void ControlMoveSmooth();
    // The view a w x h screen opens at.
    static void OpenView(float w, float h, float out[3]);
    // The scene "StatContinue" loads for a build tag (null: none) and a current level name.
    static const char* ContinueScene(const char* buildTag, const char* levelName);
    // The value the texts see as "currentlevel": the number after the first character of the
    // level's name, 0 for a level without a name.
    static int CurrentLevelNumber(int level);

    // The screen size (pixels), the game-time step of the last frame (seconds) and the zoom
    // exponent's rate; read from the system and the settings at every frame unless fixed.
    void ScreenSize(float& w, float& h) const;
    float FrameStep() const;

    // Scene properties.
    ZGEOMREF m_rPage;
    ZGEOMREF m_rNewsRoot;
    ZGEOMREF m_rNewsCamera;
    ZGEOMREF m_rHintRoot;
    ZGEOMREF m_rHintCamera;
    ZGEOMREF m_rSpareRef;

    sStatStruct m_Stats{};
    sStatStruct* m_pStats = &m_Stats;
    float m_vDragStart[2] = {};
    float m_vMousePos[2] = {};
    bool m_bLeftButton = false;
    bool m_bDragged = false;
    float m_vView[3] = {0.0f, 0.0f, 1.0f};
    float m_vViewTarget[3] = {0.0f, 0.0f, 1.0f};
    int32_t m_iTargetPending = 0;
    bool m_bActive = false;
    bool m_bZoomSound = false;
    bool m_bZooming = false;
    bool m_bPanSound = false;
    bool m_bPanning = false;

    // For the tests: a fixed screen, step and input, and the sounds played (last first).
    float m_vFixedScreen[2] = {};
    float m_fFixedStep = -1.0f;
    void (*m_pfnInput)(float out[3]) = nullptr;
    int m_iLastSound = -1;
    int m_iSoundCount = 0;
    const char* m_pLastScene = nullptr;

private:
    void PlaySound(int sound);
    void StepZoom(float factor);
    void SetUpCameras();
};
