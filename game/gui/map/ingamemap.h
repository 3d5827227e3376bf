// CIngameMap: the level's map, a full-screen window of the HUD ("ZWINDOW_IngameMap"). It keeps
// the map groups (one map model per part of the level, plus the legend), the icons (one per
// geom) and the text labels of the level's objects, and while its window is open shows the
// current group's model from above through its own cameras, pans and zooms within the map's
// extent, switches groups by list, pad or wheel, toggles the legend and hands the icon drawer
// its icons and labels every frame. On the desktop the mouse drags the map, zooms about the
// cursor and switches groups with the wheel. There is one per scene; the game data points to it.
#pragma once

#include "engine/foundation/proptemplate.h"
#include "engine/scene/zgeomref.h"
#include "game/gui/map/mapicons.h"
#include "game/gui/xmlmenu/winevent.h"
#include "game/gui/toolkit/window.h"

#include <cstdint>
#include <vector>

class ISerializerStream;
class REFTAB32;
class ZCAMERA;
class ZGEOM;
class ZWINDOWS;
class CMapIconDraw;

class CIngameMap : public CWinEvent<ZWINDOW> {
public:
    static constexpr int kIconTypes = MapIcon::kTypes;
    static constexpr int kMaxIcons = 256;
    static constexpr int kMaxTexts = 32;
    static constexpr int kMaxGroups = 64;
    static constexpr float kMinHeight = 4000.0f;
    static constexpr float kStartHeight = 8000.0f;
    static constexpr int32_t kCentreTicks = 6144;
    static constexpr uint32_t kFirstGroupCommand = 101;
    static constexpr uint32_t kLastGroupCommand = 114;

    // One map group: the part of the level (0 for the legend), its map model, the locale text id
    // of its name, its number in the list (-1 for the legend).
    struct SMapGroup {
        uint64_t m_rWorldGroup = 0;
        uint64_t m_rMapGroup = 0;
        char m_szName[64] = {};
        int32_t m_iIndex = 0;
    };

    CIngameMap();
    ~CIngameMap() override;
    CIngameMap(const CIngameMap&) = delete;
    CIngameMap& operator=(const CIngameMap&) = delete;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    // The map's own operations.
    virtual SMapGroup* AddMapGroup(uint64_t mapGroup, const char* name, uint64_t worldGroup);
    virtual void OpenMap();
    virtual void CloseMap();
    // An icon of the same geom goes first; unless forced (or the geom is "Map_Legend_01", in any
    // case) an icon is added only while the game's difficulty is below its type's maximum.
    virtual void AddIcon(const SIconInstance* instance, bool force);
    // The icon of that geom, null when it has none.
    virtual SIconInstance* GetIcon(uint64_t geom);
    virtual void RemoveIcon(const SIconInstance* instance);
    virtual void AddText(const SMapText* text);
    virtual void RemoveText(const SMapText* text);
    // A fresh interest point: the map centres on it when opened within 6 s; the display tells.
    virtual void NotifyUpdate(uint64_t geom);

    // Window-event handlers and slots.
    bool OnCommand(uint32_t id) override;
    bool OnKeyDown(uint32_t code) override;
    bool OnKeyUp(uint32_t code) override;
    bool OnWindowOpen(uint32_t other, bool pushed) override;
    bool OnWindowClose(uint32_t other, bool popped) override;
    void Init2() override;
    void PostInit() override;
    bool PostLoad(ISerializerStream& stream) override;
    void FrameUpdate() override;
    void LoadSave(ISerializerStream&, bool) override {}
    void End() override {}
    void CopyData(ZEventBase*) override {}

    // The level control's save of the map: the icons, the labels, the current group.
    void LoadSaveSelfOnly(ISerializerStream& stream, bool saving);

    bool IsIconVisible(const SIconInstance& icon, const SMapGroup* group) const;
    bool IsTextVisible(const SMapText& text, const SMapGroup* group) const;
    const SMapGroup* FindMapGroup(const ZGEOM* geom) const;
    // The geom an icon stands at: an item's holder when it has one, else the geom itself.
    static ZGEOM* IconGeom(ZGEOM* geom);

    void SetLegendGroup(uint64_t ref);
    void SetCurrentMap(int group, bool legend);
    // Every text object under the group gets `text` (null: its own text) with the game data's
    // button and icon codes put in.
    static void InsertIcons(ZGEOM* group, const char* text);
    void InitZoomPanLimits();
    void UpdateMapPosition(float x, float z, float height, bool warpMouse);
    void PositionUpdate();
    void UpdateIconPositions(float scale);
    void OpenMapList();
    void CloseMapList();
    void InitMapButtons();
    void HideAll();
    void ScaleSubs();
    void ShowMouse(bool show);

    // The desktop mouse for the menu mouse.
    static ZWINDOWS* PortMapMouseWindows();
    static bool PortMapMouseInside();
    static void PortMapMouseReset();

