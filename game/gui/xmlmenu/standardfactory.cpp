#include "game/gui/xmlmenu/standardfactory.h"

#include "game/gui/xmlmenu/componentwindow.h"
#include "game/gui/xmlmenu/displayelements.h"
#include "game/gui/xmlmenu/listelements.h"
#include "game/gui/xmlmenu/optionelements.h"
#include "game/gui/xmlmenu/textedit.h"
#include "game/gui/xmlmenu/virtualkeyboard.h"
#include "game/gui/xmlmenu/windowactions.h"
#include "game/gui/xmlmenu/screenadjust.h"
#include "game/gui/xmlmenu/standardwindow.h"

#include <cstring>

const char* const ZStandardMenuFactory::kElementTypeNames[kElementTypes] = {
    "ZGuiEdit",          "ZGUIVirtualKeyboard", "ToggleText",          "ToggleTextSimple",
    "Slider",            "SliderText",          "CloseWindow",         "CloseAndDeleteTextMessage",
    "CloseAndDeleteVoiceMessage", "OpenWindow", "OpenWindowTimer",     "QuitGame",
    "TextBlock",         "TextBlockSpeech",     "Graphic",             "OpenSubwindow",
    "Frame",             "GUIList",             "GUITable",            "Animation",
    "GUIToggle",         "AdjustScreen",        "ResetScreenOffset",   "CloseTestWindowTimeout",
    "OpenRenderTestTimer",
};

const char* const ZStandardMenuFactory::kWindowTypeNames[kWindowTypes] = {"Standard", "Component"};

ZGUIBase* ZStandardMenuFactory::WindowFactory(const char* type, ZMenuElements*)
{
    if (type && std::strcmp(type, "Standard") == 0)
        return new ZStandardWindow();
    if (type && std::strcmp(type, "Component") == 0)
        return new ZComponentWindow();
    return nullptr;
}

namespace {

template <class T>
IGUIElement* Make()
{
    return new T();
}

// The maker of each standard type, in the order of the type names.
IGUIElement* (*const kMakers[ZStandardMenuFactory::kElementTypes])() = {
    Make<ZGUIEdit>,         Make<ZGUIVirtualKeyboard>, Make<ZToggleText>,      Make<ZToggleTextSimple>,
    Make<ZGUISlider>,       Make<ZGUISliderText>,      Make<ZCloseWindow>,     Make<ZCloseAndDeleteTextMessage>,
    Make<ZCloseAndDeleteVoiceMessage>, Make<ZOpenWindow>, Make<ZOpenWindowTimer>, Make<ZQuitGame>,
    Make<ZTextBlock>,       Make<ZTextBlockSpeech>,    Make<ZGraphic>,         Make<ZOpenSubwindow>,
    Make<ZXMLFrame>,        Make<ZGUIList>,            Make<ZGUITable>,        Make<ZAnimation>,
    Make<ZGUIToggle>,       Make<ZAdjustScreen>,       Make<ZResetScreenOffset>, Make<ZCloseTestWindowTimeout>,
    Make<ZOpenRenderTestTimer>,
};

}  // namespace

IGUIElement* ZStandardMenuFactory::GUIElementFactory(const char* type)
{
    if (!type)
        return nullptr;
    for (int i = 0; i < kElementTypes; ++i) {
        if (std::strcmp(type, kElementTypeNames[i]) == 0)
            return kMakers[i]();
    }
    return nullptr;
}
