// The desktop movie player: source choice, the console movie read whole, and the per-frame
// clock that shows pictures and ends the movie.
#include "host/sound/ps2video.h"

#include "engine/foundation/sysfile.h"
#include "engine/foundation/sysinterface.h"
#include "host/frametiming.h"
#include "host/gpu/gpudevice.h"
#include "host/hostalloc.h"
#include "host/mods/modmovie.h"
#include "host/settings.h"
#include "host/sound/dllsoundsdl.h"

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

// Plays one movie from a PC movie file or, failing that, from the console movie loaded whole into
// memory. Play calls Init once to open a source into the decoder; ShowNextFrame, called
// repeatedly, then starts the clock, feeds audio and advances pictures by elapsed time. Every
// failure to start sets m_bEndOfFile, so callers see a finished movie rather than an error. The
// game's mixer is held from the first frame to the end or destruction.
ZBaseVideo* MovieCreatePlayer()
{
    return HostNew<ZPS2Video>();
}

void MovieDestroyPlayer(ZBaseVideo* player)
{
    HostDelete(player);
}

ZPS2Video::~ZPS2Video()
{
    if (m_bStarted)
        SDL_Log("movie: player destroyed (eof=%d)", m_bEndOfFile ? 1 : 0);
    GpuMovieStop();
    if (m_pDecoder) {
        // The held flag lives in the decoder, so the mixer must be released before the decoder is
        // deleted.
        if (m_pDecoder->m_bMixerHeld)
            HoldMixer(false);
        CloseMovieStreams(m_pDecoder);
        HostDelete(m_pDecoder);
        m_pDecoder = nullptr;
    }
}

void ZPS2Video::HoldMixer(bool hold)
{
    // Recording the state lets the end of the movie and the destructor each release the mixer only
    // if it is still held.
    if (m_pDecoder)
        m_pDecoder->m_bMixerHeld = hold;
    if (g_pSysInterface && g_pSysInterface->m_pSoundModule)  // the desktop module is ZDllSoundSDL
        static_cast<ZDllSoundSDL*>(g_pSysInterface->m_pSoundModule)->SoundMoviePause(hold);
}

void ZPS2Video::SetFileName(const char* name)
{
    char file[kFileNameSize];
    SetFileNameRaw(MovieFileName(name, file, sizeof file) ? file : "");
}

void ZPS2Video::Play()
{
    // Does nothing once the movie has ended or a decoder exists, so repeated calls do not restart
    // it.
    if (!m_bEndOfFile && !m_pDecoder)
        Init();
}

void ZPS2Video::Init()
{
    ZBaseVideo::Init();
    m_bEndOfFile = false;
    m_bFirstPicture = true;
    if (SDL_getenv("KELVANE_NO_MOVIES")) {
        m_bEndOfFile = true;
        return;
    }
    const SSettingsSDL* settings = Settings();
    if (PortModMovieStart(m_szFileName, MovieIsIntro(m_szFileName), settings && settings->m_bSkipIntros)) {
        m_bEndOfFile = true;
        return;
    }
    if (!m_pDecoder && !(m_pDecoder = HostNew<ZPssDecoder>())) {
        m_bEndOfFile = true;
        return;
    }
    // The console movie is tried only when no PC movie opened.
    if (OpenSources() || OpenConsoleMovie())
        m_bStarted = true;
    else
        m_bEndOfFile = true;
}

bool ZPS2Video::OpenSources()
{
    const SSettingsSDL* settings = Settings();
    char found[1024];
    // This search comes before the install check, so it runs without a PC install. If it finds or
    // opens nothing, the ordinary search follows.
    if (settings && settings->m_bHighResolutionMovies && MovieFindSource(m_szFileName, true, found, sizeof found) &&
        MovieOpenFile(m_pDecoder, found)) {
        SDL_Log("movie %s: PC movie %s", m_szFileName, found);
        return true;
    }
    const char* install = SettingsPcInstall();
    if (!install || !install[0])
        return false;
    if (!MovieFindSource(m_szFileName, false, found, sizeof found)) {
        char name[260];
        if (!MovieSourceName(m_szFileName, name, sizeof name))
            name[0] = '\0';
        SDL_Log("movie %s: no PC movie for \"%s\" under %s", m_szFileName, name, install);
        return false;
    }
    if (!MovieOpenFile(m_pDecoder, found))
        return false;
    SDL_Log("movie %s: PC movie %s", m_szFileName, found);
    return true;
}

bool ZPS2Video::OpenConsoleMovie()
{
    if (!g_pSysFile)
        return false;
    char name[kFileNameSize];
    SDL_strlcpy(name, m_szFileName, sizeof name);
    int32_t size = g_pSysFile->GetSize(name, false);
    if (size <= 0) {
        if (char* pal = SDL_strstr(name, "PAL")) {
            char ntsc[kFileNameSize];
            // Replaces the first "PAL": "INTROPAL.PSS" becomes "INTRONTSC.PSS". The result is one
            // character longer, so a name that no longer fits is dropped rather than used
            // truncated.
            if (SDL_snprintf(ntsc, sizeof ntsc, "%.*sNTSC%s", int(pal - name), name, pal + 3) < int(sizeof ntsc)) {
                SDL_strlcpy(name, ntsc, sizeof name);
                size = g_pSysFile->GetSize(name, false);
            }
        }
    }
    if (size <= 0) {
        SDL_Log("movie %s: not on the disc", name);
        return false;
    }
    auto* data = static_cast<uint8_t*>(SDL_malloc(size_t(size)));
    if (!data)
        return false;
    // A partial read counts as failure, as the decoder is given the full size.
    if (g_pSysFile->Load(name, data, size, 0, false) != size) {
        SDL_Log("movie %s: read failed", name);
        SDL_free(data);
        return false;
    }
    SDL_Log("movie %s: %ld bytes", name, long(size));
    return MovieOpenMemory(m_pDecoder, name, data, size_t(size));
}

void ZPS2Video::ShowNextFrame()
{
    if (!m_bStarted || !m_pDecoder) {
        m_bEndOfFile = true;
        return;
    }
    ZPssDecoder* d = m_pDecoder;
    // The clock starts with the first frame call, not in Init, so loading time does not count as
    // movie time.
    if (!d->m_bClockStarted) {
        HoldMixer(true);
        if (d->m_pAudio)
            SDL_ResumeAudioStreamDevice(d->m_pAudio);
        d->m_lClockStart = ClockTicksNS();
        d->m_bClockStarted = true;
    }
    const double c = double(ClockTicksNS() - d->m_lClockStart) / 1e9;
    // Movie time runs at 1024 units a second: 1.5 seconds give 1536.
    m_iMovieTime = int32_t(c * 1024.0);
    FeedPcAudio(d);
    // Sampled before MovieAdvance, so m_bFirstPicture stays set through the call that shows the
    // first picture and clears on the next.
    const bool shownBefore = d->m_bShown;
    // The m_bEndOfFile test makes the ending steps run once, though later calls still update the
    // time and subtitles.
    if (!m_bEndOfFile && MovieAdvance(d, c)) {
        SDL_Log("movie: end of stream at %.2fs", c);
        m_bEndOfFile = true;
        if (d->m_bMixerHeld)
            HoldMixer(false);
        if (d->m_pAudio)
            SDL_PauseAudioStreamDevice(d->m_pAudio);
    }
    if (shownBefore)
        m_bFirstPicture = false;
    UpdateSubtitles(TIMETYPE(m_iMovieTime));
}
