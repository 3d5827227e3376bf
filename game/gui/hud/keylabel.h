// The key prompts beside the HUD menus: eight label records, each serving one menu and reused
// least recently used first, and the prompt itself, drawn as a key cap (the binding's key text
// on a key sprite) with the PC layout and keyboard prompts, else as the binding's text or the
// pad button's glyph.
#pragma once

#include <cstdint>

class ZActionMenuFade;
class ZCameraSpace;
class ZDrawBuffer;
class ZLINEOBJ;
class ZWINOBJ;

struct SKeyLabel {
    const ZActionMenuFade* m_pOwner = nullptr;
    const char* m_pszAction = nullptr;
    ZLINEOBJ* m_pIconLine = nullptr;
    ZLINEOBJ* m_pIconShadow = nullptr;
    char m_szIconText[32] = {};
    ZWINOBJ* m_pKeyBackground = nullptr;
    ZLINEOBJ* m_pKeyLine = nullptr;
    ZLINEOBJ* m_pKeyShadow = nullptr;
    char m_szKeyText[8] = {};
    bool m_bWide = false;
    uint32_t m_lLastUse = 0;
};

constexpr int kKeyLabels = 8;
extern SKeyLabel s_aKeyLabels[kKeyLabels];
extern uint32_t s_lKeyLabelUses;

// The menu's record; a menu without one takes the least recently used (cleared).
SKeyLabel& KeyLabel(const ZActionMenuFade* menu);
// The key-cap text of a binding's label: upper-cased, brackets dropped, "SPACE" of the pickup
// menu the given text (when not empty) or "SPC", four or more characters cut to three.
void KeyCapText(const char* label, const char* action, const char* pickupSpace, char out[8]);
// The entries' extra x for a prompt of width w (-1 for a key cap).
float KeyPromptShift(float width);
// Draws the menu's prompt at p; false when it drew nothing. width, when given, gets the
// prompt's width (-1 for a key cap).
bool PortDrawKeyLabel(const ZActionMenuFade* menu, ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix,
                      const float* p, float* width);
