/*
 * Turns the type names of menu definitions into new window and element objects. Windows are chosen
 * by direct comparison; elements go through a hash table that yields an index into two parallel
 * arrays, the names and their makers. An unknown or null type gives null, which the caller has to
 * expect.
 */
#include "game/gui/xmlmenu/standardfactory.h"

#include "game/gui/xmlmenu/componentwindow.h"
#include "game/gui/xmlmenu/displayelements.h"
#include "game/gui/xmlmenu/listelements.h"
#include "game/gui/xmlmenu/optionelements.h"
#include "game/gui/xmlmenu/textedit.h"
#include "game/gui/xmlmenu/virtualkeyboard.h"
#include "game/gui/xmlmenu/windowactions.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/screenadjust.h"
#include "game/gui/xmlmenu/standardwindow.h"

#include <cstdint>
#include <cstring>

// The position of a name here selects its entry in kMakers, so a type is added, removed or moved
// in both arrays at once.
const char* const ZStandardMenuFactory::kElementTypeNames[kElementTypes] = {
    "ZGuiEdit",          "ZGUIVirtualKeyboard", "ToggleText",          "ToggleTextSimple",
    "Slider",            "SliderText",          "CloseWindow",         "CloseAndDeleteTextMessage",
    "CloseAndDeleteVoiceMessage", "OpenWindow", "OpenWindowTimer",     "QuitGame",
    "TextBlock",         "TextBlockSpeech",     "Graphic",             "OpenSubwindow",
    "Frame",             "GUIList",             "GUITable",            "Animation",
    "GUIToggle",         "AdjustScreen",        "ResetScreenOffset",   "CloseTestWindowTimeout",
    "OpenRenderTestTimer",
};

// WindowFactory does not read this list; a new window type needs a branch there as well.
const char* const ZStandardMenuFactory::kWindowTypeNames[kWindowTypes] = {"Standard", "Component"};

ZGUIBase* ZStandardMenuFactory::WindowFactory(const char* type, ZMenuElements*)
{
    if (type && SameText(type, "Standard"))
        return new ZStandardWindow();
    if (type && SameText(type, "Component"))
        return new ZComponentWindow();
    return nullptr;
}

namespace {

// Gives each element class a plain function of the same signature, so that the makers fit in one
// array. T needs a default constructor.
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

namespace {

// The type names hashed into a small open table, made once: a definition's type is found with
// one hash and, mostly, one comparison instead of a walk over the names.
constexpr int kTypeSlots = 64;

// The 32-bit FNV-1a hash. The cast to uint8_t keeps the result the same whether char is signed or
// not.
uint32_t TypeHash(const char* text)
{
    uint32_t hash = 2166136261u;
    for (; *text; ++text)
        hash = (hash ^ uint8_t(*text)) * 16777619u;
    return hash;
}

struct STypeTable {
    int8_t m_aSlot[kTypeSlots];
    STypeTable()
    {
        // Filling every byte with 0xFF makes each int8_t slot -1, the mark for empty.
        std::memset(m_aSlot, -1, sizeof m_aSlot);
        for (int i = 0; i < ZStandardMenuFactory::kElementTypes; ++i) {
            // The mask acts as a modulo because the slot count is a power of two.
            uint32_t k = TypeHash(ZStandardMenuFactory::kElementTypeNames[i]) & (kTypeSlots - 1);
            // A taken slot passes the name on to the next one, wrapping from 63 to 0.
            while (m_aSlot[k] >= 0)
                k = (k + 1) & (kTypeSlots - 1);
            m_aSlot[k] = int8_t(i);
        }
    }
    int Find(const char* type) const
    {
        // Follows the same path as the insertion, so the first empty slot proves that the name is
        // not in the table. Names that share a run of slots are told apart by the text comparison.
        for (uint32_t k = TypeHash(type) & (kTypeSlots - 1); m_aSlot[k] >= 0; k = (k + 1) & (kTypeSlots - 1)) {
            if (SameText(type, ZStandardMenuFactory::kElementTypeNames[m_aSlot[k]]))
                return m_aSlot[k];
        }
        return -1;
    }
};

// With under half the slots filled, both probing loops are sure to meet an empty one; in a full
// table the search for an unknown name would never end.
static_assert(ZStandardMenuFactory::kElementTypes < kTypeSlots / 2, "the type table stays sparse");

}  // namespace

IGUIElement* ZStandardMenuFactory::GUIElementFactory(const char* type)
{
    if (!type)
        return nullptr;
    // Built on the first call with a type and kept for all later ones.
    static const STypeTable table;
    const int index = table.Find(type);
    // Every call makes a new object; nothing here keeps a pointer to it.
    return index < 0 ? nullptr : kMakers[index]();
}
