#include "game/gui/xmlmenu/standardfactory.h"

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

// The menu windows are not built yet: no window type makes an object.
ZGUIBase* ZStandardMenuFactory::WindowFactory(const char*, ZMenuElements*)
{
    return nullptr;
}

// Only the kinds that exist so far make objects; the other standard types answer null.
IGUIElement* ZStandardMenuFactory::GUIElementFactory(const char* type)
{
    if (!type)
        return nullptr;
    (void)std::strcmp;
    return nullptr;
}