    // The default key block of the map's actions.
    static const char* const kBindings;
    // The difficulty from which a type's icons are left out (0 for types outside 0-29).
    static int MaxDifficultyOf(int type);
    const std::vector<SMapGroup>& Groups() const { return m_Groups; }
    const SMapGroup* Current() const { return Group(m_iCurrent); }
    const SMapGroup* Legend() const { return Group(m_iLegend); }
    const SMapGroup* Group(int i) const { return i >= 0 && i < int(m_Groups.size()) ? &m_Groups[size_t(i)] : nullptr; }
    int CurrentIndex() const { return m_iCurrent; }
    bool LegendShown() const { return m_bLegend; }
    bool ListOpen() const { return m_bListOpen; }
    bool IsOpen() const { return m_bOpen; }
    // The view moves or zooms (the pan and zoom inputs held), as the last view move left them.
    bool Moving() const { return m_bMoving; }
    bool Zooming() const { return m_bZooming; }
    bool MouseInside() const { return m_bMouseInside; }
    bool Dragging() const { return m_bDragging; }
    bool DragArmed() const { return m_bDragArmed; }
    uint64_t PendingCentre() const { return m_rCentre; }
    const float* LimitMin() const { return m_vLimitMin; }
    const float* LimitMax() const { return m_vLimitMax; }
    CMapIconDraw* Drawer() const;
    // The mouse in map-window space from a pointer at (x, y) of a w x h screen.
    static void MouseToMap(float x, float y, float w, float h, float* out);
    // True when a pointer at (x, y) of a w x h screen lies strictly inside the map area.
    static bool InsideMapArea(float x, float y, float w, float h);
    // The rest of one frame's mouse steps with the pointer at (x, y) of a w x h screen.
    void MouseFrame(float x, float y, float w, float h);
    // Selects the previous (-1) or next (+1) map group, wrapping.
    void StepGroup(int delta);
    // The sounds decided by the last view move (for the tests): the last menu sound played.
    int m_iLastSound = -1;
    int m_iLoopSound = -1;          // the looping sound held (20 moving, 21 zooming), -1 none
    uint32_t m_lLoopSoundRef = 0;

    // The icon registry (one entry a geom, kept with the caller's pad word; saved as 20-byte
    // SIconBase records) and the label registry, in order.
    std::vector<SIconInstance> m_Icons;
    std::vector<SMapText> m_Texts;

    // Scene properties.
    ZGEOMREF m_rFrameCamera;
    ZGEOMREF m_rMapCamera;
    ZGEOMREF m_rOverlayCamera;
    ZGEOMREF m_rIconCamera;
    ZGEOMREF m_rIconGroup;
    ZGEOMREF m_rReferenceCamera;
    ZGEOMREF m_rPadCursor;
    ZGEOMREF m_rMouseCursor;
    ZGEOMREF m_rFrameRoot;
    ZGEOMREF m_rOverlayRoot;
    ZGEOMREF m_rZoomEffect;
    ZGEOMREF m_rMapListFrame;
    ZGEOMREF m_rMapTitle;
    ZGEOMREF m_rLegendText;
    std::vector<uint64_t> m_MapListButtons;
    ZGEOMREF m_rCornerGroup;

    // Saved.
    int32_t m_iMapGroupCount = 0;
    float m_vMapPos[2] = {};
    float m_vMousePos[2] = {};
    float m_vZoomStart[3] = {};
    float m_vEffectStart[3] = {};
    float m_mEffectBase[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_fEffectScaleFrom = 0.0f;
    float m_fEffectScaleTo = 0.0f;
    float m_fHeight = kStartHeight;
    float m_fBlend = 1.0f;
    float m_vScreenScale[2] = {1.0f, 1.0f};
    float m_vDragStart[2] = {};
    float m_fSpare = 0.0f;
    uint64_t m_pSniperOverlay = 0;

    static void SetMapListButtons(CIngameMap& o, const REFTAB32& value);
    static void GetMapListButtons(CIngameMap& o, REFTAB32& value);
    static void SetLegendGroupProperty(CIngameMap& o, const ZGEOMREF& value);
    static void GetLegendGroupProperty(CIngameMap& o, ZGEOMREF& value);

private:
    int FindGroupIndex(uint64_t mapGroup, uint64_t worldGroup) const;
    void PlayMenuSound(int sound);
    void StartLoop(int sound);
    void StopLoop();
    void SetCameraPositions(const float* position);
    void ActivateCameras(bool open);
    void SelectGroup(uint32_t command);

    std::vector<SMapGroup> m_Groups;
    int m_iLegend = -1;
    int m_iCurrent = -1;
    int m_iRemembered = -1;
    uint64_t m_rReference = 0;
    uint64_t m_rLoadedMapGroup = 0;
    uint64_t m_rLoadedWorldGroup = 0;
    uint64_t m_rCentre = 0;
    int32_t m_lCentreExpiry = 0;
    float m_vLimitMin[3] = {1e38f, kMinHeight, 1e38f};
    float m_vLimitMax[3] = {-1e38f, kStartHeight, -1e38f};
    bool m_bMoving = false;
    bool m_bZooming = false;
    bool m_bListOpen = false;
    bool m_bLegend = false;
    bool m_bScopeDeactivated = false;
    bool m_bMouseInside = false;
    bool m_bDragging = false;
    bool m_bDragArmed = false;
    bool m_bSelectLatch = false;
    bool m_bOpen = false;
    bool m_bEffectHiddenForDrag = false;
    float m_fPrevMaxFrame = 0.0f;
};
