// The memory card reading files written from arbitrary bytes: streams read in pieces of sizes
// taken from the input, whole-file loads and directory entries.
#include "fuzz/fuzzdispatch.h"
#include "host/memcard.h"
#include "host/memcardstream.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
bool Setup()
{
    const char* dir = FuzzTempFolder();
    if (!dir)
        return false;
    UserSetRoot(dir);
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_bReady = Setup();
    if (!s_bReady || size > (1u << 16))
        return 0;
    const int h = McOpen(0, "FUZZ/data.bin", true);
    if (h < 0)
        return 0;
    McWrite(h, data, static_cast<int32_t>(size));
    McClose(h);
    ZMCInputStream in(0, 0, "FUZZ/data.bin");
    std::vector<uint8_t> buffer(300);
    for (size_t i = 0; i < size && i < 64 && !in.Failed(); ++i)
        in.Read(buffer.data(), data[i]);
    const int32_t length = McFileSize(0, "FUZZ/data.bin");
    if (length >= 0) {
        std::vector<uint8_t> whole(static_cast<size_t>(length) + 1);
        const int r = McOpen(0, "FUZZ/data.bin", false);
        McRead(r, whole.data(), length);
        McClose(r);
    }
    uint8_t table[64];
    sceMcGetDir(0, 0, "FUZZ/data.bin", 0, 1, table);
    // A name taken from the input: refused or kept inside the card.
    std::string name(reinterpret_cast<const char*>(data), size < 40 ? size : 40);
    char path[kUserPathMax];
    McPath(0, name.c_str(), path);
    McFileSize(0, name.c_str());
    return 0;
}
