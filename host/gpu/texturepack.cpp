// Texture packs: the pack folder's files by texture number (one folder per scene) and by texture
// hash (the folder "hash"), the mods' files under "assets/textures/", and the dumps that write
// every decoded texture in the same layout.
#include "host/gpu/texturecache.h"

#include "host/gpu/gpudevice.h"
#include "host/mods/modvfs.h"
#include "host/settings.h"

#include <SDL3/SDL.h>

#include <zlib.h>

namespace {

// Swaps decoded textures for PNG replacements and can dump the originals. TexturePackBeginScene
// comes first: it lists the pack's files into a bitmap of texture numbers and a sorted array of
// hashes, which TexturePackReplace then consults. Mod files are tried before pack files, and in
// both a scene's numbered file comes before a hash. The state is file-wide and has no lock; the
// number list and use count last for one scene, the hash list until TexturePackReset.
constexpr uint32_t kIdBits = 65536;
constexpr size_t kPathMax = 2048;
constexpr const char* kModPrefix = "assets/textures/";

char s_szSceneName[64];
// One bit for each 16-bit texture number: number 300 is bit 4 of byte 37.
uint8_t s_abIds[kIdBits / 8];
uint32_t s_lIdCount = 0;
// Counts replacements by mods and by hash too, so it can exceed s_lIdCount.
uint32_t s_lUsedCount = 0;
char s_szDumpFolder[1024];
uint32_t* s_pHashes = nullptr;
uint32_t s_lHashCount = 0;
uint32_t s_lHashCapacity = 0;
bool s_bHashesListed = false;
uint32_t s_lHashesComputed = 0;

const char* PackFolder()
{
    return Settings()->m_szTexturePack;
}

bool IsDirectory(const char* path)
{
    SDL_PathInfo info;
    return SDL_GetPathInfo(path, &info) && info.type == SDL_PATHTYPE_DIRECTORY;
}

// `digits` then ".png" in any case; the value of the digits in `base`, at most `limit`.
bool NumberedPng(const char* name, int base, uint32_t limit, uint32_t* value)
{
    uint64_t v = 0;
    size_t n = 0;
    for (; name[n]; ++n) {
        const char c = name[n];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        v = v * uint64_t(base) + uint64_t(digit);
        // Tested after each digit, so v stays within 32 bits and the next multiplication cannot
        // overflow, however long the name is.
        if (v > limit)
            return false;
    }
    // Only the extension may follow the digits: 007.png gives 7, while 12a.png is refused in base
    // 10, as is a bare .png.
    if (n == 0 || SDL_strcasecmp(name + n, ".png") != 0)
        return false;
    *value = uint32_t(v);
    return true;
}

SDL_EnumerationResult SDLCALL ListHashFile(void*, const char*, const char* name)
{
    uint32_t hash;
    // Twelve characters leave exactly eight hex digits before the extension, so unpadded hashes
    // are not counted.
    if (SDL_strlen(name) != 12 || !NumberedPng(name, 16, 0xffffffffu, &hash))
        return SDL_ENUM_CONTINUE;
    if (s_lHashCount == s_lHashCapacity) {
        const uint32_t capacity = s_lHashCapacity ? s_lHashCapacity * 2 : 256;
        uint32_t* grown = static_cast<uint32_t*>(SDL_realloc(s_pHashes, size_t(capacity) * 4));
        // Ends the listing early. A failed realloc leaves the old array valid, so the hashes found
        // so far stay usable.
        if (!grown)
            return SDL_ENUM_SUCCESS;
        s_pHashes = grown;
        s_lHashCapacity = capacity;
    }
    s_pHashes[s_lHashCount++] = hash;
    return SDL_ENUM_CONTINUE;
}

SDL_EnumerationResult SDLCALL ListSceneFile(void*, const char*, const char* name)
{
    uint32_t id;
    if (!NumberedPng(name, 10, 65535, &id))
        return SDL_ENUM_CONTINUE;
    uint8_t& byte = s_abIds[id >> 3];
    const uint8_t bit = uint8_t(1u << (id & 7));
    // 7.png and 007.png name the same texture and must count once.
    if (!(byte & bit)) {
        byte |= bit;
        ++s_lIdCount;
    }
    return SDL_ENUM_CONTINUE;
}

int SDLCALL CompareHashes(const void* a, const void* b)
{
    const uint32_t x = *static_cast<const uint32_t*>(a);
    const uint32_t y = *static_cast<const uint32_t*>(b);
    // Compared rather than subtracted, because the difference of two 32-bit hashes may not fit an
    // int.
    return x < y ? -1 : x > y ? 1 : 0;
}

bool HashListed(uint32_t hash)
{
    // The count test covers the null array of an empty list. The search depends on the sort in
    // TexturePackBeginScene.
    return s_lHashCount && SDL_bsearch(&hash, s_pHashes, s_lHashCount, 4, CompareHashes);
}

bool IdListed(uint16_t id)
{
    return (s_abIds[id >> 3] >> (id & 7)) & 1;
}

// Writes level 0 of the decoded image as an RGBA PNG, creating its folder first.
void SavePng(const char* folder, const char* file, const uint8_t* pixels, const STextureImageSDL* image)
{
    // An existing folder counts as success. A failed dump is only logged and leaves the texture
    // unaffected.
    if (!SDL_CreateDirectory(folder)) {
        SDL_Log("texture pack: %s: %s", folder, SDL_GetError());
        return;
    }
    char path[kPathMax];
    SDL_snprintf(path, sizeof path, "%s/%s", folder, file);
    if (!GpuWritePNG(path, pixels, image->lWidth, image->lHeight, true))
        SDL_Log("texture pack: %s: not written", path);
}

// The replacement decoded from `data` with its full mip chain, or null (one line logged).
uint8_t* LoadReplacementSurface(const char* path, const uint8_t* data, size_t size, const uint8_t* decoded,
                                const STextureImageSDL* decodedImage, STextureImageSDL* image)
{
    uint32_t width = 0;
    uint32_t height = 0;
    char error[256];
    uint8_t* rgba = TexturePngDecode(data, size, &width, &height, error, sizeof error);
    if (!rgba) {
        // Sides that were read but are out of range get their own message; otherwise the decoder's
        // error text is logged.
        const bool sized = width || height;
        if (sized && (width == 0 || height == 0 || width > kTextureReplacementMaxSide ||
                      height > kTextureReplacementMaxSide))
            SDL_Log("texture pack: %s: %u x %u is not between 1 and %d", path, width, height,
                    int(kTextureReplacementMaxSide));
        else
            SDL_Log("texture pack: %s: %s", path, error);
        return nullptr;
    }
    STextureImageSDL layout;
    SDL_zero(layout);
    const uint32_t total = TextureMipLayout(width, height, &layout);
    uint8_t* pixels = static_cast<uint8_t*>(SDL_malloc(total));
    if (!pixels) {
        SDL_free(rgba);
        SDL_Log("texture pack: %s: out of memory", path);
        return nullptr;
    }
    SDL_memcpy(pixels, rgba, size_t(width) * height * 4);
    SDL_free(rgba);
    bool opaque = true;
    // If the original's first level is fully opaque, the replacement's alpha is forced to 255
    // before its mips are built, so an alpha channel in the PNG cannot make any level see-through.
    const uint64_t texels = uint64_t(decodedImage->lWidth) * decodedImage->lHeight;
    for (uint64_t i = 0; i < texels && opaque; ++i)
        opaque = decoded[i * 4 + 3] == 255;
    if (opaque) {
        for (uint64_t i = 0; i < uint64_t(width) * height; ++i)
            pixels[i * 4 + 3] = 255;
    }
    TextureBuildMips(pixels, &layout, false);
    layout.bMagLinear = decodedImage->bMagLinear;
    *image = layout;
    return pixels;
}

// The name in a pack folder that the listing counted for `value` (hash folder: `hashes`).
struct SCountedName {
    bool bHashes;
    uint32_t lValue;
    char szName[256];
};

SDL_EnumerationResult SDLCALL FindCountedFile(void* context, const char*, const char* name)
{
    SCountedName* wanted = static_cast<SCountedName*>(context);
    uint32_t value;
    // These tests must match those of ListHashFile and ListSceneFile, or a counted file could not
    // be found again. `value` is read below only after a name has passed.
    const bool counted = wanted->bHashes ? SDL_strlen(name) == 12 && NumberedPng(name, 16, 0xffffffffu, &value)
                                         : NumberedPng(name, 10, 65535, &value);
    if (!counted || value != wanted->lValue)
        return SDL_ENUM_CONTINUE;
    SDL_strlcpy(wanted->szName, name, sizeof wanted->szName);
    return SDL_ENUM_SUCCESS;
}

// A replacement from the pack file `file` of `folder`, or null. The listing counts names in any
// case and decimal numbers with leading zeros, so when the file is not there under its own
// name, the file counted for the same value is read.
uint8_t* LoadPackFile(const char* folder, const char* file, bool hashes, uint32_t value, const uint8_t* decoded,
                      const STextureImageSDL* decodedImage, STextureImageSDL* image)
{
    char path[kPathMax];
    SDL_snprintf(path, sizeof path, "%s/%s", folder, file);
    size_t size = 0;
    void* data = SDL_LoadFile(path, &size);
    if (!data) {
        char error[256];
        // Copied now because the SDL calls that follow can replace the error text.
        SDL_strlcpy(error, SDL_GetError(), sizeof error);
        SCountedName counted{hashes, value, {}};
        // With only 007.png in the folder, 7.png fails to open and this search supplies the real
        // name. A name equal to `file` has just failed, so it is not tried again.
        if (SDL_EnumerateDirectory(folder, FindCountedFile, &counted) && counted.szName[0] &&
            SDL_strcmp(counted.szName, file) != 0) {
            char other[kPathMax];
            SDL_snprintf(other, sizeof other, "%s/%s", folder, counted.szName);
            if ((data = SDL_LoadFile(other, &size)) != nullptr)
                SDL_strlcpy(path, other, sizeof path);
        }
        if (!data) {
            SDL_Log("texture pack: %s: %s", path, error);
            return nullptr;
        }
    }
    uint8_t* pixels = LoadReplacementSurface(path, static_cast<uint8_t*>(data), size, decoded, decodedImage, image);
    SDL_free(data);
    return pixels;
}

uint8_t* LoadModFile(const char* path, const uint8_t* decoded, const STextureImageSDL* decodedImage,
                     STextureImageSDL* image, bool* found)
{
    size_t size = 0;
    uint8_t* data = ModVfsReadFile(path, &size);
    // Past this point the file counts as found even if its image proves unreadable, which lets the
    // caller tell a bad file from an absent one.
    if (!data)
        return nullptr;
    *found = true;
    uint8_t* pixels = LoadReplacementSurface(path, data, size, decoded, decodedImage, image);
    SDL_free(data);
    return pixels;
}

}  // namespace

