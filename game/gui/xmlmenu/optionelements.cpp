/*
 * Implements menu elements that show and change an integer option. Values pass through
 * GetOptionValue and SetOptionValue, which go to the shared option set or, for an element without
 * an option name, to a local field. Toggles write the new value and then call the virtual
 * OptionChanged to redraw; sliders use the virtual SetValue, which stores and redraws in one step.
 * Attributes and child elements have to be read before Setup, which creates the control and shows
 * the current value, while ReleaseResources drops the control and leaves the value alone.
 */
#include "game/gui/xmlmenu/optionelements.h"

#include "engine/scene/gamedata.h"
#include "game/gui/desktop/pclayout.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/controlsound.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/slider.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/defaultoptions.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

// A null slider pointer marks a free entry. An entry is claimed in readParams and held until the
// slider is destroyed or read again without DisplayAsFloat, so sliders on closed screens count
// towards the 16 too.
ZGUISlider::SFloatSlider ZGUISlider::s_aFloatSliders[kFloatSliders] = {};

namespace {

constexpr int kToggleSound = 5;

// One display line: cut at 255 bytes, on the first byte of a character.
zstring DisplayLine(const char* text, size_t length)
{
    if (length > size_t(ZToggleText::kMaxDisplayBytes)) {
        length = ZToggleText::kMaxDisplayBytes;
        // UTF-8 continuation bytes have the form 10xxxxxx. If the first byte left out is one, the
        // cut would split a character, so it moves back: with a two-byte character at bytes 254
        // and 255 the line keeps 254 bytes.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    return zstring(text, length);
}

// Appends the key of a ToggleTextItem child while fewer than `most` are kept.
bool TakeItem(std::vector<zstring>& keys, const char* elementName, ZGUIBase* child, int most, const char* owner)
{
    // Both the type and the element name have to match; other children are ignored without a log
    // line.
    auto* item = dynamic_cast<ZToggleTextItem*>(child);
    if (!item || std::strcmp(elementName, "ToggleTextItem") != 0)
        return false;
    if (int(keys.size()) >= most) {
        SDL_Log("menu: %s: more than %d ToggleTextItem children; the rest are left out", owner, most);
        return false;
    }
    // The key is copied and the child is not kept, so the child's attributes must have been read
    // by now.
    keys.push_back(item->m_Text);
    return true;
}

zstring Interface(const zstring& key)
{
    zstring out;
    IGUIElement::InterfaceText(out, key.c_str());
    return out;
}

}  // namespace

void ZToggleTextItem::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGUIBase::readParams(attributes, elements);
    ReadText(m_Text, "Text", attributes);
}

// ---------------------------------------------------------------------------------------------

ZOption::ZOption()
{
    // The option set is fetched once, at construction. If the menu elements do not exist yet,
    // m_pOptions stays null, and a named option then reads as 0 and drops what is written to it.
    ZMenuElements* elements = g_pGameData ? g_pGameData->m_pMenuElements : nullptr;
    m_pOptions = elements ? elements->GetOptionsInterface() : nullptr;
}

void ZOption::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    ReadInt(m_iLowerBound, attributes, "LowerBound");
    ReadInt(m_iUpperBound, attributes, "UpperBound");
    ReadInt(m_iStep, attributes, "Step");
    ReadText(m_Option, "Option", attributes);
    ReadBool(m_bTakeFocus, attributes, "TakeFocus");
}

ZGUIElementLink ZOption::Setup(const float*, ZResourceManager*, ZWINGROUP*)
{
    ZXMLGUISystem* system = GameGUISystem();
    // A Setup that runs again after the window has opened leaves the saved value alone, so Cancel
    // still goes back to the value from the opening.
    if (system && system->IsOpening())
        m_iSavedValue = GetOptionValue();
    return ZGUIElementLink();
}

void ZOption::Cancel()
{
    // Feedback is off only around the write and is switched on again afterwards whatever its state
    // was before. The control is not redrawn here.
    if (m_pOptions)
        m_pOptions->SetFeedback(false);
    SetOptionValue(m_iSavedValue);
    if (m_pOptions)
        m_pOptions->SetFeedback(true);
}

