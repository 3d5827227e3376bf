// The option file and key binding file texts, and the option-line parser.
#include "engine/foundation/inifile.h"

#include "engine/foundation/sysfile.h"
#include "engine/foundation/sysinterface.h"

#include <SDL3/SDL_log.h>

#include <cstring>

char g_IniFile[kIniFileCapacity];
int32_t g_lIniFileSize = 0;
char g_ConfigFile[kIniFileCapacity];
int32_t g_lConfigFileSize = 0;

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads a whole file through the file object into a 4,096-byte text. The size, or -1 with the
// reason logged (unless the file is simply missing or empty and `quietWhenMissing` is set).
int32_t ReadText(const char* kind, const char* fileName, char* text, bool quietWhenMissing)
{
    text[0] = '\0';
    // Without a file object the size becomes -1 and takes the same path as a missing file.
    const int32_t size = g_pSysFile ? g_pSysFile->GetSize(fileName, false) : -1;
    if (size < 1) {
        if (!quietWhenMissing)
            SDL_Log("options: the %s %s is missing or empty; the engine cannot start", kind, fileName);
        return -1;
    }
    // One byte is kept for the terminating zero, so 4,095 bytes is the largest text accepted.
    if (size > kIniFileCapacity - 1) {
        SDL_Log("options: the %s %s has %d bytes, more than the %d that fit", kind, fileName,
                static_cast<int>(size), static_cast<int>(kIniFileCapacity - 1));
        return -1;
    }
    const int32_t read = g_pSysFile->Load(fileName, text, size, 0, false);
    if (read != size) {
        SDL_Log("options: the %s %s was read short (%d of %d bytes)", kind, fileName, static_cast<int>(read),
                static_cast<int>(size));
        // Emptying the text keeps a partly read file from being parsed as if it were whole.
        text[0] = '\0';
        return -1;
    }
    text[size] = '\0';
    return size;
}

}  // namespace

int32_t LoadIniFile(const char* fileName, char** text)
{
    // The pointer is set even when loading fails; the text is then an empty string, not a null
    // pointer.
    if (text)
        *text = g_IniFile;
    // Only zero triggers a read. A failure stores -1, so it is neither retried nor logged again
    // until ResetIniFiles sets the size back to zero.
    if (g_lIniFileSize == 0)
        g_lIniFileSize = ReadText("option file", fileName ? fileName : "", g_IniFile, false);
    return g_lIniFileSize;
}

int32_t LoadConfigFile(const char* fileName, char** text)
{
    // An empty name returns before the caller's pointer is set and before anything is cached, so a
    // later call with a real name still reads the file.
    if (!fileName || !*fileName)
        return -1;
    if (text)
        *text = g_ConfigFile;
    if (g_lConfigFileSize == 0)
        g_lConfigFileSize = ReadText("key binding file", fileName, g_ConfigFile, true);
    return g_lConfigFileSize;
}

void ResetIniFiles()
{
    g_lIniFileSize = 0;
    g_lConfigFileSize = 0;
    // Pointers handed out earlier refer to these same arrays, so their holders see empty texts
    // from here on.
    g_IniFile[0] = '\0';
    g_ConfigFile[0] = '\0';
}

int RemoveTrailingSpaces(char* text)
{
    const int length = static_cast<int>(std::strlen(text));
    int n = length;
    // Stopping at 1 protects the first character: a space followed by a tab becomes a single
    // space, and the result is still 2. An empty string passes through unchanged.
    while (n > 1 && IsBlank(text[n - 1]))
        --n;
    text[n] = '\0';
    return length;
}

const char* ZIniFileParserSimple::ProcessCmdLine(const char* commandLine, char* out, int size)
{
    // Nine bytes is the least that holds the default name, 8 characters and its zero. A smaller
    // buffer is returned unwritten.
    if (!out || size < 9)
        return out;
    out[0] = '\0';
    if (commandLine) {
        std::strncpy(out, commandLine, static_cast<size_t>(size) - 1);
        out[size - 1] = '\0';
    }
    if (std::strlen(out) != 1)
        RemoveTrailingSpaces(out);
    // The length before the move equals the remaining characters plus the zero, so the terminator
    // moves along. A lone '@' becomes empty, which is why the default name is filled in
    // afterwards.
    if (out[0] == '@')
        std::memmove(out, out + 1, std::strlen(out));
    if (!out[0])
        std::strcpy(out, "main.ini");
    return out;
}

bool ZIniFileParserSimple::ParseIniFile(const char* text)
{
    if (!text)
        return true;
    const char* p = text;
    for (;;) {
        while (*p == '\n' || *p == '\r')
            ++p;
        if (!*p)
            break;
        const char* end = p;
        while (*end && *end != '\n' && *end != '\r')
            ++end;
        const size_t length = static_cast<size_t>(end - p);
        const char* next = end;
        char line[kIniFileCapacity];
        // The caller's text may be longer than the line buffer. A line that does not fit is
        // dropped whole, and the position must still advance or the loop would never end.
        if (length >= sizeof line) {
            p = next;
            continue;
        }
        std::memcpy(line, p, length);
        line[length] = '\0';
        p = next;
        RemoveTrailingSpaces(line);
        // A slash as either the first or the second character drops the line.
        if (line[0] == '/' || (line[0] && line[1] == '/'))
            continue;
        if (std::strlen(line) > 510)
            continue;
        // Only the first equals sign becomes a separator, so "Path=a=b" yields the name "Path" and
        // the value "a=b".
        if (char* equals = std::strchr(line, '='))
            *equals = ' ';
        char* name = line;
        while (IsBlank(*name))
            ++name;
        char* nameEnd = name;
        while (*nameEnd && !IsBlank(*nameEnd))
            ++nameEnd;
        char* value = nameEnd;
        // For a name alone, the value stays on the line's terminating zero, and SetOption receives
        // an empty string.
        if (*value) {
            *value++ = '\0';
            while (IsBlank(*value))
                ++value;
        }
        if (*value)
            RemoveTrailingSpaces(value);
        if (g_pSysInterface)
            g_pSysInterface->SetOption(name, value);
    }
    return true;
}
