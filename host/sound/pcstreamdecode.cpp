// Readers of sound-stream container entries: 16-bit PCM and IMA ADPCM read in 64-KiB pieces
// past their lip blocks, Ogg Vorbis decoded by FFmpeg through a custom input over the entry.
#include "host/pcdata/pcsoundwaves.h"
#include "host/hostalloc.h"
#include "host/sound/pcstreamindex.h"
#include "host/sound/pcstreams.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include "host/sound/ffmpegload.h"

#include <cmath>

// Delivers a container entry as 16-bit frames in whatever portions the caller asks for.
// PcStreamOpen sets up either a read buffer or an FFmpeg decoder, and PcStreamRead alternates
// between copying from the decoded buffer and refilling it through DecodeChunked or DecodeVorbis.
// All state lives in the reader, which keeps a pointer to the entry, so the entry must outlive it.
// The end comes when the entry's frame count is delivered or its data gives out, whichever is
// first. PcStreamClose releases a reader in any state, including one half opened.
struct SPcStreamReader {
    const SPcStreamEntry* m_pEntry = nullptr;
    uint32_t m_lDelivered = 0;
    bool m_bEnded = false;
    // codecs 2 and 3
    uint8_t* m_pBuffer = nullptr;
    uint32_t m_lFill = 0;
    uint32_t m_lPos = 0;
    uint64_t m_lBytesRead = 0;
    uint64_t m_lRemaining = 0;
    uint64_t m_lChunk = 0;
    // decoded frames not yet delivered
    short m_aDecoded[8192 * 2] = {};
    uint32_t m_lDecodedPos = 0;
    uint32_t m_lDecodedCount = 0;
    // codec 4
    AVFormatContext* m_pFormat = nullptr;
    AVIOContext* m_pInput = nullptr;
    AVCodecContext* m_pCodec = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVFrame* m_pFrame = nullptr;
    int m_iStream = -1;
    bool m_bInputEnded = false;
    uint64_t m_lPosition = 0;
};