int ZOption::GetOptionValue()
{
    if (m_Option.empty())
        return m_iLocalValue;
    return m_pOptions ? m_pOptions->GetOptionValue(m_Option.c_str(), 0) : 0;
}

void ZOption::SetOptionValue(int value)
{
    // The value is stored as given, with no check against the bounds; staying in range is up to
    // the callers.
    if (m_Option.empty())
        m_iLocalValue = value;
    else if (m_pOptions)
        m_pOptions->SetOptionValue(m_Option.c_str(), value, 0);
}

// ---------------------------------------------------------------------------------------------

void ZToggle::readParams(const char** attributes, ZMenuElements* elements)
{
    ZOption::readParams(attributes, elements);
    ReadText(m_Text, "Text", attributes);
}

ZGUIElementLink ZToggle::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    // The base call records the value for Cancel before anything here can change it.
    ZOption::Setup(position, resources, parent);
    // A toggle's label is always in the menu font, whatever font the element names.
    const uint64_t kindsAndFont = 9u | (uint64_t(uint32_t(FONT_Menu)) << 32);
    m_pButton = resources ? resources->GetButton(position, m_pColorSet, parent, m_iId, nullptr, nullptr, m_eAlignment,
                                                 m_pButtonGraphic, kindsAndFont, m_bShadow ? 1u : 0u)
                          : nullptr;
    // This is a virtual call: ZToggleText builds its texts in it on the first run, and ZGUIToggle
    // sets up the child for the current value. It comes before the size is measured.
    OptionChanged();
    float size[2] = {0.0f, 0.0f};
    if (m_pButtonGraphic && m_pButtonGraphic->m_vSize[0] != 0.0f)
        m_pButtonGraphic->GetButtonSize(size);
    else
        GetSize(m_pButton, size);
    // SetActive called without a button just stores the flag, so the state is applied here to the
    // new button.
    SetActive(m_bActive);
    return ZGUIElementLink(size, m_pButton);
}

void ZToggle::OptionChanged()
{
    if (!m_pButton)
        return;
    char label[512];
    SDL_snprintf(label, sizeof label, "%s: %i", Interface(m_Text).c_str(), GetOptionValue());
    m_pButton->SetText(label);
}

void ZToggle::ToggleUp(int& value) const
{
    // Passing a bound jumps to the other bound and drops the remainder. With bounds 0 to 10 and
    // step 4, stepping up gives 0, 4, 8, 0, while stepping down from 0 gives 10, 6, 2, 10. Both
    // directions visit the same values when the range is a multiple of the step.
    value += m_iStep;
    if (value > m_iUpperBound)
        value = m_iLowerBound;
}

void ZToggle::ToggleDown(int& value) const
{
    value -= m_iStep;
    if (value < m_iLowerBound)
        value = m_iUpperBound;
}

void ZToggle::SelectUp()
{
    int value = GetOptionValue();
    ToggleUp(value);
    // The value has to be stored before the redraw, because OptionChanged reads it back through
    // GetOptionValue.
    SetOptionValue(value);
    OptionChanged();
}

void ZToggle::SelectDown()
{
    int value = GetOptionValue();
    ToggleDown(value);
    SetOptionValue(value);
    OptionChanged();
}

void ZToggle::Click(int event, int, ZXMLGUISystem*)
{
    // ZW_RBUTTON counts as a step down, so stepping back also works without the left key.
    // ZW_SELECT plays no sound from here.
    if (event == ZW_LEFT || event == ZW_RBUTTON) {
        ControlMenuSound(kToggleSound, false);
        SelectDown();
    } else if (event == ZW_RIGHT) {
        ControlMenuSound(kToggleSound, false);
        SelectUp();
    } else if (event == ZW_SELECT) {
        SelectUp();
    }
}

bool ZToggle::SetFocus(bool)
{
    // The result is true even when the focus was not moved, unlike ZNavigator::SetFocus, which
    // reports a refusal.
    if (m_pButton && m_bTakeFocus) {
        if (ZWINDOWS* windows = m_pButton->GetSystem())
            windows->SetFocusedControl(m_pButton);
    }
    return true;
}

