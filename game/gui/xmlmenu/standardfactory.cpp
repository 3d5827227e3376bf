#include "game/gui/xmlmenu/standardfactory.h"

#include "game/gui/xmlmenu/displayelements.h"
#include "game/gui/xmlmenu/screenadjust.h"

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

// The kinds that exist so far make objects; the other standard types (text entry, options,
// window actions, lists and tables) answer null until their classes come.
IGUIElement* ZStandardMenuFactory::GUIElementFactory(const char* type)
{
    if (!type)
        return nullptr;
    if (std::strcmp(type, "TextBlock") == 0)
        return new ZTextBlock();
    if (std::strcmp(type, "TextBlockSpeech") == 0)
        return new ZTextBlockSpeech();
    if (std::strcmp(type, "Graphic") == 0)
        return new ZGraphic();
    if (std::strcmp(type, "Frame") == 0)
        return new ZXMLFrame();
    if (std::strcmp(type, "Animation") == 0)
        return new ZAnimation();
    if (std::strcmp(type, "AdjustScreen") == 0)
        return new ZAdjustScreen();
    if (std::strcmp(type, "ResetScreenOffset") == 0)
        return new ZResetScreenOffset();
    return nullptr;
}