uint32_t TextureHash(const uint8_t* rgba, uint32_t width, uint32_t height)
{
    // The sides are hashed first, low byte first on any host, so 2 x 8 and 4 x 4 images with equal
    // texels get different input. Files in the hash folders are named by this value, so changing
    // the calculation would leave them unmatched.
    uint8_t head[8];
    for (int i = 0; i < 4; ++i) {
        head[i] = uint8_t(width >> (8 * i));
        head[4 + i] = uint8_t(height >> (8 * i));
    }
    uLong crc = crc32(0L, head, 8);
    // zlib's length is 32-bit: feed the texels in pieces.
    uint64_t left = uint64_t(width) * height * 4;
    const uint8_t* p = rgba;
    while (left) {
        const uInt n = uInt(SDL_min(left, uint64_t(1) << 30));
        crc = crc32(crc, p, n);
        p += n;
        left -= n;
    }
    return uint32_t(crc);
}

void TexturePackSceneName(const char* scenePath, char* out)
{
    out[0] = '\0';
    if (!scenePath)
        return;
    const char* base = scenePath;
    for (const char* p = scenePath; *p; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':')
            base = p + 1;
    }
    size_t n = 0;
    // The name ends at the first dot or after 63 characters, so `out` needs 64 bytes. The path
    // data/Dock.v2.bin gives dock.
    for (; base[n] && base[n] != '.' && n < 63; ++n)
        out[n] = char(SDL_tolower(static_cast<unsigned char>(base[n])));
    out[n] = '\0';
}

