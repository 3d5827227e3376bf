// The engine's option file ("main.ini") and key binding file: each read once per game session
// into a static 4,096-byte text, and the parser of option lines ("Name Value", "Name=Value" or
// "Name" alone; lines beginning with two slashes are comments).
#pragma once

#include <cstdint>

constexpr int32_t kIniFileCapacity = 4096;  // texts hold at most 4,095 bytes and their NUL

extern char g_IniFile[kIniFileCapacity];
extern int32_t g_lIniFileSize;     // 0 not read yet, -1 missing, else its size
extern char g_ConfigFile[kIniFileCapacity];
extern int32_t g_lConfigFileSize;  // 0 not read yet, -1 missing, else its size

// Reads the option file through the file object (once per session) and points `text` at
// g_IniFile. Returns the size, or a value below 1 when the file is missing, empty, larger than
// 4,095 bytes or was read short; each of those is logged once and leaves the engine unable to
// start.
int32_t LoadIniFile(const char* fileName, char** text);
// The same for the key binding file; -1 (accepted by the caller) for an empty name or a file
// that is missing or empty, or that is too large or read short (those two also logged).
int32_t LoadConfigFile(const char* fileName, char** text);
// Forgets both texts (end of a game session).
void ResetIniFiles();

// Removes trailing spaces, tabs, line feeds and carriage returns in place, never the first
// character; returns the length before trimming.
int RemoveTrailingSpaces(char* text);

class ZIniFileParserSimple {
public:
    ZIniFileParserSimple() = default;
    ~ZIniFileParserSimple() = default;

    // The option-file name of a command line: trailing white space removed, a leading '@'
    // dropped, "main.ini" when empty. Written into `out` of `size` bytes.
    const char* ProcessCmdLine(const char* commandLine, char* out, int size);
    // Hands every option line to the system object's SetOption. Always true.
    bool ParseIniFile(const char* text);
};
