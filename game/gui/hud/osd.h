// ZOSD: the game's on-screen display, one scene object of a mission scene. It keeps the subtitle
// line with its fade, the tension model the actors feed (six counts of actors per interest level,
// a target and a shown tension), the suspicion and visibility bars, the health, the compass
// heading, the crosshair quarter, the security-camera overlay rectangle, the draw and lock
// switches and the tutorial highlight, and places its elements for the HUD resolution. Its scene
// properties are one positional table (osdproperties.cpp); its saved fields are bounded on load.
// Outside a scene (no geom record) it still keeps all of this, so gameplay code and tests can
// drive it directly.
#pragma once

#include "engine/scene/zgeomref.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/zstdobj.h"
#include "game/gui/hud/hudclassids.h"
#include "game/gui/hud/osdmenus.h"
#include "game/gui/hud/spritekinds.h"

#include <cstdint>

class ZCAMERA;
class ZItem;
class ZLINEOBJ;
class ZSDOwner;

class ZOSD : public ZSTDOBJ {
public:
    ZOSD();
    ZOSD(const char* name, ZBaseGeom* record);
    ~ZOSD() override;
    ZOSD(const ZOSD&) = delete;
    ZOSD& operator=(const ZOSD&) = delete;
    // The scene places the display in its geom buffer; gameplay code and tests may also make one
    // on the heap (only such a one is freed by delete).
    static void* operator new(size_t, void* where) { return where; }
    static void* operator new(size_t size);
    static void operator delete(void*, void*) {}
    static void operator delete(void* p);

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    static constexpr unsigned kClass = HudClassIds::kOSD;

    // The game's display, or null when none exists.
    // The game data's display when there is one, else the newest display alive.
    static ZOSD* Instance();

    // Highlighted HUD elements (`OSD_ELEMENT`).
    enum EElement : int32_t {
        kElementMenus = 0,
        kElementCompass = 1,
        kElementWeapon = 2,
        kElementHealth = 3,
        kElementInfo = 4,
        kElementTutorialHint = 5,
        kElementNone = 6,
    };
    static constexpr int32_t kNoItemPicture = 18;
    static constexpr int kTensionLevels = 6;
    static constexpr int kTextures = 128;
    static constexpr int kSpriteKinds = 17;
    static constexpr int kMaxSubtitle = 511;

    // Geom operations.
    bool WantDrawBufferControl() override { return true; }
    // Draws the HUD for the OSD camera's view (osddraw.cpp).
    bool DrawBufferViewUpdate(void* buffer, void* cameraSpace) override;
    void ClassInit() override;
    void ClassInit2() override;
    void ClassFrameUpdate() override;
    void LoadSave(ISerializerStream& stream, bool save) override;

    // Subtitles (on the game clock). With the configuration's subtitles on: shows text (or the
    // scene text it names) for duration seconds, or for 2 + 0.05 x its length when duration is 0
    // or less; an empty text, or subtitles off, only clears.
    void SetSubtitle(const char* text, float duration);
    // Fades the subtitle out from the next frame.
    void ClearSubtitle();
    // The subtitle being shown; "" once it is cleared or fading out.
    const char* Subtitle() const;
    // One frame of the subtitle's time-out and fade (ClassFrameUpdate's first step).
    void UpdateSubtitle();
    // The player asked to skip what plays (a dialogue takes and clears it).
    bool m_bSkipRequest = false;
    // Opens the in-game map (pushes the map window, property 30, on its window manager) or
    // closes it (pops the top window); true when there is a map window. Whether the map is open
    // is kept either way (a dialogue closes it at its first line; the map clears it on closing).
    bool ShowMap(bool show);
    bool IsMapShown() const { return m_bMapShown; }
    bool m_bMapShown = false;