void TexturePackBeginScene(const char* scenePath)
{
    // Logged before the counters are cleared, while they still describe the scene that is ending.
    if (s_szSceneName[0] && (s_lIdCount || s_lUsedCount))
        SDL_Log("texture pack: %s used %u of %u replacements", s_szSceneName, s_lUsedCount, s_lIdCount);
    SDL_zeroa(s_abIds);
    s_lIdCount = 0;
    s_lUsedCount = 0;
    // Read afresh at every scene start, so a dump can be switched on between scenes.
    const char* dump = SDL_getenv_unsafe("KELVANE_TEXTURE_DUMP");
    SDL_strlcpy(s_szDumpFolder, dump ? dump : "", sizeof s_szDumpFolder);
    TexturePackSceneName(scenePath, s_szSceneName);
    const char* pack = PackFolder();
    if (!pack[0])
        return;
    char path[kPathMax];
    if (!s_bHashesListed) {
        // Set even when the folder is missing, so hashes are listed once; a changed pack folder is
        // not listed until TexturePackReset clears this.
        s_bHashesListed = true;
        SDL_snprintf(path, sizeof path, "%s/hash", pack);
        if (IsDirectory(path))
            SDL_EnumerateDirectory(path, ListHashFile, nullptr);
        if (s_lHashCount)
            SDL_qsort(s_pHashes, s_lHashCount, 4, CompareHashes);
        SDL_Log("texture pack %s: %u textures by hash", pack, s_lHashCount);
    }
    if (!s_szSceneName[0])
        return;
    SDL_snprintf(path, sizeof path, "%s/%s", pack, s_szSceneName);
    if (IsDirectory(path))
        SDL_EnumerateDirectory(path, ListSceneFile, nullptr);
    SDL_Log("texture pack: %s has %u textures by ID", s_szSceneName, s_lIdCount);
}

