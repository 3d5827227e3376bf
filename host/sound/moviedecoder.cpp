// FFmpeg side of the movie decoder: opening files and memory, decoding pictures to RGBA by the
// movie clock, and the movie's own SDL audio stream.
#include "host/sound/moviedecoder.h"

#include "engine/foundation/sysinterface.h"
#include "game/gui/textoverlay.h"
#include "host/gpu/gpudevice.h"
#include "host/pcdata/pczip.h"
#include "host/settings.h"
#include "host/sound/moviepss.h"
#include "host/userdir.h"

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <initializer_list>

#include "host/sound/ffmpegload.h"

namespace {

// Decodes one movie at a time, with a ZPssDecoder carrying the state from call to call. The name
// functions turn an engine movie name into a path, and MovieOpenFile or MovieOpenMemory then sets
// up the FFmpeg objects and the sound stream. After that the caller drives: MovieAdvance pulls
// pictures up to the clock it is given, and FeedPcAudio refills the sound of a movie opened by
// path, while a movie in memory has its sound queued during opening. CloseMovieStreams releases it
// all and copes with a decoder that was only partly opened.
constexpr int kMovieInput = 32768;
constexpr uint32_t kQueuePiece = 65536;

// Reports truncation as failure, so a shortened path is not looked up. Formats with a single %s
// pass null for `b`, which is then not read.
bool Fmt(char* out, size_t size, const char* format, const char* a, const char* b)
{
    const int n = SDL_snprintf(out, size, format, a, b);
    return n >= 0 && size_t(n) < size;
}

// FFmpeg calls this through the AVIO context made in MovieOpenMemory. m_lReadPos moves on with
// each read, and the end is reported as AVERROR_EOF because FFmpeg does not take 0 as end of file.
// The last read may be short: 40,000 bytes read in requests of 32,768 give 32,768 and then 7,232.
int MovieRead(void* opaque, uint8_t* buffer, int size)
{
    auto* d = static_cast<ZPssDecoder*>(opaque);
    if (size <= 0 || d->m_lReadPos >= d->m_lFileSize)
        return AVERROR_EOF;
    const size_t n = SDL_min(size_t(size), d->m_lFileSize - d->m_lReadPos);
    SDL_memcpy(buffer, d->m_pFileData + d->m_lReadPos, n);
    d->m_lReadPos += n;
    return int(n);
}

// Both ways of opening end here, with m_pFormat already open. On false, whatever was allocated
// stays in the decoder for CloseVideo to release.
bool OpenVideoDecoder(ZPssDecoder* d)
{
    if (avformat_find_stream_info(d->m_pFormat, nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    d->m_iStream = av_find_best_stream(d->m_pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (d->m_iStream < 0 || !codec)
        return false;
    const AVStream* stream = d->m_pFormat->streams[d->m_iStream];
    d->m_pCodec = avcodec_alloc_context3(codec);
    if (!d->m_pCodec || avcodec_parameters_to_context(d->m_pCodec, stream->codecpar) < 0 ||
        avcodec_open2(d->m_pCodec, codec, nullptr) < 0 || !(d->m_pPacket = av_packet_alloc()) ||
        !(d->m_pFrame = av_frame_alloc()))
        return false;
    // A rate of 25/1 gives 0.04 s a picture and 30000/1001 about 0.0334 s. A stream without a
    // usable rate gets 0.04, which avoids a division by zero and keeps the picture clock moving.
    const AVRational rate = stream->avg_frame_rate;
    d->m_dFrameDuration = rate.num > 0 && rate.den > 0 ? double(rate.den) / double(rate.num) : 0.04;
    return true;
}

// The FFmpeg free functions accept null and clear the pointer they are given, so this also works
// after a failed or partial opening.
void CloseVideo(ZPssDecoder* d)
{
    av_frame_free(&d->m_pFrame);
    av_packet_free(&d->m_pPacket);
    avcodec_free_context(&d->m_pCodec);
    if (d->m_pFormat)
        avformat_close_input(&d->m_pFormat);
    // Closing a format with custom I/O leaves the AVIO context alone, so it is freed here, after
    // the format that reads through it. The buffer is taken from the context because FFmpeg may
    // have replaced the one first passed in.
    if (d->m_pInput) {
        av_freep(&d->m_pInput->buffer);
        avio_context_free(&d->m_pInput);
    }
    d->m_iStream = -1;
}

void CloseSound(ZPssDecoder* d)
{
    av_frame_free(&d->m_pSoundFrame);
    av_packet_free(&d->m_pSoundPacket);
    avcodec_free_context(&d->m_pSoundCodec);
    if (d->m_pSoundFormat)
        avformat_close_input(&d->m_pSoundFormat);
    // Destroying the stream also closes the audio device that was opened together with it.
    if (d->m_pAudio)
        SDL_DestroyAudioStream(d->m_pAudio);
    d->m_pAudio = nullptr;
}

// SDL opens such a device paused, so callers can queue samples before anything is heard. The movie
// volume is read once, when the stream is opened.
SDL_AudioStream* OpenAudio(SDL_AudioFormat format, int rate, int channels)
{
    if (!SDL_WasInit(SDL_INIT_AUDIO) && !SDL_InitSubSystem(SDL_INIT_AUDIO))
        return nullptr;
    const SDL_AudioSpec spec{format, channels, rate};
    SDL_AudioStream* stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
    if (stream)
        SDL_SetAudioStreamGain(stream, MovieVolume());
    return stream;
}

// Opens the same path a second time with its own format context. Sound can then be read ahead
// without consuming packets that MovieAdvance still needs from m_pFormat.
bool OpenPcSound(ZPssDecoder* d, const char* path)
{
    if (avformat_open_input(&d->m_pSoundFormat, path, nullptr, nullptr) < 0 ||
        avformat_find_stream_info(d->m_pSoundFormat, nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    d->m_iSoundStream = av_find_best_stream(d->m_pSoundFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (d->m_iSoundStream < 0 || !codec)
        return false;
    d->m_pSoundCodec = avcodec_alloc_context3(codec);
    return d->m_pSoundCodec &&
           avcodec_parameters_to_context(d->m_pSoundCodec,
                                         d->m_pSoundFormat->streams[d->m_iSoundStream]->codecpar) >= 0 &&
           avcodec_open2(d->m_pSoundCodec, codec, nullptr) >= 0 && (d->m_pSoundPacket = av_packet_alloc()) &&
           (d->m_pSoundFrame = av_frame_alloc());
}

// Converts one decoded sound frame to interleaved floats; false for other sample formats.
bool ConvertSound(ZPssDecoder* d, const AVFrame* f, size_t* count)
{
    const int channels = d->m_pSoundCodec->ch_layout.nb_channels;
    const size_t samples = size_t(f->nb_samples) * size_t(channels);
    // The capacity counts bytes, not samples: 1,024 stereo frames need 1,024 * 2 * 4 = 8,192. The
    // buffer is kept between frames and only grows.
    if (samples * 4 > d->m_lFloatCapacity) {
        void* grown = SDL_realloc(d->m_pFloats, samples * 4);
        if (!grown)
            return false;
        d->m_pFloats = static_cast<float*>(grown);
        d->m_lFloatCapacity = samples * 4;
    }
    for (int i = 0; i < f->nb_samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            float v;
            // Packed formats hold all channels in data[0], so sample i of channel c is at i *
            // channels + c. Planar formats have one array per channel, reached through
            // extended_data because data[] has a fixed number of entries.
            switch (f->format) {
            case AV_SAMPLE_FMT_FLT:
                v = reinterpret_cast<const float*>(f->data[0])[size_t(i) * channels + c];
                break;
            case AV_SAMPLE_FMT_FLTP:
                v = reinterpret_cast<const float*>(f->extended_data[c])[i];
                break;
            case AV_SAMPLE_FMT_S16:
                // Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5.
                v = float(reinterpret_cast<const int16_t*>(f->data[0])[size_t(i) * channels + c]) / 32768.0f;
                break;
            case AV_SAMPLE_FMT_S16P:
                v = float(reinterpret_cast<const int16_t*>(f->extended_data[c])[i]) / 32768.0f;
                break;
            default:
                return false;
            }
            d->m_pFloats[size_t(i) * channels + c] = v;
        }
    }
    *count = samples;
    return true;
}

}  // namespace

// "80" gives 0.8. Text that is not a number parses as 0, which silences the movie.
float MovieVolume()
{
    const char* value = nullptr;
    if (!g_pSysInterface || !g_pSysInterface->GetOption("Audio_Volume_Movie", &value) || !value || !value[0])
        return 1.0f;
    return float(SDL_atof(value) / 100.0);
}

bool MovieFileName(const char* name, char* out, size_t size)
{
    if (!name || !out || size == 0)
        return false;
    const char* word = nullptr;
    // Stops at the first "movies"; the text before it is kept as a prefix and the separators after
    // it are dropped. "C:\movies\M01" becomes "C:/Movies/PAL/M01.pss" once the loop below has
    // turned the slashes.
    for (const char* p = name; *p && !word; ++p) {
        if (SDL_strncasecmp(p, "movies", 6) == 0)
            word = p;
    }
    int n;
    if (word) {
        const char* rest = word + 6;
        while (*rest == '/' || *rest == '\\')
            ++rest;
        n = SDL_snprintf(out, size, "%.*sMovies/PAL/%s.pss", int(word - name), name, rest);
    } else {
        n = SDL_snprintf(out, size, "%s.pss", name);
    }
    for (char* c = out; *c; ++c) {
        if (*c == '\\')
            *c = '/';
    }
    return n >= 0 && size_t(n) < size;
}

// A ':' also ends the directory part here, so "disc:Intro_bi.pss" counts as an intro. The dot is
// part of each prefix, so "Intro_bi2.pss" does not. A null name gives false.
bool MovieIsIntro(const char* fileName)
{
    const char* base = fileName;
    for (const char* c = fileName; c && *c; ++c) {
        if (*c == '/' || *c == ':' || *c == '\\')
            base = c + 1;
    }
    return base && (SDL_strncasecmp(base, "Intro_bi.", 9) == 0 || SDL_strncasecmp(base, "Trailer.", 8) == 0 ||
                    SDL_strncasecmp(base, "gfxlogo.", 8) == 0);
}

bool MovieSourceName(const char* fileName, char* out, size_t size)
{
    if (!fileName || !out || size == 0)
        return false;
    const char* base = fileName;
    for (const char* c = fileName; *c; ++c) {
        if (*c == '/' || *c == '\\')
            base = c + 1;
    }
    if (SDL_strlcpy(out, base, size) >= size)
        return false;
    // Only the last extension goes: "M01.a.pss" becomes "M01.a", while ".pss" becomes empty and is
    // refused below.
    if (char* dot = SDL_strrchr(out, '.'))
        *dot = '\0';
    return out[0] && !SDL_strchr(out, '*') && !SDL_strchr(out, '?');
}

// Tries candidates in a fixed order and stops at the first that PcInstallFind accepts. The full
// name goes before its first eight characters, so a file with the long name wins over a shortened
// one.
bool MovieFindSource(const char* fileName, bool replacement, char* out, size_t size)
{
    char name[260], shortName[9];
    if (!MovieSourceName(fileName, name, sizeof name))
        return false;
    // Truncation is intended: nine bytes hold eight characters and the terminator, so "Disclaimer"
    // gives "Disclaim".
    SDL_strlcpy(shortName, name, sizeof shortName);
    char file[300];
    if (replacement) {
        char folder[1024];
        if (!UserFilePath("Movies/4K", folder))
            return false;
        const char* names[] = {name, name, shortName, shortName};
        const char* extensions[] = {"bik", "mpg", "bik", "mpg"};
        // For each name "bik" is tried before "mpg". A name of eight characters or fewer equals
        // its short form, so the last two rounds just repeat the first two.
        for (int i = 0; i < 4; ++i) {
            if (Fmt(file, sizeof file, "%s.%s", names[i], extensions[i]) && PcInstallFind(folder, file, out, size))
                return true;
        }
        return false;
    }
    const char* install = SettingsPcInstall();
    if (!install || !install[0])
        return false;
    for (const char* sub : {"Movies", "Movies/M00_M02P"}) {
        char folder[1024];
        if (!Fmt(folder, sizeof folder, "%s/%s", install, sub))
            continue;
        if (Fmt(file, sizeof file, "%s.bik", name, nullptr) && PcInstallFind(folder, file, out, size))
            return true;
        // Skipped when the short form is the same name, since that lookup has just failed.
        if (SDL_strcmp(shortName, name) != 0 && Fmt(file, sizeof file, "%s.bik", shortName, nullptr) &&
            PcInstallFind(folder, file, out, size))
            return true;
    }
    return false;
}

// Success depends on the picture alone; a movie whose sound cannot be opened still plays.
bool MovieOpenFile(ZPssDecoder* d, const char* path)
{
    if (avformat_open_input(&d->m_pFormat, path, nullptr, nullptr) < 0 || !OpenVideoDecoder(d)) {
        SDL_Log("movie %s: cannot decode, trying the next source", path);
        // Releases the partial objects and then clears every field, so that the caller can use the
        // same decoder for its next source.
        CloseMovieStreams(d);
        *d = ZPssDecoder{};
        return false;
    }
    d->m_bPcMovie = true;
    if (OpenPcSound(d, path) && d->m_pSoundCodec->sample_rate > 0 && d->m_pSoundCodec->ch_layout.nb_channels > 0) {
        d->m_pAudio =
            OpenAudio(SDL_AUDIO_F32, d->m_pSoundCodec->sample_rate, d->m_pSoundCodec->ch_layout.nb_channels);
        if (d->m_pAudio) {
            // Queues up to the first second of sound now, so the stream has data when playback
            // starts.
            FeedPcAudio(d);
            SDL_Log("movie audio: %d Hz, %d channels", d->m_pSoundCodec->sample_rate,
                    d->m_pSoundCodec->ch_layout.nb_channels);
        } else {
            SDL_Log("movie audio: %s", SDL_GetError());
        }
    } else {
        SDL_Log("movie %s: no decodable sound, playing silent", path);
    }
    return true;
}

// The decoder takes `data` at once, even when opening fails. After a false return the caller still
// has to run CloseMovieStreams, which frees it along with anything allocated here.
bool MovieOpenMemory(ZPssDecoder* d, const char* fileName, uint8_t* data, size_t size)
{
    d->m_pFileData = data;
    d->m_lFileSize = size;
    d->m_lReadPos = 0;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kMovieInput));
    d->m_pFormat = avformat_alloc_context();
    d->m_pInput = buffer ? avio_alloc_context(buffer, kMovieInput, 0, d, MovieRead, nullptr, nullptr) : nullptr;
    // Without a context nobody else owns the buffer, so it is freed here; av_free accepts null
    // when the buffer itself was not allocated.
    if (!d->m_pInput)
        av_free(buffer);
    bool ok = d->m_pFormat && d->m_pInput;
    if (ok) {
        d->m_pFormat->pb = d->m_pInput;
        // Tells FFmpeg that the I/O context belongs to the caller, so closing the format does not
        // close it.
        d->m_pFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (avformat_open_input(&d->m_pFormat, nullptr, nullptr, nullptr) < 0) {
            // On failure avformat_open_input has already freed the context, so the pointer must
            // not be closed again. m_pInput survives and is left to CloseVideo.
            d->m_pFormat = nullptr;
            ok = false;
        }
    }
    if (!ok || !OpenVideoDecoder(d)) {
        SDL_Log("movie %s: no decodable video stream", fileName);
        return false;
    }
    SMoviePssAudio audio;
    if (!MoviePssParseAudio(data, size, &audio))
        return true;  // silent
    d->m_iSoundRate = audio.m_iRate;
    d->m_iSoundChannels = audio.m_iChannels;
    d->m_iInterleave = audio.m_iInterleave;
    // Ownership of the samples moves from the local `audio` to the decoder, so MoviePssFree must
    // not be called on it.
    d->m_pSound = audio.m_pSamples;
    d->m_lSoundBytes = audio.m_lBytes;
    d->m_pAudio = OpenAudio(SDL_AUDIO_S16LE, d->m_iSoundRate, d->m_iSoundChannels);
    if (!d->m_pAudio) {
        SDL_Log("movie audio: %s", SDL_GetError());
        return true;
    }
    const uint32_t frameBytes = uint32_t(d->m_iSoundChannels) * 2;
    uint32_t queued = 0;
    while (queued < d->m_lSoundBytes) {
        uint32_t piece = SDL_min(kQueuePiece, d->m_lSoundBytes - queued);
        // Keeps each piece to whole frames. With six channels a frame is 12 bytes, so 65,536 is
        // cut to 65,532. A tail shorter than one frame becomes 0 and ends the loop.
        piece -= piece % frameBytes;
        if (piece == 0 ||
            !SDL_PutAudioStreamData(d->m_pAudio, reinterpret_cast<const uint8_t*>(d->m_pSound) + queued, int(piece)))
            break;
        queued += piece;
    }
    // When the variable names a file, the parsed track is also written there behind a 44-byte WAV
    // header, for listening to it apart from the movie.
    if (const char* dump = SDL_getenv("KELVANE_MOVIE_DUMP"); dump && dump[0]) {
        if (SDL_IOStream* io = SDL_IOFromFile(dump, "wb")) {
            const uint32_t rate = uint32_t(d->m_iSoundRate), ch = uint32_t(d->m_iSoundChannels);
            // Eleven 32-bit words, written as they lie in memory, which gives the right byte order
            // on a little-endian host. For 48,000 Hz stereo the byte rate is 192,000 and the frame
            // size 4.
            const uint32_t head[] = {0x46464952u, d->m_lSoundBytes + 36, 0x45564157u, 0x20746d66u, 16,
                                     1u | (ch << 16), rate, rate * ch * 2, (ch * 2) | (16u << 16), 0x61746164u,
                                     d->m_lSoundBytes};
            SDL_WriteIO(io, head, sizeof head);
            SDL_WriteIO(io, d->m_pSound, d->m_lSoundBytes);
            SDL_CloseIO(io);
            SDL_Log("movie audio: dumped %s", dump);
        }
    }
    SDL_Log("movie audio: queued %u of %u bytes", queued, d->m_lSoundBytes);
    SDL_Log("movie audio: %d Hz, %d channels, %u bytes", d->m_iSoundRate, d->m_iSoundChannels, d->m_lSoundBytes);
    return true;
}

// Has to be called again before the queued second has played, or the sound runs dry. It returns at
// once for a movie without a PC sound stream.
void FeedPcAudio(ZPssDecoder* d)
{
    if (!d->m_pAudio || !d->m_pSoundCodec || d->m_bSoundDone)
        return;
    const int channels = d->m_pSoundCodec->ch_layout.nb_channels;
    // One second in bytes of float samples: 48,000 Hz stereo gives 384,000.
    const int second = d->m_pSoundCodec->sample_rate * channels * 4;
    while (SDL_GetAudioStreamQueued(d->m_pAudio) < second) {
        // Asks for output before giving input, as one packet may hold several frames. EAGAIN means
        // that the decoder needs another packet.
        const int got = avcodec_receive_frame(d->m_pSoundCodec, d->m_pSoundFrame);
        if (got == AVERROR(EAGAIN)) {
            if (d->m_bSoundInputEnded) {
                d->m_bSoundDone = true;
                SDL_FlushAudioStream(d->m_pAudio);
                return;
            }
            if (av_read_frame(d->m_pSoundFormat, d->m_pSoundPacket) < 0) {
                // A null packet starts draining: the decoder hands out the frames it still holds
                // and then reports the end, which the `got < 0` branch turns into m_bSoundDone.
                avcodec_send_packet(d->m_pSoundCodec, nullptr);
                d->m_bSoundInputEnded = true;
            } else {
                // Packets of other streams, such as the pictures, are read and dropped here.
                if (d->m_pSoundPacket->stream_index == d->m_iSoundStream)
                    avcodec_send_packet(d->m_pSoundCodec, d->m_pSoundPacket);
                av_packet_unref(d->m_pSoundPacket);
            }
            continue;
        }
        if (got < 0) {
            d->m_bSoundDone = true;
            // Flushing lets SDL convert and play the last samples instead of holding them back for
            // more input.
            SDL_FlushAudioStream(d->m_pAudio);
            return;
        }
        size_t count = 0;
        // A frame with another channel count is dropped, as the SDL stream was opened with a fixed
        // layout and the samples would be shifted between channels.
        if (d->m_pSoundFrame->nb_samples > 0 && d->m_pSoundFrame->ch_layout.nb_channels == channels &&
            ConvertSound(d, d->m_pSoundFrame, &count))
            SDL_PutAudioStreamData(d->m_pAudio, d->m_pFloats, int(count * 4));
        av_frame_unref(d->m_pSoundFrame);
    }
}

// Runs the same receive-then-feed loop as FeedPcAudio, but stops by time. Every picture decoded on
// the way is converted and handed over, so after a stall several go out in one call and the last
// one stands.
bool MovieAdvance(ZPssDecoder* d, double c)
{
    // The half millisecond absorbs rounding in the clock: with the next picture due at 0.44, a
    // clock of 0.4396 already decodes it.
    while (!d->m_bPictureEnded && d->m_dNextPicture <= c + 0.0005) {
        const int got = avcodec_receive_frame(d->m_pCodec, d->m_pFrame);
        if (got == AVERROR(EAGAIN)) {
            if (d->m_bPictureInputEnded) {
                d->m_bPictureEnded = true;
                d->m_dEndTime = d->m_dNextPicture + d->m_dFrameDuration;
                break;
            }
            if (av_read_frame(d->m_pFormat, d->m_pPacket) < 0) {
                avcodec_send_packet(d->m_pCodec, nullptr);
                d->m_bPictureInputEnded = true;
            } else {
                if (d->m_pPacket->stream_index == d->m_iStream)
                    avcodec_send_packet(d->m_pCodec, d->m_pPacket);
                av_packet_unref(d->m_pPacket);
            }
            continue;
        }
        if (got < 0) {
            d->m_bPictureEnded = true;
            d->m_dEndTime = d->m_dNextPicture + d->m_dFrameDuration;
            break;
        }
        const AVFrame* f = d->m_pFrame;
        // The scaler and the RGBA buffer fit one size and pixel format, so both are rebuilt when
        // the stream changes either. The output keeps the size of the source; only the pixel
        // format is converted.
        if (!d->m_pScale || f->width != d->m_iScaleWidth || f->height != d->m_iScaleHeight ||
            f->format != d->m_iScaleFormat) {
            sws_freeContext(d->m_pScale);
            d->m_pScale = sws_getContext(f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                         AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            SDL_free(d->m_pRgba);
            d->m_pRgba = static_cast<uint8_t*>(SDL_malloc(size_t(f->width) * size_t(f->height) * 4));
            d->m_iScaleWidth = f->width;
            d->m_iScaleHeight = f->height;
            d->m_iScaleFormat = f->format;
        }
        if (d->m_pScale && d->m_pRgba) {
            uint8_t* planes[4] = {d->m_pRgba, nullptr, nullptr, nullptr};
            const int strides[4] = {f->width * 4, 0, 0, 0};
            sws_scale(d->m_pScale, f->data, f->linesize, 0, f->height, planes, strides);
            d->m_iWidth = f->width;
            d->m_iHeight = f->height;
        }
        // The best-effort stamp comes first, then the plain pts. With neither, the picture takes
        // the time at which it was expected, so the clock still advances by one duration.
        const int64_t stamp = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        const double at = stamp != AV_NOPTS_VALUE ? double(stamp) * av_q2d(d->m_pFormat->streams[d->m_iStream]->time_base)
                                                  : d->m_dNextPicture;
        // A picture stamped 0.40 at 25 a second makes the next due at 0.44. If it was the last,
        // the end time becomes 0.48.
        d->m_dNextPicture = at + d->m_dFrameDuration;
        av_frame_unref(d->m_pFrame);
        if (d->m_pRgba) {
            GuiTextDrawOnto(d->m_pRgba, d->m_iWidth, d->m_iHeight);  // subtitles and caption
            GpuMovieFrame(d->m_pRgba, d->m_iWidth, d->m_iHeight);
            ++d->m_lPictures;
            d->m_bShown = true;
        }
    }
    // Running out of pictures is not enough: the last one stays up until the clock reaches
    // m_dEndTime.
    return d->m_bPictureEnded && c >= d->m_dEndTime;
}

// The FFmpeg objects go first because MovieRead reads from m_pFileData, which must outlive them.
// The pointers are cleared, so a second call finds nothing left to free.
void CloseMovieStreams(ZPssDecoder* d)
{
    if (!d)
        return;
    CloseVideo(d);
    CloseSound(d);
    sws_freeContext(d->m_pScale);
    d->m_pScale = nullptr;
    SDL_free(d->m_pRgba);
    d->m_pRgba = nullptr;
    SDL_free(d->m_pFloats);
    d->m_pFloats = nullptr;
    SDL_free(d->m_pSound);
    d->m_pSound = nullptr;
    SDL_free(d->m_pFileData);
    d->m_pFileData = nullptr;
}
