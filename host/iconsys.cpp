// The save-icon description "icon.sys".
#include "host/iconsys.h"

#include "engine/foundation/sysfile.h"

#include <SDL3/SDL_stdinc.h>

namespace {

struct SSymbol {
    char m_cChar;
    uint16_t m_nCode;
};

// ASCII and Shift-JIS punctuation share no common offset, so each character is listed here, while
// letters and digits are computed in IconSysShiftJis.
const SSymbol kSymbols[] = {
    {' ', 0x8140}, {'!', 0x8149}, {'"', 0x8168}, {'#', 0x8194}, {'$', 0x8190}, {'%', 0x8193}, {'&', 0x8195},
    {'\'', 0x8166}, {'(', 0x8169}, {')', 0x816A}, {'*', 0x8196}, {'+', 0x817B}, {',', 0x8143}, {'-', 0x817C},
    {'.', 0x8144}, {'/', 0x815E}, {':', 0x8146}, {';', 0x8147}, {'<', 0x8171}, {'=', 0x8181}, {'>', 0x8172},
    {'?', 0x8148}, {'@', 0x8197}, {'[', 0x816D}, {'\\', 0x818F}, {']', 0x816E}, {'^', 0x814F}, {'_', 0x8151},
    {'`', 0x8165}, {'{', 0x816F}, {'|', 0x8162}, {'}', 0x8170}, {'~', 0x8150},
};

void PutLe32(uint8_t* p, uint32_t v)
{
    SDL_memcpy(p, &v, 4);  // little-endian machines only
}

// At most 63 characters are kept, as SDL_strlcpy reserves the last byte for the terminator. A null
// name leaves the field untouched, which means zeros once MakeIconSys has cleared the record.
void CopyName(uint8_t* field, const char* name)
{
    if (name)
        SDL_strlcpy(reinterpret_cast<char*>(field), name, 64);
}

}  // namespace

uint16_t IconSysShiftJis(unsigned char c)
{
    // Digits and capitals share one offset: '0' (0x30) gives 0x824F and 'A' (0x41) gives 0x8260.
    // Small letters sit one code further on, so 'a' (0x61) gives 0x8281.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return static_cast<uint16_t>(c + 0x821F);
    if (c >= 'a' && c <= 'z')
        return static_cast<uint16_t>(c + 0x8220);
    for (const SSymbol& s : kSymbols) {
        if (static_cast<unsigned char>(s.m_cChar) == c)
            return s.m_nCode;
    }
    return 0x8140;
}

void MakeIconSys(uint8_t* record, const STitleInfoPS2& info)
{
    SDL_memset(record, 0, kIconSysSize);
    SDL_memcpy(record, "PS2D", 4);
    // The record counts the break in bytes and each title character takes two, so a break after 16
    // characters is stored as 32.
    const uint16_t lineBreak = static_cast<uint16_t>(info.m_nLineBreak * 2);
    SDL_memcpy(record + 6, &lineBreak, 2);
    PutLe32(record + 12, info.m_lTransparency);
    SDL_memcpy(record + 16, info.m_alBackground, 64);
    SDL_memcpy(record + 80, info.m_afLightDirections, 48);
    SDL_memcpy(record + 128, info.m_afLightColours, 48);
    SDL_memcpy(record + 176, info.m_afAmbient, 16);
    const char* title = info.m_pTitle ? info.m_pTitle : "";
    // Two bytes for each of 34 characters fill offsets 192 to 259, right up to the view icon's
    // name at 260.
    for (int i = 0; i < 34 && title[i]; ++i) {
        const uint16_t code = IconSysShiftJis(static_cast<unsigned char>(title[i]));
        // Shift-JIS puts the lead byte first, unlike the little-endian numbers around it: 'A' is
        // stored as 0x82, 0x60.
        record[192 + 2 * i] = static_cast<uint8_t>(code >> 8);
        record[193 + 2 * i] = static_cast<uint8_t>(code & 0xFF);
    }
    CopyName(record + 260, info.m_pViewIcon);
    CopyName(record + 324, info.m_pCopyIcon ? info.m_pCopyIcon : info.m_pViewIcon);
    CopyName(record + 388, info.m_pDeleteIcon ? info.m_pDeleteIcon : info.m_pViewIcon);
}

bool ZSysFilePS2::CreateIconFiles(int port, int slot, const STitleInfoPS2& info, const void* const iconData[3],
                                  const int32_t iconSizes[3])
{
    // With no file object nothing is written, and the caller still gets true.
    if (!g_pSysFile)
        return true;
    const char* folder = info.m_pFolder ? info.m_pFolder : "";
    uint8_t record[kIconSysSize];
    MakeIconSys(record, info);
    char path[512];
    SDL_snprintf(path, sizeof path, "%s/icon.sys", folder);
    g_pSysFile->CreateSaveGame(port, slot, path, record, static_cast<int32_t>(kIconSysSize), nullptr);
    const char* names[3] = {info.m_pViewIcon, info.m_pCopyIcon, info.m_pDeleteIcon};
    for (int i = 0; i < 3; ++i) {
        // A null copy or delete name needs no file, since icon.sys already points that entry at
        // the view icon.
        if (!names[i] || !iconData || !iconData[i] || !iconSizes)
            continue;
        SDL_snprintf(path, sizeof path, "%s/%s", folder, names[i]);
        g_pSysFile->CreateSaveGame(port, slot, path, iconData[i], iconSizes[i], nullptr);
    }
    return true;
}
