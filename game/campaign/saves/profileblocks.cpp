// The engine image blocks in a profile: zlib streams written as base64 text.
#include "game/campaign/saves/profilefile.h"

#include "game/campaign/saves/profilevalues.h"

#include <SDL3/SDL_stdinc.h>
#include <zlib.h>

#include <cmath>

namespace {

// None of the libraries the program links offers base64, so the few lines live here.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 'A' gives 0, 'a' 26 and '0' 52. A character outside the alphabet gives 63 just as '/' does, so
// the text must have passed InAlphabet first.
int ValueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : 63;
}

// Standard base64 with '=' padding and no line breaks; `out` holds 4 * ((n + 2) / 3) + 1 bytes.
void Base64Encode(const uint8_t* in, size_t n, char* out)
{
    size_t o = 0;
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        // The bytes 77, 97, 110 ("Man") split into the indices 19, 22, 5, 46, which is "TWFu". v
        // stays below 2^24, so v >> 18 needs no mask.
        const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        out[o++] = kAlphabet[v >> 18];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = kAlphabet[(v >> 6) & 63];
        out[o++] = kAlphabet[v & 63];
    }
    if (n - i == 1) {
        // The single byte 77 gives the indices 19 and 16, so "TQ==".
        const uint32_t v = uint32_t(in[i]) << 16;
        out[o++] = kAlphabet[v >> 18];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = '=';
        out[o++] = '=';
    } else if (n - i == 2) {
        const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8;
        out[o++] = kAlphabet[v >> 18];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = kAlphabet[(v >> 6) & 63];
        out[o++] = '=';
    }
    out[o] = '\0';
}

// Alphabet characters only (padding removed), n % 4 != 1; `out` holds the decoded length.
void Base64Decode(const char* in, size_t n, uint8_t* out)
{
    uint32_t bits = 0;
    int count = 0;
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        // Old bits shift out at the top, which is harmless because fewer than 8 low bits are still
        // unread at this point. Bits left at the end that fill no byte are dropped.
        bits = bits << 6 | uint32_t(ValueOf(in[i]));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out[o++] = uint8_t(bits >> count);
        }
    }
}

bool InAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool Skipped(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '=';
}

}  // namespace

// The text returned comes from SDL_malloc and is the caller's to release with SDL_free; null means
// failure. Null bytes are accepted only with length 0.
char* CompressToBase64(const void* bytes, size_t length)
{
    if ((!bytes && length) || length > 0x7FFFFFFFu)
        return nullptr;
    uLongf packed = compressBound(uLong(length));
    // compressBound covers the worst case; compress2 then replaces packed with the length really
    // used.
    auto* buffer = static_cast<Bytef*>(SDL_malloc(packed ? packed : 1));
    if (!buffer)
        return nullptr;
    if (compress2(buffer, &packed, static_cast<const Bytef*>(bytes), uLong(length), Z_DEFAULT_COMPRESSION) != Z_OK ||
        packed > 0x3FFFFFFFu) {
        SDL_free(buffer);
        return nullptr;
    }
    // Four characters for each started group of three bytes, plus the zero byte: 5 packed bytes
    // need 4 * 2 + 1 = 9.
    char* text = static_cast<char*>(SDL_malloc(4 * ((size_t(packed) + 2) / 3) + 1));
    if (!text) {
        SDL_free(buffer);
        return nullptr;
    }
    Base64Encode(buffer, size_t(packed), text);
    SDL_free(buffer);
    return text;
}

// Filters the text, decodes it and inflates it. On success the caller owns a block of exactly size
// bytes, released with SDL_free; on failure the output pointer is null.
bool DecodeProfileBlock(const char* text, uint32_t size, unsigned char** out)
{
    *out = nullptr;
    if (!text || size == 0 || size > kProfileBlockTextMax)
        return false;
    // Looking one character past the limit tells a text of exactly the greatest length from a
    // longer one without reading to its end.
    const size_t length = SDL_strnlen(text, kProfileBlockTextMax + 1);
    if (length > kProfileBlockTextMax)
        return false;
    // The alphabet's characters alone, padding and white space left out.
    char* clean = static_cast<char*>(SDL_malloc(length + 1));
    if (!clean)
        return false;
    size_t n = 0;
    for (size_t i = 0; i < length; ++i) {
        if (Skipped(text[i]))
            continue;
        if (!InAlphabet(text[i])) {
            SDL_free(clean);
            return false;
        }
        clean[n++] = text[i];
    }
    clean[n] = '\0';
    // 10 characters give 2 * 3 + 1 = 7 bytes. A remainder of 1 holds only 6 bits, less than a
    // byte, so such a text is refused.
    const size_t decoded = n / 4 * 3 + (n % 4 == 3 ? 2 : n % 4 == 2 ? 1 : 0);
    if (n % 4 == 1 || decoded == 0 || decoded > kProfileBlockTextMax) {
        SDL_free(clean);
        return false;
    }
    auto* packed = static_cast<uint8_t*>(SDL_malloc(decoded));
    if (!packed) {
        SDL_free(clean);
        return false;
    }
    Base64Decode(clean, n, packed);
    SDL_free(clean);
    auto* block = static_cast<unsigned char*>(SDL_malloc(size));
    uLongf inflated = size;
    // uncompress fails when the data does not fit into size bytes, and the last comparison catches
    // a stream that ends short of them.
    if (!block || uncompress(block, &inflated, packed, uLong(decoded)) != Z_OK || inflated != size) {
        SDL_free(block);
        SDL_free(packed);
        return false;
    }
    SDL_free(packed);
    *out = block;
    return true;
}

uint32_t ProfileBlockSize(const SModJson* member)
{
    if (!member)
        return 0;
    if (member->m_uKind == MODJSON_NUMBER) {
        const double v = member->m_dNumber;
        // Tested before the cast, since converting NaN or an out-of-range double to uint32_t is
        // undefined. A fraction is cut, so 1.9 gives 1.
        if (!std::isfinite(v) || v < 1.0 || v > double(kProfileBlockMax))
            return 0;
        return uint32_t(v);
    }
    if (member->m_uKind != MODJSON_STRING)
        return 0;
    const uint32_t v = JsonReadU32(member);
    return v >= 1 && v <= kProfileBlockMax ? v : 0;
}

// Checks only that both texts are non-empty and both sizes in range. Nothing is decoded, so a slot
// that passes can still fail in DecodeProfileBlock.
bool ProfileSlotUsable(const SModJson* slot)
{
    if (!slot || slot->m_uKind != MODJSON_OBJECT)
        return false;
    const uint32_t control = JsonReadU32(ModJsonGet(slot, "control_size"));
    const uint32_t data = JsonReadU32(ModJsonGet(slot, "data_size"));
    return JsonReadText(ModJsonGet(slot, "control_zlib_b64"))[0] && JsonReadText(ModJsonGet(slot, "data_zlib_b64"))[0] &&
           control >= 1 && control <= kProfileBlockMax && data >= 1 && data <= kProfileBlockMax;
}