    // Tension (interest levels 0-5; 2-5 carry the targets 30, 60, 100, 100).
    void SetTension(int level);
    void IncreaseTension(int level, float amount);
    void ReleaseTension(int level);
    void SetTensionf(float tension);
    int ActiveTensionLevel() const;
    void UpdateTension();
    // The highest tension a clothes check raised in this frame.
    void RaiseHighestTension(float atLeast)
    {
        if (m_fHighestTension < atLeast)
            m_fHighestTension = atLeast;
    }

    // The suspicion and visibility targets, raised by the actors and the player.
    void RaiseSuspicion(float atLeast)
    {
        if (m_fSuspicion < atLeast)
            m_fSuspicion = atLeast;
    }
    void RaiseVisibilityMeter(float atLeast)
    {
        if (m_fVisibilityMeter < atLeast)
            m_fVisibilityMeter = atLeast;
    }
    void UpdateDisguiseBar();
    void UpdateVisibilityBar();
    // The suspicion bar's colour for a shown suspicion.
    static uint32_t SuspicionColour(float shown);

    // Health: hp / 100 up to 1; hp below 0 only refreshes the bar size.
    void SetHitpoints(int hp);

    // Crosshair: types 1-4 select a quarter of the crosshair sprite, others hide it.
    void ShowCrosshair(bool show) { m_bCrosshairShown = show; }
    void SetCrosshair(int type, uint32_t unused = 0);
    // The texture area (u0, v0, u1, v1) of a crosshair type; false for a hidden type.
    static bool CrosshairQuarter(int type, float uv[4]);

    // Security overlay in console coordinates; x0 = -1 removes it.
    void SetSecOverlay(float x0, float y0, float x1, float y1);
    // The overlay's texture offset this frame: two random values (the system's FRand).
    void SecOverlayOffset(float* u, float* v) const;

    // With draw false, or the lock clear, or force: draw flag and lock take the values.
    void DrawOSD(bool draw, bool lock, bool force);

    // Compass: the strip's texture start, the letters' x positions and alphas from the game
    // camera's viewing direction (a camera looking straight down keeps the last heading).
    void UpdateCompass();
    void CompassFromDirection(const float forward[3]);
    void CompassInvertHack();

    // Element positions for the HUD resolution (see the layout table in the .cpp).
    void InitElementPositions();
    // The sprite-kind table: the scene's sprite creator's, else made from property 37.
    void CreateSprites();
    void CreateSpriteElements();
    SHudSpriteKind m_aSpriteKinds[kHudSpriteKinds];

    // The display's own camera (the scene value "OsdCamera"), shown in render view 666 with the
    // display always drawn by it; null when the scene names none.
    static constexpr uint32_t kOsdView = 666;
    static constexpr uint32_t kOsdCameraFlags = 0x298000;
    ZCAMERA* OsdCamera() const;
    void SetUpOsdCamera();
    unsigned long m_rOsdCamera = 0;

    // Highlight of one element for the tutorial.
    void EnableOSDElement(int element);

    // The player took an item of this game item kind into his hands: its HUD picture and the
    // weapon display's name (osditems.cpp).
    virtual void ActionGetItem(int kind);
    // The player picked up, put away or dropped an item.
    void ActionPickupItem(ZItem* item);
    void ActionPutItem(ZItem* item);
    void ActionDropItem(ZItem* item);
    // The kind of the item last put away at once (-1 none).
    int32_t m_iHolsteredKind = -1;
    // An event camera's picture-in-picture tried to start: the info display's exclamation mark
    // for 10 s, except in the first level with pc_tuning on.
    void PIPTriedToStartUp(int cameraType);
    // Marks shown for refused or hidden pictures, and the kind of the last.
    int m_nPipMarks = 0;
    int m_iPipMarkType = 0;
    void ShowWeaponDisplay(bool show) { m_bWeaponDisplayShown = show; }

