// The desktop layout patch of the menu files, as the menu reader asks it: a rewrite of a file's
// text before it is parsed, blocks forced on or off, and elements read inside skipped blocks.
#pragma once

#include <cstdint>

// What the rewrite depends on, read from the settings, the command line and the devices.
struct SPcMenuConditions {
    bool m_bPcMenus;      // the PC installation's data with the PC version
    bool m_bPcMouse;      // the pc_mouse setting
    bool m_bSkipIntros;   // skip_intros on and --menu not the press-start menu
    bool m_bHasMouse;
    bool m_bHasKeyboard;
};

SPcMenuConditions PortPcMenuConditions();

// The text to parse (the reader's own buffer or a new one) and its length in bytes.
char* PortPcMenuPrepare(char* text, int* length);
// The same rewrite under given conditions.
char* PortPcMenuRewrite(char* text, int* length, const SPcMenuConditions& conditions);
// Releases the text PortPcMenuPrepare returned when it is not the reader's, and resets.
void PortPcMenuFinish(char* parsed, char* readerText);
// At each Platform start: positive forces the block on, negative off, 0 keeps the file's choice.
int8_t PortPcMenuBlock();
// Inside a skipped block: true when the element (and what it holds) is read anyway.
bool PortPcMenuElementStart(const char* element, const char* name);
// Inside a skipped block: true when this end belongs to an element read anyway.
bool PortPcMenuElementEnd();
// The actions the last rewrite chose for its first blocks (for the tests), count at most 256.
const int8_t* PortPcMenuBlockActions(int* count);
