// ZResourceManager: the widget pools of the menus. The menu scene's resource group holds ready
// widgets as children of named pool groups; an element being set up takes widgets out of their
// pool (the pool's first child moves under the element's group), configures them, and gives them
// back when it releases its resources. It also holds the three menu fonts. A pool the scene lacks
// lends nothing and takes nothing back; without a parent (or group) to move it under, nothing is
// lent, since a widget left in its pool would be lent again.
#pragma once

#include <cstdint>

class ZBUTTON;
class ZButtonGraphic;
class ZColorSet;
class ZFONT;
class ZFRAME;
class ZGROUP;
class ZLINEOBJ;
class ZMenu3DCam;
class ZSlider;
class ZWINGROUP;
class ZWINOBJ;

class ZResourceManager {
public:
    enum EAlignment { ALIGN_Right = 0, ALIGN_Left = 1, ALIGN_Center = 2 };
    enum EFontType { FONT_Header = 0, FONT_Menu = 1, FONT_Text = 2 };
    // Text kinds: the control states a line shows in; 128 shows in every state (shadows).
    enum : uint32_t { KIND_Normal = 0x01, KIND_Focus = 0x08, KIND_Disabled = 0x20, KIND_Shadow = 0x80 };
    static constexpr int kLineObjects = 116;
    static constexpr int kMaxParts = 8;
    static constexpr int kMenu3DViews = 4;

    ZResourceManager() = default;
    ~ZResourceManager();
    ZResourceManager(const ZResourceManager&) = delete;
    ZResourceManager& operator=(const ZResourceManager&) = delete;

    // Finds the pools in the resource group and the fonts in the font group, then fills the
    // line-object pool up to 116 copies of its first line object.
    void SetupResourceGroups(ZGROUP* resourceGroup, ZGROUP* fontGroup);
    int NumberOfFreeLineObjects() const;

    ZLINEOBJ* GetLineObj(const float* pos, ZColorSet* colorSet, uint32_t kind, int font, int alignment, bool noFocus);
    static void SetColor(uint32_t kind, ZWINOBJ* widget, ZColorSet* colorSet);
    static void SetAlignment(ZWINOBJ* widget, int alignment);
    // One line per selected kind at pos, shown, attached and aligned, appended to list (at most
    // eight); flags bit 0x100 adds a shadow line at pos + (1, 1); the low byte is the no-focus flag.
    void AddLineObj(float* pos, ZColorSet* colorSet, uint32_t kinds, ZWINGROUP* group, int font, int alignment,
                    ZLINEOBJ** list, uint32_t flags);
    void AddAdditionalLineObjs(ZLINEOBJ** list, float* pos, ZColorSet* colorSet, ZWINGROUP* group, int alignment,
                               uint32_t kinds, int font, bool shadow);
    ZWINGROUP* GetTextGroup(const float* pos, ZColorSet* colorSet, ZWINGROUP* parent, uint32_t kinds, int font,
                            bool shadow, int alignment);
    void ReleaseTextGroup(ZWINGROUP* group);
    ZWINGROUP* GetWingroup(ZWINGROUP* parent);
    void ReleaseWinGroup(ZWINGROUP* group);
    // kindsAndFont: the text kinds in the low 32 bits, the font in the high; flags: the shadow in
    // the low byte, the no-focus flag in the next.
    ZBUTTON* GetButton(const float* pos, ZColorSet* colorSet, ZWINGROUP* parent, int controlId, ZWINOBJ** plainParts,
                       ZWINOBJ** checkParts, int alignment, ZButtonGraphic* buttonGraphic, uint64_t kindsAndFont,
                       uint32_t flags);
    void ReleaseButton(ZBUTTON* button);
    void AddButtonGraphic(ZWINGROUP* group, ZButtonGraphic* buttonGraphic, ZColorSet* colorSet, int alignment,
                          ZWINOBJ** plainParts, ZWINOBJ** checkParts, const float* offset);
    void AddButtonGraphic(ZBUTTON* button, ZButtonGraphic* buttonGraphic, ZColorSet* colorSet, int alignment,
                          ZWINOBJ** plainParts, ZWINOBJ** checkParts, const float* offset);
    ZWINOBJ* GetButtonGraphic(const char* name, bool frame);
    void ReleaseButtonGraphic(ZWINGROUP* group);
    // shadowAndAlignment: the shadow in the low 32 bits, the text alignment in the high.
    ZSlider* GetSlider(const float* pos, ZColorSet* colorSet, ZWINGROUP* parent, int controlId, int rangeMin,
                       int rangeMax, int steps, float sliderSize, float textOffset, ZButtonGraphic* buttonGraphic,
                       uint64_t kindsAndFont, uint64_t shadowAndAlignment);
    void ReleaseSlider(ZSlider* slider);
    ZWINGROUP* GetGraphic(const float* pos, ZColorSet* colorSet, ZWINGROUP* parent, const char* name, int alignment,
                          int priority);
    void ReleaseGraphic(ZWINGROUP* graphic);
    ZFRAME* GetFrame(const float* pos, ZColorSet* colorSet, ZWINGROUP* parent, const float* size, const char* name,
                     int alignment);
    void ReleaseFrame(ZFRAME* frame);
    void ReleaseLineObj(ZLINEOBJ* line);
    void ReleaseLineObjects(ZWINGROUP* group);
    // View i of four takes the camera the scene value "Menu3DCam0<i>" names (if any) and makes its
    // render view firstViewId + i - 1.
    void CreateMenu3DViews(int firstViewId);
    ZMenu3DCam* GetMenu3DCam();
    // The camera may be handed out again.
    void ReleaseMenu3DCam(ZMenu3DCam* cam);

    ZGROUP* m_pLineObjs = nullptr;
    ZGROUP* m_pButtons = nullptr;
    ZGROUP* m_pSliders = nullptr;
    ZGROUP* m_pGroups = nullptr;
    ZGROUP* m_pGraphics = nullptr;
    ZGROUP* m_pButtonGraphics = nullptr;
    ZGROUP* m_pFrames = nullptr;
    ZGROUP* m_pBackground = nullptr;
    ZFONT* m_apFonts[3] = {};
    ZMenu3DCam* m_apMenu3DCams[kMenu3DViews] = {};
    bool m_abReserved[kMenu3DViews] = {};

private:
    ZLINEOBJ* PlaceLine(const float* pos, ZColorSet* colorSet, uint32_t kind, int font, int alignment, bool noFocus,
                        ZWINGROUP* group);
};
