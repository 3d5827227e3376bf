// The movie decoder: a movie file (replacement, PC or console) opened with FFmpeg, pictures
// converted to RGBA and handed to the renderer by the movie clock, and the movie's sound on an
// SDL audio stream of its own (queued whole for console movies, topped up for PC movies).
#pragma once

#include <cstddef>
#include <cstdint>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SDL_AudioStream;
struct SwsContext;

struct ZPssDecoder {
    uint8_t* m_pFileData;
    size_t m_lFileSize;
    size_t m_lReadPos;
    int32_t m_iSoundRate;
    int32_t m_iSoundChannels;
    int32_t m_iInterleave;
    int16_t* m_pSound;
    uint32_t m_lSoundBytes;
    SDL_AudioStream* m_pAudio;
    uint64_t m_lClockStart;
    bool m_bClockStarted;
    bool m_bMixerHeld;
    bool m_bPictureEnded;
    bool m_bPictureInputEnded;
    bool m_bShown;
    double m_dFrameDuration;
    double m_dNextPicture;
    double m_dEndTime;
    AVFormatContext* m_pFormat;
    AVCodecContext* m_pCodec;
    AVIOContext* m_pInput;
    int m_iStream;
    AVPacket* m_pPacket;
    AVFrame* m_pFrame;
    SwsContext* m_pScale;
    uint8_t* m_pRgba;
    int m_iWidth;
    int m_iHeight;
    int m_iScaleWidth;
    int m_iScaleHeight;
    int m_iScaleFormat;
    bool m_bPcMovie;
    AVFormatContext* m_pSoundFormat;
    AVCodecContext* m_pSoundCodec;
    int m_iSoundStream;
    AVPacket* m_pSoundPacket;
    AVFrame* m_pSoundFrame;
    float* m_pFloats;
    size_t m_lFloatCapacity;
    bool m_bSoundInputEnded;
    bool m_bSoundDone;
    uint32_t m_lPictures;  // pictures handed to the renderer
};

// The movie file for an engine movie name: "%.*sMovies/PAL/%s.pss" when the name holds "movies"
// (any case), else "%s.pss"; backslashes become slashes. False when it does not fit.
bool MovieFileName(const char* name, char* out, size_t size);
// True for intro movies ("Intro_bi.", "Trailer." or "gfxlogo." at the start of the base name).
bool MovieIsIntro(const char* fileName);
// The base name of a movie for source lookups: after the last '/' or '\', cut at the last '.';
// false when it is empty or holds '*' or '?'.
bool MovieSourceName(const char* fileName, char* out, size_t size);
// The first replacement or PC movie found ("Movies/4K" in the user directory when `replacement`,
// else the installation's "Movies" and "Movies/M00_M02P"); false for none.
bool MovieFindSource(const char* fileName, bool replacement, char* out, size_t size);
// "Audio_Volume_Movie" / 100, 1.0 without the option.
float MovieVolume();

// Opens a file found on the host (replacement or PC movie): picture decoder and sound.
bool MovieOpenFile(ZPssDecoder* decoder, const char* path);
// Takes a console movie read whole (the decoder owns `data`, SDL-allocated): picture and the
// sound track. False (and logged) when no video stream decodes.
bool MovieOpenMemory(ZPssDecoder* decoder, const char* fileName, uint8_t* data, size_t size);
// Decodes the pictures due at clock `seconds` (late ones are passed over), handing the last one
// to the renderer; true once the picture has ended and its end time is reached.
bool MovieAdvance(ZPssDecoder* decoder, double seconds);
// Tops up a PC movie's sound to one second of samples.
void FeedPcAudio(ZPssDecoder* decoder);
// Closes every FFmpeg and SDL object, then frees the sound track and the file data.
void CloseMovieStreams(ZPssDecoder* decoder);
