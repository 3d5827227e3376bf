// The console's save-icon description "icon.sys" (964 bytes, little-endian), built from the
// title information of a save.
#pragma once

#include <cstdint>

constexpr uint32_t kIconSysSize = 964;

struct STitleInfoPS2 {
    const char* m_pTitle;            // ASCII; at most 34 characters are used
    const char* m_pFolder;           // the save folder name
    uint16_t m_nLineBreak;           // the title's line break, in characters
    const char* m_pViewIcon;
    const char* m_pCopyIcon;         // null: the view icon
    const char* m_pDeleteIcon;       // null: the view icon
    float m_afLightDirections[3][4];
    float m_afLightColours[3][4];
    float m_afAmbient[4];
    int32_t m_alBackground[4][4];    // 4 corners x 4 values
    uint32_t m_lTransparency;
};

// Fills the 964-byte record.
void MakeIconSys(uint8_t* record, const STitleInfoPS2& info);
// The full-width Shift-JIS code of one ASCII character (0x8140 for any other byte).
uint16_t IconSysShiftJis(unsigned char c);

class ZSysFilePS2 {
public:
    // Writes "<folder>/icon.sys" and each named icon file (view, copy, delete) of the save
    // folder through the file object's CreateSaveGame. Always true.
    static bool CreateIconFiles(int port, int slot, const STitleInfoPS2& info, const void* const iconData[3],
                                const int32_t iconSizes[3]);
};