uint8_t* TexturePackReplace(uint8_t* pixels, STextureImageSDL* image, uint16_t textureNumber, uint32_t format,
                            const char*)
{
    // Bit 13, where DecodeConsole looks in lFormat for a palette split by channel, rules out both
    // replacement and dump.
    if (!pixels || image->lLevels == 0 || (format & 0x2000u))
        return pixels;
    const char* pack = PackFolder();
    const bool dumping = s_szDumpFolder[0] != '\0';
    const bool mods = ModVfsHasPrefix(kModPrefix);
    if (!pack[0] && !dumping && !mods)
        return pixels;
    uint32_t hash = 0;
    // Hashing reads the whole first level, so it is skipped when nothing needs it. `hash` then
    // stays 0, which HashListed refuses because its list is empty.
    if (s_lHashCount || dumping || mods) {
        hash = TextureHash(pixels, image->lWidth, image->lHeight);
        ++s_lHashesComputed;
    }
    char folder[kPathMax];
    char file[32];
    // Dumping comes before any replacement, so the files hold the decoded original.
    if (dumping) {
        if (s_szSceneName[0]) {
            SDL_snprintf(folder, sizeof folder, "%s/%s", s_szDumpFolder, s_szSceneName);
            SDL_snprintf(file, sizeof file, "%u.png", unsigned(textureNumber));
            SavePng(folder, file, pixels, image);
        }
        SDL_snprintf(folder, sizeof folder, "%s/hash", s_szDumpFolder);
        SDL_snprintf(file, sizeof file, "%08x.png", hash);
        SavePng(folder, file, pixels, image);
    }
    STextureImageSDL replaced;
    uint8_t* replacement = nullptr;
    char path[kPathMax];
    bool modFound = false;
    if (mods) {
        if (s_szSceneName[0]) {
            SDL_snprintf(path, sizeof path, "%s%s/%u.png", kModPrefix, s_szSceneName, unsigned(textureNumber));
            replacement = LoadModFile(path, pixels, image, &replaced, &modFound);
        }
        // A scene file that was read but failed to decode still blocks the mods' hash file, though
        // not the pack below.
        if (!modFound) {
            SDL_snprintf(path, sizeof path, "%shash/%08x.png", kModPrefix, hash);
            replacement = LoadModFile(path, pixels, image, &replaced, &modFound);
        }
    }
    if (!replacement && pack[0]) {
        // Numbers are listed only when the scene has a name, so the folder is complete. If a
        // listed file fails to load, the original stays and the hash is not tried.
        if (IdListed(textureNumber)) {
            SDL_snprintf(folder, sizeof folder, "%s/%s", pack, s_szSceneName);
            SDL_snprintf(file, sizeof file, "%u.png", unsigned(textureNumber));
            replacement = LoadPackFile(folder, file, false, textureNumber, pixels, image, &replaced);
        } else if (HashListed(hash)) {
            SDL_snprintf(folder, sizeof folder, "%s/hash", pack);
            SDL_snprintf(file, sizeof file, "%08x.png", hash);
            replacement = LoadPackFile(folder, file, true, hash, pixels, image, &replaced);
        }
    }
    if (!replacement)
        return pixels;
    ++s_lUsedCount;
    // The original is freed only now because the loaders read its alpha. The caller ends up owning
    // one buffer either way.
    SDL_free(pixels);
    *image = replaced;
    return replacement;
}

STexturePackInfo TexturePackInfo()
{
    // The ID and use counts belong to the current scene, while both hash counts run on until the
    // next reset.
    return {s_szSceneName, s_lIdCount, s_lUsedCount, s_lHashCount, s_lHashesComputed};
}

void TexturePackReset()
{
    SDL_free(s_pHashes);
    s_pHashes = nullptr;
    s_lHashCount = 0;
    s_lHashCapacity = 0;
    // With the flag cleared and the array gone, the next TexturePackBeginScene lists the hash
    // folder from scratch.
    s_bHashesListed = false;
    s_szSceneName[0] = '\0';
    SDL_zeroa(s_abIds);
    s_lIdCount = 0;
    s_lUsedCount = 0;
    s_szDumpFolder[0] = '\0';
    s_lHashesComputed = 0;
}