    // The two display events on the geoms the properties name (null when missing).
    class ZInfoDisplay* GetInfoDisplay() const;
    class ZWeaponDisplay* GetWeaponDisplay() const;
    // An info line (a text key, with its sound when sound is not 0): the info display's, for 10 s;
    // the display also keeps the last one with a count.
    void AddInfo(const char* key, int sound);
    void AddWarning(const char* key, bool sound);
    virtual void AddHint(const char* text, bool queued, bool unused, int element, bool sound, const char* tutorialKey);
    void AddTickoffMark();
    // Opens the briefing once per level (the training briefing on its page 6 in the tutorial, the
    // mission briefing elsewhere), as a menu the GUI manager knows open; later calls do nothing.
    virtual void ForceBriefing();
    void UpdateWeaponBullets(int rounds, int clips);
    void ClearWeapon();
    const char* LastInfo() const { return m_szInfo; }
    int m_nInfos = 0;
    char m_szInfo[128] = {};

    // Scene properties, in the order of the scene's property stream (osdproperties.cpp).
    bool m_bOSDLock = false;
    ZGEOMREF m_rSubtitle;
    ZGEOMREF m_rSubtitleOutline;
    ZGEOMREF m_rUnused4;
    float m_vWeaponDisplayPos[3] = {};
    float m_vItemPicturePos[3] = {};
    ZGEOMREF m_rWeaponDisplay;
    bool m_bLastPickupNotWeapon = false;
    int32_t m_iItemPicture = kNoItemPicture;
    ZGEOMREF m_rInfoDisplay;
    float m_fHealth = 1.0f;
    ZGEOMREF m_rHealthFrame;
    ZGEOMREF m_rCompassFrame;
    ZGEOMREF m_rLetter0, m_rLetter1, m_rLetter2, m_rLetter3;
    ZGEOMREF m_rShadow0, m_rShadow1, m_rShadow2, m_rShadow3;
    bool m_bFightCap = false;
    float m_fShownTension = 0.0f;
    float m_fTension = 0.0f;           // the target tension
    bool m_bTensionDecay = false;
    float m_fSuspicion = 0.0f;         // the suspicion target
    float m_fShownSuspicion = 0.0f;
    float m_fVisibilityMeter = 0.0f;   // the visibility target
    float m_fShownVisibility = 0.0f;
    ZGEOMREF m_rMap;
    ZGEOMREF m_rUnused31;
    ZGEOMREF m_rPickupMenu;
    ZGEOMREF m_rDropDisplay;
    ZGEOMREF m_rActionMenu;
    ZGEOMREF m_rContainerMenu;
    ZSDOwner* m_pSounds = nullptr;
    uint32_t m_alTextures[kTextures] = {};