void ZToggle::SetActive(bool active)
{
    // The flag is kept even without a button, so a toggle switched off before Setup comes up
    // disabled.
    m_bActive = active;
    if (!m_pButton)
        return;
    if (active)
        m_pButton->Enable();
    else
        m_pButton->Disable();
}

void ZToggle::ReleaseResources(ZResourceManager* resources)
{
    if (m_pButton && resources)
        resources->ReleaseButton(m_pButton);
    m_pButton = nullptr;
}

// ---------------------------------------------------------------------------------------------

void ZToggleText::readParams(const char** attributes, ZMenuElements* elements)
{
    ZToggle::readParams(attributes, elements);
    ReadBool(m_bSingleResource, attributes, "SingleResource");
}

void ZToggleText::addElement(const char* elementName, ZGUIBase* child)
{
    // Only the keys are collected here; they are turned into texts at the first OptionChanged.
    TakeItem(m_Keys, elementName, child, kMaxItems, m_szName);
}

void ZToggleText::AddText(const char* text)
{
    m_Texts.push_back(DisplayLine(text, std::strlen(text)));
    // The upper bound follows the number of texts and replaces any UpperBound attribute: three
    // texts give a bound of 2.
    m_iUpperBound = int(m_Texts.size()) - 1;
}

void ZToggleText::OptionChanged()
{
    // The texts are built once and kept when the button is released. Setting the flag again
    // without emptying m_Texts would append a second copy. This stands before the button check, so
    // the texts and the upper bound are made even when there is no button.
    if (m_bMakeTexts) {
        m_bMakeTexts = false;
        std::vector<zstring> keys = m_Keys;
        // In this mode the toggle's own Text is the source of the choices, and any collected item
        // keys are passed over.
        if (m_bSingleResource)
            keys.assign(1, m_Text);
        for (const zstring& key : keys) {
            const zstring text = Interface(key);
            const char* p = text.c_str();
            if (!m_bSingleResource) {
                AddText(p);
                continue;
            }
            // Every line feed or carriage return ends a line; the text after the last one is a
            // line unless the text ends there.
            const char* start = p;
            // Each break character ends a line by itself, so "A\r\nB" gives "A", an empty line and
            // "B".
            for (; *p; ++p) {
                if (*p != '\n' && *p != '\r')
                    continue;
                const zstring line = DisplayLine(start, size_t(p - start));
                AddText(line.c_str());
                start = p + 1;
            }
            // "A\nB" adds "B" here, while "A\n" adds nothing more. A wholly empty text still gives
            // one empty line, so the toggle has at least one choice.
            if (*start || start == text.c_str())
                AddText(start);
        }
    }
    if (m_Texts.empty() || !m_pButton)
        return;
    const int value = GetOptionValue();
    // An option value outside the texts blanks the label instead of indexing past the vector.
    m_pButton->SetText(value >= 0 && value < int(m_Texts.size()) ? m_Texts[size_t(value)].c_str() : "");
}

// ---------------------------------------------------------------------------------------------

void ZToggleTextSimple::addElement(const char* elementName, ZGUIBase* child)
{
    // Here the bound is set as the children arrive, not at the first redraw. A child that was
    // turned away leaves it unchanged.
    if (TakeItem(m_Keys, elementName, child, kMaxItems, m_szName))
        m_iUpperBound = int(m_Keys.size()) - 1;
}

zstring ZToggleTextSimple::GetOptionText()
{
    const int value = GetOptionValue();
    if (value < 0 || value >= int(m_Keys.size()))
        return zstring();
    // The key is looked up anew on each call, where ZToggleText keeps its finished texts.
    return Interface(m_Keys[size_t(value)]);
}

