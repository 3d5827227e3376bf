// The option elements of the options screens, each bound to one named option of the menus'
// option set (or, without a name, to a value of its own): toggles that step through a range,
// through texts or through child elements, sliders, and the ToggleTextItem that names one text
// of a toggle or slider.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/xmlmenu/guielement.h"

#include <vector>

class ZBUTTON;
class ZDefaultOptions;
class ZSlider;

class ZToggleTextItem : public ZGUIBase {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;

    zstring m_Text;
};

class ZOption : public IGUIElement {
public:
    // The option set of the game's menu definitions, when there is one.
    ZOption();
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // Remembers the value while the window opens; shows nothing.
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    // Puts back the value the window opened with, without a vibration pulse.
    void Cancel() override;
    virtual int GetOptionValue();
    virtual void SetOptionValue(int value);

    int m_iLowerBound = 0;
    int m_iUpperBound = 0;
    int m_iStep = 1;
    zstring m_Option;
    bool m_bTakeFocus = true;
    int m_iLocalValue = 0;
    int m_iSavedValue = 0;
    ZDefaultOptions* m_pOptions = nullptr;
};

class ZToggle : public ZOption {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // Left and right step down and up with sound 5, select steps up; the value wraps at the bounds.
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    bool SetFocus(bool on) override;
    // "label: value" on the button.
    virtual void OptionChanged();
    virtual void SetActive(bool active);

    void SelectUp();
    void SelectDown();
    void ToggleUp(int& value) const;
    void ToggleDown(int& value) const;

    ZBUTTON* m_pButton = nullptr;
    zstring m_Text;
    bool m_bActive = true;
};

// Steps through texts: the ToggleTextItem children's texts, or with SingleResource the lines of
// the one text Text names. Each display text is one line of at most 255 bytes; at most eight
// ToggleTextItem children are kept.
class ZToggleText : public ZToggle {
public:
    static constexpr int kMaxItems = 8;
    static constexpr int kMaxDisplayBytes = 255;

    void readParams(const char** attributes, ZMenuElements* elements) override;
    void addElement(const char* elementName, ZGUIBase* child) override;
    void OptionChanged() override;
    virtual void AddText(const char* text);

    bool m_bSingleResource = false;
    std::vector<zstring> m_Keys;
    std::vector<zstring> m_Texts;
    bool m_bMakeTexts = true;
};

// "label: choice" of at most eight ToggleTextItem choices.
class ZToggleTextSimple : public ZToggle {
public:
    static constexpr int kMaxItems = 8;

    void addElement(const char* elementName, ZGUIBase* child) override;
    void OptionChanged() override;
    // The text of the choice at the current value (empty outside the choices).
    zstring GetOptionText();

    std::vector<zstring> m_Keys;
};

// Shows one child element per value inside its button.
class ZGUIToggle : public ZToggle {
public:
    static constexpr int kMaxChildren = 16;

    void addElement(const char* elementName, ZGUIBase* child) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    void OptionChanged() override { SetupGraphic(); }
    void SetupGraphic();

    std::vector<IGUIElement*> m_Children;
    ZResourceManager* m_pResources = nullptr;
};

// A slider over the option's range. With DisplayAsFloat its value shows multiplied (under the
// desktop layout); such sliders share a table of 16 entries, and a slider that finds none free
// shows its value as a whole number.
class ZGUISlider : public ZOption {
public:
    static constexpr int kFloatSliders = 16;
    struct SFloatSlider {
        ZGUISlider* m_pSlider;
        float m_fMultiplier;
    };
    static SFloatSlider s_aFloatSliders[kFloatSliders];

    ~ZGUISlider() override;
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    bool SetFocus(bool on) override;
    void SetValue(int value) override;
    // The slider's entry of the float table, or -1.
    int FloatEntry() const;

    zstring m_Text;
    float m_fSliderSize = 100.0f;
    float m_fSliderOffset = 0.0f;
    bool m_bDisplayAsFloat = false;
    float m_fFloatMultiplier = 1.0f;
    ZSlider* m_pSlider = nullptr;
};

// A slider whose values 0 to 7 show the texts of its ToggleTextItem children.
class ZGUISliderText : public ZGUISlider {
public:
    static constexpr int kMaxItems = 8;

    void addElement(const char* elementName, ZGUIBase* child) override;
    void SetValue(int value) override;

    std::vector<zstring> m_Keys;
};