    // Run-time state.
    bool m_bDrawOSD = true;
    bool m_bSubtitleShown = false;
    bool m_bCrosshairShown = false;
    bool m_bCrosshairSuppressed = false;   // set by the cameras in scope and binocular views
    // Set while the player holds a human shield, and while the shield hides the crosshair (the
    // display draws nothing of its own for them yet).
    bool m_bHumanShield = false;
    bool m_bHumanShieldCrosshairHidden = false;
    // Set while the player hides in a closet or looks through a keyhole.
    uint8_t m_cClosetKeyholeIndicator = 0;
    bool m_bWeaponDisplayShown = true;
    bool m_bDrawActionMenu = false;
    bool m_bCompassHidden = false;
    bool m_bFirstDraw = true;
    bool m_bSubtitleTimeout = true;
    bool m_bForcedBriefingIsOver = false;
    bool m_bTutorialHintShown = false;
    bool m_bPickupMenuDisabled = false;
    bool m_bActionMenuDisabled = false;
    bool m_bDropDisplayDisabled = false;
    bool m_bSubtitleFadingIn = false;
    float m_fSubtitleAlpha = 0.0f;
    float m_fSubtitleSeconds = 0.0f;   // the subtitle's duration
    float m_fSubtitleStart = 0.0f;     // seconds of the game clock
    char m_szSubtitle[kMaxSubtitle + 1] = {};
    int32_t m_aiTension[kTensionLevels] = {};
    float m_fLastTensionDecrease = 0.0f;
    float m_fHighestTension = 0.0f;
    int32_t m_iHighlight = kElementNone;
    bool m_bBlinkOn = true;
    float m_fLastBlink = 0.0f;
    int32_t m_iCrosshairType = 0;
    float m_afCrosshairUV[4] = {};
    float m_afSecOverlay[4] = {-1.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_iGetItemKind = -1;

    // Layout (HUD pixels) and the HUD scale of the draw buffer.
    float m_fHudW = 512.0f;
    float m_fHudH = 448.0f;
    float m_afSubtitlePos[2] = {};
    float m_fSubtitleWidth = 0.0f;
    float m_afCrosshairPos[2] = {};
    float m_afHealthFramePos[2] = {};
    float m_afHealthBarPos[2] = {};
    float m_afSuspicionBarPos[2] = {};
    float m_afInfoPos[2] = {};
    float m_afCompassStripPos[2] = {};
    float m_afCompassFramePos[2] = {};
    float m_afLetterPos[4][2] = {};
    float m_afMenuPos[2] = {};
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_afHealthBarSize[2] = {};
    float m_afSuspicionBarSize[2] = {};
    uint32_t m_lSuspicionColour = 0xff00ae09;
    float m_afCompassUV[2] = {0.0f, 1.0f + 1.0f / 64.0f};
    float m_fCompassHeading = 0.0f;    // t of the last valid heading
    bool m_bCompassSouth = false;
    uint8_t m_anLetterAlpha[4] = {254, 254, 254, 254};

    // The HUD's sprites: one element each of the health bar, suspicion bar, compass strip,
    // security overlay, item picture and crosshair, and their one-element arrays.
    enum ESprite { kSpriteHealth, kSpriteSuspicion, kSpriteCompass, kSpriteOverlay, kSpriteItem, kSpriteCrosshair,
                   kSprites };
    SSpriteArrayElementRaw m_aElements[kSprites] = {};
    SSpriteArray m_aArrays[kSprites] = {};
    float m_afOrigin[3] = {};
    int m_iPixelW = 512;
    int m_iPixelH = 448;
    // The sprite kinds and priorities drawn in the last DrawBufferViewUpdate, for the mods and
    // tests (at most 32).
    int m_nDrawn = 0;
    int m_aiDrawnKind[32] = {};

    // The HUD menus: Disable keeps the pickup menu and the drop display off and, unless partial,
    // the action menu; Enable switches all three on (osdmenus.cpp).
    void Disable(bool partial);
    void Enable();
    // false closes the menu (true); true opens it, false when it does not open.
    bool ShowPickupMenu(bool show);
    bool ShowActionMenu(bool show);
    bool ShowContainerMenu(bool open, bool place, ZGEOM* container);
    bool m_bPickupMenuShown = false;
    bool m_bContainerMenuShown = false;
    // The menu events on the geoms the properties name (null when missing).
    class ZActionMenu* GetActionMenu() const;
    class ZPickupMenu* GetPickupMenu() const;
    class ZContainerMenu* GetContainerMenu() const;
    class ZDropDisplay* GetDropDisplay() const;
    // Copies the menus' entries into the records the mods and the input state read.
    void SyncMenuRecords();
    void DrawMenus(class ZDrawBuffer* buffer, class ZCameraSpace* space);

    // The interaction menus, the drop display (osdmenus.h).
    SOsdMenu m_ActionMenu;
    SOsdMenu m_PickupMenu;
    SOsdMenu m_ContainerMenu;
    SOsdDropDisplay m_Drop;

private:
    ZLINEOBJ* Line(const ZGEOMREF& ref) const;
    ZGEOMREF* LetterRef(int slot);
    ZGEOMREF* ShadowRef(int slot);
    void Register();

    static ZOSD* m_pInstance;
};

// Accessors for the mods' HUD (false, 0 or 0 for null).
bool PortOsdCrosshairShown(const ZOSD* osd);
float PortOsdHealth(const ZOSD* osd);
float PortOsdTension(const ZOSD* osd);
int PortOsdTensionLevel(const ZOSD* osd);