void ZToggleTextSimple::OptionChanged()
{
    if (!m_pButton)
        return;
    const int value = GetOptionValue();
    // Without a matching choice the whole label is blank, not just the part after the colon.
    if (value < 0 || value >= int(m_Keys.size())) {
        m_pButton->SetText("");
        return;
    }
    char label[512];
    SDL_snprintf(label, sizeof label, "%s: %s", Interface(m_Text).c_str(), GetOptionText().c_str());
    // SDL_snprintf may cut in the middle of a character at 511 bytes, but DisplayLine then
    // shortens such a label to 255 bytes at a character boundary, so the broken end does not reach
    // the button.
    m_pButton->SetText(DisplayLine(label, std::strlen(label)).c_str());
}

// ---------------------------------------------------------------------------------------------

void ZGUIToggle::addElement(const char* elementName, ZGUIBase* child)
{
    auto* element = dynamic_cast<IGUIElement*>(child);
    if (!element || std::strcmp(elementName, "GuiElement") != 0)
        return;
    if (int(m_Children.size()) >= kMaxChildren) {
        SDL_Log("menu: %s: more than %d child elements; the rest are left out", m_szName, kMaxChildren);
        return;
    }
    // The position in this list is the value that shows the child. The pointer is kept but not
    // deleted by this class, and the upper bound is not adjusted, so it has to come from the
    // attributes.
    m_Children.push_back(element);
}

ZGUIElementLink ZGUIToggle::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    // This has to be stored first: ZToggle::Setup calls OptionChanged, which reaches SetupGraphic,
    // and that uses m_pResources.
    m_pResources = resources;
    return ZToggle::Setup(position, resources, parent);
}

void ZGUIToggle::SetupGraphic()
{
    const int value = GetOptionValue();
    // A value without a child leaves the one now shown in place.
    if (value < 0 || value >= int(m_Children.size()))
        return;
    // The child shown before is not remembered, so all of them are released before the new one is
    // set up.
    for (IGUIElement* child : m_Children)
        child->ReleaseResources(m_pResources);
    if (m_pButton) {
        // The child's parent is the button itself, so its position is counted from the button's
        // own origin.
        const float origin[2] = {0.0f, 0.0f};
        m_Children[size_t(value)]->Setup(origin, m_pResources, m_pButton);
        if (ZWINDOWS* windows = m_pButton->GetSystem())
            windows->ForceUpdateMouse();
    }
}

void ZGUIToggle::ReleaseResources(ZResourceManager* resources)
{
    // The children go first because the shown one sits inside the button that the base call
    // releases.
    for (IGUIElement* child : m_Children)
        child->ReleaseResources(resources);
    ZToggle::ReleaseResources(resources);
}

// ---------------------------------------------------------------------------------------------

ZGUISlider::~ZGUISlider()
{
    // Clearing the entry frees it for another slider and keeps the table from pointing at a
    // destroyed one.
    if (const int entry = FloatEntry(); entry >= 0)
        s_aFloatSliders[entry] = {};
}

int ZGUISlider::FloatEntry() const
{
    for (int i = 0; i < kFloatSliders; ++i) {
        if (s_aFloatSliders[i].m_pSlider == this)
            return i;
    }
    return -1;
}

void ZGUISlider::readParams(const char** attributes, ZMenuElements* elements)
{
    ZOption::readParams(attributes, elements);
    ReadText(m_Text, "Text", attributes);
    ReadFloat(m_fSliderSize, attributes, "SliderSize");
    ReadFloat(m_fSliderOffset, attributes, "SliderOffset");
    ReadBool(m_bDisplayAsFloat, attributes, "DisplayAsFloat");
    ReadFloat(m_fFloatMultiplier, attributes, "FloatMultiplier");
    // When attributes are read again, a slider that already has an entry keeps it and just gets
    // the new multiplier; turning DisplayAsFloat off gives the entry back.
    int entry = FloatEntry();
    if (!m_bDisplayAsFloat) {
        if (entry >= 0)
            s_aFloatSliders[entry] = {};
        return;
    }
    for (int i = 0; entry < 0 && i < kFloatSliders; ++i) {
        if (!s_aFloatSliders[i].m_pSlider)
            entry = i;
    }
    // Taking another slider's entry would show that one's value as a whole number.
    if (entry < 0) {
        SDL_Log("menu: %s: more than %d float sliders; its value shows as a whole number", m_szName, kFloatSliders);
        return;
    }
    s_aFloatSliders[entry] = {this, m_fFloatMultiplier};
}

