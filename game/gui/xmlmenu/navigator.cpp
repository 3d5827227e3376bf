/*
 * Builds a menu button from XML attributes, labels it, and passes the focus to another named
 * element when its move button is pressed. readParams comes first and fills the fields that Setup
 * uses to fetch the button from the resource manager; ReleaseResources gives it back. Two
 * registrations hold a pointer to the element: the hidden-object mouse list, kept from readParams
 * to destruction, and the receive-all-input list, kept from Setup to ReleaseResources.
 */
#include "game/gui/xmlmenu/navigator.h"

#include "engine/scene/gamedata.h"
#include "game/gui/desktop/menuhiddencoli.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/settings.h"

ZNavigator::~ZNavigator()
{
    // The list was given this pointer in readParams, so the entry has to go before the element
    // does.
    PortRemoveMouseColiOnHidden(this);
}

void ZNavigator::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    ReadActivateButton(m_iActivateButton, attributes, "ActivateButton");
    ReadText(m_Text, "Text", attributes);
    ReadText(m_MoveFocus, "MoveFocus", attributes);
    ReadMoveButton(m_iMoveButton, attributes, "MoveButton");
    ReadBool(m_bReceiveAllInput, attributes, "ReceiveAllInput");
    ReadBool(m_bLink, attributes, "Link");
    ReadBool(m_bDisable, attributes, "Disable");
    ReadBool(m_bTakeFocus, attributes, "TakeFocus");
    bool hidden = false;
    ReadBool(hidden, attributes, "MouseColiOnHiddenObjects");
    // The setting is looked at when the attributes are read, not later. The else branch also drops
    // an entry left by an earlier read.
    if (hidden && Settings()->m_bPcMouse)
        PortAddMouseColiOnHidden(this);
    else
        PortRemoveMouseColiOnHidden(this);
}

ZGUIElementLink ZNavigator::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    // The low 32 bits carry the state mask and the high 32 bits the font: mask 0x29 with font 2
    // gives 0x0000000200000029.
    const uint64_t kindsAndFont = uint64_t(m_lStateMask) | (uint64_t(uint32_t(m_eFont)) << 32);
    m_pButton = resources ? resources->GetButton(position, m_pColorSet, parent, m_iId, nullptr, nullptr, m_eAlignment,
                                                 m_pButtonGraphic, kindsAndFont, m_bShadow ? 1u : 0u)
                          : nullptr;
    // The label is set before the size is taken, so a button measured by GetSize already carries
    // its text.
    SetText();
    float size[2] = {0.0f, 0.0f};
    if (m_pButtonGraphic && m_pButtonGraphic->m_vSize[0] != 0.0f)
        m_pButtonGraphic->GetButtonSize(size);
    else
        GetSize(m_pButton, size);
    if (m_bReceiveAllInput) {
        // The flag is set only when a system took the element, so ReleaseResources undoes just
        // what was done here.
        if (ZXMLGUISystem* system = GameGUISystem()) {
            system->AddRecieveAllInput(this);
            m_bRegistered = true;
        }
    }
    // A disabled element still reports its size and so keeps its place in the layout, but it hands
    // out no control to link to; Link="false" ends the same way below.
    if (m_bDisable) {
        SetAnimateAlpha(m_pButton, false);
        return ZGUIElementLink(size, nullptr);
    }
    return ZGUIElementLink(size, m_bLink ? m_pButton : nullptr);
}

void ZNavigator::SetText()
{
    if (!m_pButton)
        return;
    zstring shown;
    InterfaceText(shown, m_Text.c_str());
    m_pButton->SetText(shown.c_str());
}

void ZNavigator::Click(int event, int, ZXMLGUISystem*)
{
    // The activate button is not looked at here. The target is looked up by name at click time, so
    // it may be an element read after this one; a name that finds nothing does nothing.
    if (event != m_iMoveButton || m_MoveFocus.empty())
        return;
    ZMenuElements* elements = g_pGameData ? g_pGameData->m_pMenuElements : nullptr;
    if (IGUIElement* target = elements ? elements->GetGUIElement(m_MoveFocus.c_str()) : nullptr)
        target->SetFocus(true);
}

bool ZNavigator::SetFocus(bool on)
{
    // An element with TakeFocus off refuses SetFocus(false) but accepts SetFocus(true), which is
    // what Click sends. With Link off it refuses both.
    if (!m_pButton || !m_bLink || !(m_bTakeFocus || on))
        return false;
    if (ZWINDOWS* windows = m_pButton->GetSystem())
        windows->SetFocusedControl(m_pButton);
    return true;
}

void ZNavigator::ReleaseResources(ZResourceManager* resources)
{
    // The pointer is dropped even without a resource manager, so a second call finds nothing left
    // to release.
    if (m_pButton && resources)
        resources->ReleaseButton(m_pButton);
    m_pButton = nullptr;
    if (m_bRegistered) {
        if (ZXMLGUISystem* system = GameGUISystem())
            system->RemoveRecieveAllInput(this);
        m_bRegistered = false;
    }
}
