// Opens FFmpeg's libraries by their sonames on first use and fills the entry-point table; until
// then the table holds stand-ins (see ffmpegload.h).
#include "host/sound/ffmpegload.h"

#include <SDL3/SDL_loadso.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_mutex.h>

#include <atomic>
#include <type_traits>

namespace {

enum EFfmpegLib { kFfmpegUtil, kFfmpegCodec, kFfmpegFormat, kFfmpegScale, kFfmpegLibs };

// The sonames of the major versions the headers describe (their structures are read directly).
constexpr const char* kFfmpegSonames[kFfmpegLibs] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
};

SDL_InitState s_FfmpegInit;
bool s_bFfmpegOk = false;
std::atomic<bool> s_bFfmpegLoaded{false};

template <typename R>
R FfmpegFailed()
{
    if constexpr (std::is_pointer_v<R>)
        return nullptr;
    else
        return R(AVERROR(ENOSYS));
}

// The stand-in for one entry point before the libraries are open.
template <auto Member, typename F>
struct SFfmpegStandIn;

template <auto Member, typename R, typename... A>
struct SFfmpegStandIn<Member, R (*)(A...)> {
    static R Call(A... args)
    {
        if constexpr (std::is_void_v<R>) {
            if (s_bFfmpegLoaded.load(std::memory_order_acquire))
                (g_FfmpegApi.*Member)(args...);
        } else {
            if (!FfmpegLoad())
                return FfmpegFailed<R>();
            return (g_FfmpegApi.*Member)(args...);
        }
    }
};

bool FfmpegOpen()
{
    SDL_SharedObject* libs[kFfmpegLibs] = {};
    for (int i = 0; i < kFfmpegLibs; ++i) {
        if (!(libs[i] = SDL_LoadObject(kFfmpegSonames[i]))) {
            SDL_Log("sound: FFmpeg is not available (%s): movies and Vorbis streams do not play", SDL_GetError());
            for (int j = 0; j < i; ++j)
                SDL_UnloadObject(libs[j]);
            return false;
        }
    }
    SFfmpegApi api{};
    bool ok = true;
#define KVN_FFMPEG_RESOLVE(lib, name)                                                                   \
    if (ok) {                                                                                         \
        api.m_##name = reinterpret_cast<decltype(api.m_##name)>(SDL_LoadFunction(libs[kFfmpeg##lib], #name)); \
        ok = api.m_##name != nullptr;                                                                 \
    }
    KVN_FFMPEG_ENTRIES(KVN_FFMPEG_RESOLVE)
#undef KVN_FFMPEG_RESOLVE
    if (!ok) {
        SDL_Log("sound: FFmpeg is not available (%s): movies and Vorbis streams do not play", SDL_GetError());
        for (SDL_SharedObject* lib : libs)
            SDL_UnloadObject(lib);
        return false;
    }
    g_FfmpegApi = api;  // the libraries stay open until the program ends
    return true;
}

}  // namespace

// The allocation attributes of FFmpeg's declarations do not carry into the pointer types.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
SFfmpegApi g_FfmpegApi = {
#define KVN_FFMPEG_STAND_IN(lib, name) \
    &SFfmpegStandIn<&SFfmpegApi::m_##name, decltype(SFfmpegApi::m_##name)>::Call,
    KVN_FFMPEG_ENTRIES(KVN_FFMPEG_STAND_IN)
#undef KVN_FFMPEG_STAND_IN
};
#pragma GCC diagnostic pop

bool FfmpegLoad()
{
    if (SDL_ShouldInit(&s_FfmpegInit)) {
        s_bFfmpegOk = FfmpegOpen();
        s_bFfmpegLoaded.store(s_bFfmpegOk, std::memory_order_release);
        SDL_SetInitialized(&s_FfmpegInit, true);
    }
    return s_bFfmpegOk;
}
