// FFmpeg's libraries, opened when a movie or a Vorbis stream first needs them: the program does
// not link them (with their own dependencies they are over a hundred shared libraries that would
// otherwise be loaded at every start). Files that decode include this header instead of
// FFmpeg's; the FFmpeg functions they call go through the table below. Until the libraries are
// opened, a call that frees or resets (every FFmpeg function returning nothing) does nothing, as
// nothing was allocated yet, and any other call opens them first; when they are missing it fails
// as FFmpeg reports an error (a negative code or null), which takes the callers' "cannot decode"
// paths.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

// The library each entry point comes from, and its name.
#define KVN_FFMPEG_ENTRIES(X)                                                                      \
    X(Util, av_malloc)                                                                             \
    X(Util, av_free)                                                                               \
    X(Util, av_freep)                                                                              \
    X(Util, av_frame_alloc)                                                                        \
    X(Util, av_frame_free)                                                                         \
    X(Util, av_frame_unref)                                                                        \
    X(Codec, av_packet_alloc)                                                                      \
    X(Codec, av_packet_free)                                                                       \
    X(Codec, av_packet_unref)                                                                      \
    X(Codec, avcodec_alloc_context3)                                                               \
    X(Codec, avcodec_free_context)                                                                 \
    X(Codec, avcodec_parameters_to_context)                                                        \
    X(Codec, avcodec_open2)                                                                        \
    X(Codec, avcodec_send_packet)                                                                  \
    X(Codec, avcodec_receive_frame)                                                                \
    X(Format, avformat_alloc_context)                                                              \
    X(Format, avformat_open_input)                                                                 \
    X(Format, avformat_find_stream_info)                                                           \
    X(Format, avformat_close_input)                                                                \
    X(Format, av_find_input_format)                                                                \
    X(Format, av_find_best_stream)                                                                 \
    X(Format, av_read_frame)                                                                       \
    X(Format, avio_alloc_context)                                                                  \
    X(Format, avio_context_free)                                                                   \
    X(Scale, sws_getContext)                                                                       \
    X(Scale, sws_scale)                                                                            \
    X(Scale, sws_freeContext)

struct SFfmpegApi {
#define KVN_FFMPEG_MEMBER(lib, name) decltype(&::name) m_##name;
    KVN_FFMPEG_ENTRIES(KVN_FFMPEG_MEMBER)
#undef KVN_FFMPEG_MEMBER
};

extern SFfmpegApi g_FfmpegApi;

// Opens the libraries and resolves every entry point, once (later calls answer the first one's
// result); false, with one log line on the first call, when a library or entry point is missing.
bool FfmpegLoad();

#define av_malloc g_FfmpegApi.m_av_malloc
#define av_free g_FfmpegApi.m_av_free
#define av_freep g_FfmpegApi.m_av_freep
#define av_frame_alloc g_FfmpegApi.m_av_frame_alloc
#define av_frame_free g_FfmpegApi.m_av_frame_free
#define av_frame_unref g_FfmpegApi.m_av_frame_unref
#define av_packet_alloc g_FfmpegApi.m_av_packet_alloc
#define av_packet_free g_FfmpegApi.m_av_packet_free
#define av_packet_unref g_FfmpegApi.m_av_packet_unref
#define avcodec_alloc_context3 g_FfmpegApi.m_avcodec_alloc_context3
#define avcodec_free_context g_FfmpegApi.m_avcodec_free_context
#define avcodec_parameters_to_context g_FfmpegApi.m_avcodec_parameters_to_context
#define avcodec_open2 g_FfmpegApi.m_avcodec_open2
#define avcodec_send_packet g_FfmpegApi.m_avcodec_send_packet
#define avcodec_receive_frame g_FfmpegApi.m_avcodec_receive_frame
#define avformat_alloc_context g_FfmpegApi.m_avformat_alloc_context
#define avformat_open_input g_FfmpegApi.m_avformat_open_input
#define avformat_find_stream_info g_FfmpegApi.m_avformat_find_stream_info
#define avformat_close_input g_FfmpegApi.m_avformat_close_input
#define av_find_input_format g_FfmpegApi.m_av_find_input_format
#define av_find_best_stream g_FfmpegApi.m_av_find_best_stream
#define av_read_frame g_FfmpegApi.m_av_read_frame
#define avio_alloc_context g_FfmpegApi.m_avio_alloc_context
#define avio_context_free g_FfmpegApi.m_avio_context_free
#define sws_getContext g_FfmpegApi.m_sws_getContext
#define sws_scale g_FfmpegApi.m_sws_scale
#define sws_freeContext g_FfmpegApi.m_sws_freeContext
