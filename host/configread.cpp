// Reading kvn.config.json at start-up: a good file is read into the record; a damaged one this
// program could have written is moved aside and its backup read in its place; anything else (a
// folder, a file that never held settings) is left exactly as it is.
#include "host/configread.h"

#include "host/configstate.h"
#include "host/userdir.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

constexpr size_t kConfigHeadBytes = 256;

// True when the first byte that is not white space opens a JSON object or array, or there is
// none: what a settings file looks like once it has been cut short or spoiled.
bool ConfigTextLooksLikeSettings(const char* data, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == 0xEF && i + 2 < length && static_cast<unsigned char>(data[i + 1]) == 0xBB &&
            static_cast<unsigned char>(data[i + 2]) == 0xBF) {
            i += 2;
            continue;
        }
        return c == '{' || c == '[';
    }
    return true;
}

// The first bytes of a file too large to load whole.
size_t ReadConfigHead(const char* path, char* out, size_t size)
{
    SDL_IOStream* io = SDL_IOFromFile(path, "rb");
    if (!io)
        return 0;
    const size_t n = SDL_ReadIO(io, out, size);
    SDL_CloseIO(io);
    return n;
}

// Reads "<path>.bak" into the record when it holds a JSON object; its name goes to `backup`.
bool ReadConfigBackup(const char* path, char* backup, size_t size)
{
    if (size_t(SDL_snprintf(backup, size, "%s.bak", path)) >= size)
        return false;
    SModJson* root = ModJsonLoadFile(backup, kConfigFileLimit);
    const bool good = root && root->m_uKind == MODJSON_OBJECT;
    if (good)
        SettingsReadDocument(root);
    ModJsonFree(root);
    return good;
}

}  // namespace

bool ConfigReadFile(const char* path, bool leaveDamaged)
{
    SDL_PathInfo info;
    if (!SDL_GetPathInfo(path, &info))
        return false;
    SConfigState* c = ConfigState();
    if (info.type != SDL_PATHTYPE_FILE) {
        c->m_bConfigReadOnly = true;
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "settings: %s is not a regular file; left untouched and starting from defaults read-only", path);
        return false;
    }
    const bool tooLarge = info.size > kConfigFileLimit;
    char head[kConfigHeadBytes];
    size_t length = 0;
    char* data = tooLarge ? nullptr : static_cast<char*>(SDL_LoadFile(path, &length));
    if (!tooLarge && !data) {
        c->m_bConfigReadOnly = true;
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "settings: cannot read %s (%s); left untouched and starting from defaults read-only", path,
                     SDL_GetError());
        return false;
    }
    size_t failAt = 0;
    SModJson* root = data ? ModJsonParseAt(data, length, &failAt) : nullptr;
    if (root && root->m_uKind == MODJSON_OBJECT) {
        SDL_free(data);
        SettingsReadDocument(root);
        ModJsonFree(root);
        return true;
    }
    char reason[96];
    bool ours = true;
    if (tooLarge) {
        SDL_strlcpy(reason, "file exceeds size limit", sizeof reason);
        ours = ConfigTextLooksLikeSettings(head, ReadConfigHead(path, head, sizeof head));
    } else if (root) {
        // A number, a word or a quoted text alone parses too, but was never a settings file.
        SDL_strlcpy(reason, "root value is not a JSON object", sizeof reason);
        ours = ConfigTextLooksLikeSettings(data, length);
    } else {
        int line = 1;
        int column = 1;
        ModJsonLineColumn(data, failAt, &line, &column);
        SDL_snprintf(reason, sizeof reason, "invalid JSON at line %d, column %d", line, column);
        ours = ConfigTextLooksLikeSettings(data, length);
    }
    ModJsonFree(root);
    SDL_free(data);
    if (!ours) {
        c->m_bConfigReadOnly = true;
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "settings: %s is not a settings file (%s, and it does not start with a JSON object); left "
                     "untouched and starting from defaults read-only",
                     path, reason);
        return false;
    }
    char backup[kUserPathMax];
    if (leaveDamaged) {
        // A listing or a run that saves nothing looks, and moves no file.
        c->m_bConfigReadOnly = true;
        const bool restored = ReadConfigBackup(path, backup, sizeof backup);
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "settings: failed to parse %s (%s); left as it is for this run and %s%s",
                     path, reason, restored ? "read its backup " : "starting from defaults", restored ? backup : "");
        return restored;
    }
    char moved[kUserPathMax];
    if (!UserRenameDamagedFile(path, moved, sizeof moved)) {
        c->m_bConfigReadOnly = true;
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "settings: failed to parse %s (%s) and could not move it aside (%s); starting from defaults read-only",
                     path, reason, SDL_GetError());
        return false;
    }
    const bool restored = ReadConfigBackup(path, backup, sizeof backup);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "settings: failed to parse %s (%s); kept as %s and %s%s", path, reason,
                 moved, restored ? "loaded its backup " : "starting from defaults", restored ? backup : "");
    return restored;
}