namespace {

constexpr uint32_t kReadBuffer = 65536;
constexpr uint32_t kVorbisInput = 32768;
constexpr uint32_t kDecodedFrames = 8192;
constexpr uint32_t kImaBlock = 1024;

// Feeds FFmpeg from the entry's bytes alone: positions are relative to the entry, and its size
// acts as the end of the file. A short read is allowed and moves the position by what was really
// read.
int VorbisRead(void* opaque, uint8_t* buffer, int size)
{
    auto* r = static_cast<SPcStreamReader*>(opaque);
    const uint64_t total = r->m_pEntry->m_lDataSize;
    if (size <= 0 || r->m_lPosition >= total)
        return AVERROR_EOF;
    const uint32_t want = uint32_t(SDL_min(uint64_t(size), total - r->m_lPosition));
    const uint64_t got = PcStreamsReadData(r->m_pEntry->m_lDataOffset + r->m_lPosition, buffer, want);
    if (got == 0)
        return AVERROR_EOF;
    r->m_lPosition += got;
    return int(got);
}

int64_t VorbisSeek(void* opaque, int64_t offset, int whence)
{
    auto* r = static_cast<SPcStreamReader*>(opaque);
    const int64_t size = int64_t(SDL_min(r->m_pEntry->m_lDataSize, uint64_t(INT64_MAX)));
    // FFmpeg may add the force flag to any origin; without the mask none of the comparisons below
    // would match.
    whence &= ~AVSEEK_FORCE;
    // This is a question about the size, so the position must stay where it is.
    if (whence == AVSEEK_SIZE)
        return size;
    int64_t base;
    if (whence == SEEK_SET)
        base = 0;
    else if (whence == SEEK_CUR)
        base = int64_t(r->m_lPosition);
    else if (whence == SEEK_END)
        base = size;
    else
        return -1;
    // The target must lie from 0 to size inclusive. Testing a positive offset against size - base
    // avoids a sum that could overflow; with size 100 and base 90, an offset of 10 passes and 11
    // fails.
    if ((offset < 0 && -offset > base) || (offset > 0 && offset > size - base))
        return -1;
    r->m_lPosition = uint64_t(base + offset);
    return int64_t(r->m_lPosition);
}

// Works on a reader at any stage of opening, and on PCM and ADPCM readers, where these pointers
// are all null. The format goes before the input it reads from.
void CloseVorbis(SPcStreamReader* r)
{
    av_frame_free(&r->m_pFrame);
    av_packet_free(&r->m_pPacket);
    avcodec_free_context(&r->m_pCodec);
    if (r->m_pFormat)
        avformat_close_input(&r->m_pFormat);  // does not free a custom input
    if (r->m_pInput) {
        // FFmpeg may have replaced the buffer given to avio_alloc_context, so the current one is
        // taken from the context. Freeing the context does not free it.
        av_freep(&r->m_pInput->buffer);
        avio_context_free(&r->m_pInput);
    }
}

// On failure it leaves what was already created in the reader, and PcStreamOpen releases that
// through PcStreamClose.
bool OpenVorbis(SPcStreamReader* r)
{
    r->m_pFormat = avformat_alloc_context();
    auto* buffer = static_cast<uint8_t*>(av_malloc(kVorbisInput));
    // Until the input context exists nothing else owns the buffer, so both early failures must
    // free it here.
    if (!r->m_pFormat || !buffer) {
        av_free(buffer);
        return false;
    }
    r->m_pInput = avio_alloc_context(buffer, kVorbisInput, 0, r, VorbisRead, nullptr, VorbisSeek);
    if (!r->m_pInput) {
        av_free(buffer);
        return false;
    }
    r->m_pFormat->pb = r->m_pInput;
    r->m_pFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&r->m_pFormat, nullptr, av_find_input_format("ogg"), nullptr) < 0) {
        r->m_pFormat = nullptr;  // freed by the failed open
        return false;
    }
    if (avformat_find_stream_info(r->m_pFormat, nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    r->m_iStream = av_find_best_stream(r->m_pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (r->m_iStream < 0 || !codec)
        return false;
    r->m_pCodec = avcodec_alloc_context3(codec);
    return r->m_pCodec &&
           avcodec_parameters_to_context(r->m_pCodec, r->m_pFormat->streams[r->m_iStream]->codecpar) >= 0 &&
           avcodec_open2(r->m_pCodec, codec, nullptr) >= 0 && (r->m_pPacket = av_packet_alloc()) &&
           (r->m_pFrame = av_frame_alloc());
}

short FloatToShort(float x)
{
    if (x >= 1.0f)
        return 32767;
    if (x <= -1.0f)
        return -32768;
    // Scales by 32,767 and cuts towards zero: 0.5 gives 16,383 and -0.5 gives -16,383. The value
    // -32,768 comes only from the limit above.
    return short(std::trunc(x * 32767.0f));
}

// Converts the decoded frame into the decoded buffer, in the entry's channel count.
void TakeVorbisFrame(SPcStreamReader* r)
{
    const AVFrame* f = r->m_pFrame;
    const int sourceChannels = f->ch_layout.nb_channels;
    const uint32_t channels = r->m_pEntry->m_lChannels;
    // The cap matches the decoded buffer; samples of a longer frame beyond it are dropped. A frame
    // without channels counts as empty, which keeps the source index below from becoming -1.
    const uint32_t samples = sourceChannels > 0 ? uint32_t(SDL_min(f->nb_samples, int(kDecodedFrames))) : 0;
    const auto format = AVSampleFormat(f->format);
    for (uint32_t c = 0; c < channels; ++c) {
        // Entry channels the source lacks repeat its last one, so a mono source fills both sides
        // of a stereo entry. Surplus source channels are ignored.
        const int source = SDL_min(int(c), sourceChannels - 1);
        for (uint32_t i = 0; i < samples; ++i) {
            short v = 0;
            switch (format) {
            case AV_SAMPLE_FMT_S16:
                v = reinterpret_cast<const int16_t*>(f->data[0])[size_t(i) * sourceChannels + source];
                break;
            case AV_SAMPLE_FMT_S16P:
                v = reinterpret_cast<const int16_t*>(f->extended_data[source])[i];
                break;
            case AV_SAMPLE_FMT_FLT:
                v = FloatToShort(reinterpret_cast<const float*>(f->data[0])[size_t(i) * sourceChannels + source]);
                break;
            case AV_SAMPLE_FMT_FLTP:
                v = FloatToShort(reinterpret_cast<const float*>(f->extended_data[source])[i]);
                break;
            // Any other sample format leaves v at 0, so the frame becomes silence of the same
            // length.
            default:
                break;
            }
            r->m_aDecoded[size_t(i) * channels + c] = v;
        }
    }
    r->m_lDecodedPos = 0;
    r->m_lDecodedCount = samples;
}

// Runs until one frame is decoded or the stream has ended. The decoder is asked for output first
// and gets a packet only when it wants input, since one packet need not yield exactly one frame.
void DecodeVorbis(SPcStreamReader* r)
{
    for (;;) {
        const int got = avcodec_receive_frame(r->m_pCodec, r->m_pFrame);
        if (got == 0) {
            TakeVorbisFrame(r);
            av_frame_unref(r->m_pFrame);
            return;
        }
        // Covers both the regular end of a flushed decoder and a decoding error; either one ends
        // the stream.
        if (got != AVERROR(EAGAIN)) {
            r->m_bEnded = true;
            return;
        }
        if (r->m_bInputEnded) {  // a flushed decoder never wants more input
            r->m_bEnded = true;
            return;
        }
        if (av_read_frame(r->m_pFormat, r->m_pPacket) < 0) {
            r->m_bInputEnded = true;
            // The null packet flushes the decoder, so the frames it still holds come out in the
            // following rounds before the end is reported.
            avcodec_send_packet(r->m_pCodec, nullptr);
            continue;
        }
        if (r->m_pPacket->stream_index == r->m_iStream)
            avcodec_send_packet(r->m_pCodec, r->m_pPacket);
        av_packet_unref(r->m_pPacket);
    }
}

// The chunk number is a lip block of the entry.
bool IsLipChunk(const SPcStreamEntry& e, uint64_t chunk)
{
    // With a spacing of 3, chunks 0, 4 and 8 are lip blocks and 1 to 3 are audio. The sum is made
    // in 64 bits because a spacing of 0xFFFFFFFF would wrap to 0 and divide by zero.
    return e.m_bLip && (chunk == 0 || (e.m_lLipSpacing > 0 && chunk % (uint64_t(e.m_lLipSpacing) + 1) == 0));
}

// Handles one 4,096-byte chunk per call. A lip block leaves the decoded buffer empty, and
// PcStreamRead simply calls again.
void DecodeChunked(SPcStreamReader* r)
{
    const SPcStreamEntry& e = *r->m_pEntry;
    if (r->m_lRemaining == 0) {
        r->m_bEnded = true;
        return;
    }
    if (r->m_lPos >= r->m_lFill) {
        r->m_lPos = 0;
        r->m_lFill = 0;
        if (e.m_lDataOffset > UINT64_MAX - r->m_lBytesRead) {
            r->m_bEnded = true;
            return;
        }
        // A full read is 16 chunks, so chunk borders stay in step with the refills. It may reach
        // past the entry; m_lRemaining, not the read size, decides what is used.
        const uint64_t got = PcStreamsReadData(e.m_lDataOffset + r->m_lBytesRead, r->m_pBuffer, kReadBuffer);
        if (got == 0) {
            r->m_bEnded = true;
            return;
        }
        r->m_lFill = uint32_t(got);
        r->m_lBytesRead += got;
    }
    const uint32_t chunk = SDL_min(kPcStreamChunk, r->m_lFill - r->m_lPos);
    const uint8_t* data = r->m_pBuffer + r->m_lPos;
    r->m_lPos += chunk;
    // Lip blocks count as chunks but not as audio: the number advances for both, while
    // m_lRemaining is reduced only for audio.
    if (IsLipChunk(e, r->m_lChunk++))
        return;
    const uint32_t used = uint32_t(SDL_min(uint64_t(chunk), r->m_lRemaining));
    r->m_lRemaining -= used;
    r->m_lDecodedPos = 0;
    r->m_lDecodedCount = 0;
    if (e.m_lCodec == 3) {
        // A chunk holds up to four blocks, decoded one behind the other as a single channel. 1,024
        // bytes hold at most 2,048 four-bit codes, so four blocks fit in the buffer.
        for (uint32_t at = 0; at < used; at += kImaBlock) {
            const uint32_t bytes = SDL_min(kImaBlock, used - at);
            r->m_lDecodedCount += PcSoundDecodeImaBlock(data + at, bytes, 1, r->m_aDecoded + r->m_lDecodedCount);
        }
    } else {
        // A full chunk gives 2,048 mono or 1,024 stereo frames; bytes that do not fill a frame are
        // left out. Samples are put together low byte first, whatever the byte order of the host.
        const uint32_t frames = used / (2 * e.m_lChannels);
        for (uint32_t i = 0; i < frames * e.m_lChannels; ++i)
            r->m_aDecoded[i] = short(data[2 * i] | (data[2 * i + 1] << 8));
        r->m_lDecodedCount = frames;
    }
}

}  // namespace

SPcStreamReader* PcStreamOpen(const SPcStreamEntry* entry)
{
    if (!entry || !PcStreamsActive() || !PcStreamEntryPlayable(*entry))
        return nullptr;
    SPcStreamReader* r = HostNew<SPcStreamReader>();
    if (!r)
        return nullptr;
    // Only the pointer is kept; the reader neither copies nor frees the entry.
    r->m_pEntry = entry;
    r->m_lRemaining = entry->m_lDataSize;
    if (entry->m_lCodec == 4) {
        if (!OpenVorbis(r)) {
            SDL_Log("pc audio: cannot open the Vorbis stream of %s", entry->m_szName);
            PcStreamClose(r);
            return nullptr;
        }
    } else if (!(r->m_pBuffer = static_cast<uint8_t*>(SDL_malloc(kReadBuffer)))) {
        PcStreamClose(r);
        return nullptr;
    }
    return r;
}

// `wanted` counts frames, so `out` needs room for wanted * channels samples. Frames left over stay
// in the reader: with mono PCM chunks of 2,048 frames, a request for 3,000 takes 2,048 and 952,
// and the next call begins with the remaining 1,096.
uint32_t PcStreamRead(SPcStreamReader* r, short* out, uint32_t wanted, bool* ended)
{
    uint32_t delivered = 0;
    while (r && out && delivered < wanted && !r->m_bEnded) {
        const uint32_t channels = r->m_pEntry->m_lChannels;
        if (r->m_lDecodedPos < r->m_lDecodedCount) {
            uint32_t n = SDL_min(r->m_lDecodedCount - r->m_lDecodedPos, wanted - delivered);
            // The entry's frame count cuts off whatever the decoder produces beyond it, such as
            // padding in the last block.
            n = SDL_min(n, r->m_pEntry->m_lFrames - r->m_lDelivered);
            SDL_memcpy(out + size_t(delivered) * channels, r->m_aDecoded + size_t(r->m_lDecodedPos) * channels,
                       size_t(n) * channels * 2);
            r->m_lDecodedPos += n;
            r->m_lDelivered += n;
            delivered += n;
            if (r->m_lDelivered >= r->m_pEntry->m_lFrames)
                r->m_bEnded = true;
            continue;
        }
        if (r->m_pEntry->m_lCodec == 4)
            DecodeVorbis(r);
        else
            DecodeChunked(r);
    }
    // The end can be reported together with the last frames, so the caller must use the returned
    // count before it stops. A null reader counts as ended.
    if (ended)
        *ended = !r || r->m_bEnded;
    return delivered;
}

void PcStreamClose(SPcStreamReader* r)
{
    if (!r)
        return;
    CloseVorbis(r);
    SDL_free(r->m_pBuffer);
    HostDelete(r);
}