ZGUIElementLink ZGUISlider::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZOption::Setup(position, resources, parent);
    // This counts the positions including both ends: 0 to 100 in steps of 10 gives 11. A step of 0
    // would divide by zero and counts as one position.
    const int steps = m_iStep != 0 ? (m_iUpperBound - m_iLowerBound) / m_iStep + 1 : 1;
    const uint64_t kindsAndFont = 9u | (uint64_t(uint32_t(m_eFont)) << 32);
    const uint64_t shadowAndAlignment = (m_bShadow ? 1u : 0u) | (uint64_t(uint32_t(m_eAlignment)) << 32);
    m_pSlider = resources ? resources->GetSlider(position, m_pColorSet, parent, m_iId, m_iLowerBound, m_iUpperBound,
                                                 steps, m_fSliderSize, m_fSliderOffset, m_pButtonGraphic,
                                                 kindsAndFont, shadowAndAlignment)
                          : nullptr;
    float size[2] = {0.0f, 0.0f};
    if (m_pSlider) {
        m_pSlider->SetText(Interface(m_Text).c_str());
        const int value = GetOptionValue();
        // The control's position is set first, then the virtual SetValue adds the number, or the
        // text in ZGUISliderText. That call also writes the value just read back to the option.
        m_pSlider->SetValue(value, true);
        SetValue(value);
    }
    // Unlike in ZToggle::Setup, a graphic gives the size here even when its first size component
    // is 0.
    if (m_pButtonGraphic)
        m_pButtonGraphic->GetButtonSize(size);
    else
        GetSize(m_pSlider, size);
    return ZGUIElementLink(size, m_pSlider);
}

void ZGUISlider::SetValue(int value)
{
    // The option is written before the control is checked, so a value set while the slider has no
    // control is still kept.
    SetOptionValue(value);
    if (!m_pSlider)
        return;
    // The number goes to the slider after a percent sign, which makes it shown as it is rather
    // than looked up as a text id.
    char text[64];
    // The multiplied form needs both the desktop layout and a table entry. Value 25 with
    // multiplier 0.1 gives "%2.5"; otherwise it gives "%25".
    const int entry = FloatEntry();
    if (PortPcLayout() && entry >= 0)
        SDL_snprintf(text, sizeof text, "%%%.1f", double(float(value) * s_aFloatSliders[entry].m_fMultiplier));
    else
        SDL_snprintf(text, sizeof text, "%%%i", value);
    m_pSlider->SetExtraText(text);
}

bool ZGUISlider::SetFocus(bool)
{
    // Neither the argument nor TakeFocus is looked at; having a control is enough.
    if (!m_pSlider)
        return false;
    if (ZWINDOWS* windows = m_pSlider->GetSystem())
        windows->SetFocusedControl(m_pSlider);
    return true;
}

void ZGUISlider::ReleaseResources(ZResourceManager* resources)
{
    if (m_pSlider && resources)
        resources->ReleaseSlider(m_pSlider);
    // The table entry is kept, so the next Setup formats the value the same way.
    m_pSlider = nullptr;
}

// ---------------------------------------------------------------------------------------------

void ZGUISliderText::addElement(const char* elementName, ZGUIBase* child)
{
    // The slider's range does not follow the number of items, so the bounds have to be given to
    // match them.
    TakeItem(m_Keys, elementName, child, kMaxItems, m_szName);
}

void ZGUISliderText::SetValue(int value)
{
    // This replaces the base version completely, so the float table plays no part in what is
    // shown, and ZGUISlider::Setup arrives here for the first display.
    SetOptionValue(value);
    if (!m_pSlider)
        return;
    // A leading "%" makes the slider show the text as it is (an empty one too).
    zstring shown("%");
    // A value without an item leaves just the percent sign, which clears the text of the previous
    // value.
    if (value >= 0 && value < int(m_Keys.size()))
        shown.append(Interface(m_Keys[size_t(value)]).c_str());
    m_pSlider->SetExtraText(shown.c_str());
}
