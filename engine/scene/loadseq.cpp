/*
 * Turns an XML script into flat arrays by parsing the same text twice. The first pass counts key
 * frames and collects picture names, which gives the array sizes; the second writes times and
 * settings into the arrays. Both passes run through startElement, which tells them apart by
 * m_iPass, so the two must agree on which elements count. Values the script leaves out keep an
 * all-bits-set mark until Fill_Keys_Not_Entered replaces them after the second pass.
 */
#include "engine/scene/loadseq.h"

#include "engine/foundation/fataltrap.h"

#include <SDL3/SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

// Must match the 0xFF fill that Load_Script gives new arrays.
constexpr uint32_t kUnset = 0xFFFFFFFFu;
// The current key time while no key frame is current.
constexpr float kNoKeyFrame = -1.0f;
// A script makes at most this many settings records (key frames times pictures).
constexpr uint64_t kMaxRecords = 1u << 20;

bool IsUnset(float v)
{
    // As a float this pattern is a NaN, which compares unequal even to itself, so the bits are
    // compared instead.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits == kUnset;
}

float Number(const char* text)
{
    return static_cast<float>(SDL_strtod(text, nullptr));
}

// The field of a settings record: 0 x, 1 y, 2 opacity, 3 multiply.
float& Field(ZLoader_Sequence_Script_Reader::SSettings& s, int which)
{
    switch (which) {
    case 0: return s.m_fX;
    case 1: return s.m_fY;
    case 2: return s.m_fOpacity;
    default: return s.m_fMultiply;
    }
}

}  // namespace

// The info owns its four arrays; they are separate from the reader's own name buffers, so it can
// outlive the reader.
ZLoader_Sequence_Script_Reader::ZLoader_Sequence_Info::~ZLoader_Sequence_Info()
{
    delete[] m_pNames;
    delete[] m_pNameOffsets;
    delete[] m_pKeyTimes;
    delete[] m_pSettings;
}

ZLoader_Sequence_Script_Reader::~ZLoader_Sequence_Script_Reader()
{
    Clear();
}

void ZLoader_Sequence_Script_Reader::Clear()
{
    delete[] m_pNames;
    delete[] m_pNameOffsets;
    m_pNames = nullptr;
    m_pNameOffsets = nullptr;
    m_lNamesSize = m_lNamesCapacity = m_lOffsetsCapacity = 0;
    m_fLargestTime = 0.0f;
    m_fScreenWidth = 640.0f;
    m_fScreenHeight = 400.0f;
    m_fFullProgressTime = -1.0f;
    m_iPass = 0;
    m_nKeys = m_nPictures = 0;
    m_fCurrentKeyTime = -1.0f;
    m_iCurrentKey = -1;
    // The info belongs to the caller, so the reader just forgets it.
    m_pInfo = nullptr;
}

void ZLoader_Sequence_Script_Reader::Get_Cds(float& a, float& b, const char* text)
{
    const char* comma = text ? std::strchr(text, ',') : nullptr;
    if (!comma) {
        a = b = text ? Number(text) : 0.0f;
        return;
    }
    char first[64];
    size_t n = static_cast<size_t>(comma - text);
    // A first number of 64 characters or more is cut to 63. For "320,200" n is 3, giving 320 and
    // 200.
    if (n >= sizeof(first))
        n = sizeof(first) - 1;
    std::memcpy(first, text, n);
    first[n] = '\0';
    a = Number(first);
    b = Number(comma + 1);
}

int32_t ZLoader_Sequence_Script_Reader::FindPicture(const char* name) const
{
    for (uint32_t i = 0; i < m_nPictures; ++i)
        if (SDL_strcasecmp(m_pNames + m_pNameOffsets[i], name) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

// Names lie end to end with their zeros, and each is found by its offset, because growing the
// buffer moves it. Adding "sky" and then "logo" gives offsets 0 and 4 and a used size of 9. A name
// already present in any letter case is not added again, so the picture index is the order of
// first appearance.
void ZLoader_Sequence_Script_Reader::Add_Picture_Name(const char* name)
{
    if (!name || FindPicture(name) >= 0)
        return;
    uint32_t length = static_cast<uint32_t>(std::strlen(name)) + 1;
    if (m_lNamesSize + length > m_lNamesCapacity) {
        uint32_t capacity = m_lNamesCapacity ? m_lNamesCapacity : 1024;
        while (m_lNamesSize + length > capacity)
            capacity *= 2;
        char* names = new char[capacity];
        if (m_pNames)
            std::memcpy(names, m_pNames, m_lNamesSize);
        delete[] m_pNames;
        m_pNames = names;
        m_lNamesCapacity = capacity;
    }
    if (m_nPictures == m_lOffsetsCapacity) {
        uint32_t capacity = m_lOffsetsCapacity ? m_lOffsetsCapacity * 2 : 128;
        uint32_t* offsets = new uint32_t[capacity];
        if (m_pNameOffsets)
            std::memcpy(offsets, m_pNameOffsets, m_nPictures * sizeof(uint32_t));
        delete[] m_pNameOffsets;
        m_pNameOffsets = offsets;
        m_lOffsetsCapacity = capacity;
    }
    std::memcpy(m_pNames + m_lNamesSize, name, length);
    m_pNameOffsets[m_nPictures++] = m_lNamesSize;
    m_lNamesSize += length;
}

uint32_t ZLoader_Sequence_Script_Reader::Get_Picture_Nr(const char* name) const
{
    int32_t i = FindPicture(name ? name : "");
    // Names are collected in the first pass, so the second should find each one; an index of -1
    // must not reach At.
    if (i < 0)
        ZFatalTrap("loading sequence: picture %s was not collected", name ? name : "(null)");
    return static_cast<uint32_t>(i);
}

void ZLoader_Sequence_Script_Reader::startElement(const char* name, const char** attributes)
{
    if (SDL_strcmp(name, "Key_Frame") == 0) {
        const char* time = GetAttr(attributes, "Time");
        if (!time) {
            // A key frame without a time makes the settings after it be ignored in both passes,
            // which keeps the collected names and the lookups in step.
            m_fCurrentKeyTime = kNoKeyFrame;
            return;
        }
        float t = Number(time);
        m_fCurrentKeyTime = t;
        if (m_iPass == 1) {
            // A script that does not start at time 0 gets an extra key there. Times 5 and 10 count
            // as 2 + 1 = 3 keys, and the second pass stores 0, 5 and 10.
            m_nKeys += (t != 0.0f && m_nKeys == 0) ? 2 : 1;
            return;
        }
        if (t > m_fLargestTime)
            m_fLargestTime = t;
        if (t != 0.0f && m_iCurrentKey < 0)
            m_pInfo->m_pKeyTimes[++m_iCurrentKey] = 0.0f;
        // Keeps the write inside the array sized by the first pass.
        if (static_cast<uint32_t>(m_iCurrentKey + 1) < m_pInfo->m_nKeys)
            m_pInfo->m_pKeyTimes[++m_iCurrentKey] = t;
        return;
    }
    if (SDL_strcmp(name, "Picture_Settings") == 0) {
        // The end of an element changes nothing here, so a key frame stays current until the next
        // Key_Frame starts.
        if (m_fCurrentKeyTime == kNoKeyFrame)
            return;
        const char* picture = GetAttr(attributes, "Picture");
        if (m_iPass == 1) {
            Add_Picture_Name(picture ? picture : "");
            return;
        }
        if (m_iCurrentKey < 0)
            return;
        uint32_t index = Get_Picture_Nr(picture ? picture : "");
        // Settings given twice for one picture in one key frame share a record: the later ones
        // overwrite just the attributes they give.
        SSettings& s = m_pInfo->At(static_cast<uint32_t>(m_iCurrentKey), index);
        s.m_lPicture = index;
        if (const char* position = GetAttr(attributes, "Position"))
            Get_Cds(s.m_fX, s.m_fY, position);
        if (const char* opacity = GetAttr(attributes, "Opacity"))
            s.m_fOpacity = Number(opacity);
        if (const char* multiply = GetAttr(attributes, "Multiply"))
            s.m_fMultiply = Number(multiply);
        // Any other word leaves the mode as it was; if still unset, it is filled in later from the
        // key before.
        if (const char* mode = GetAttr(attributes, "Position_Interpolation")) {
            if (SDL_strcmp(mode, "Time") == 0)
                s.m_iMode = 0;
            else if (SDL_strcmp(mode, "Progress") == 0)
                s.m_iMode = 1;
        }
        return;
    }
    if (SDL_strcmp(name, "Screen") == 0 && m_iPass == 2) {
        if (const char* size = GetAttr(attributes, "Screen_Size"))
            Get_Cds(m_fScreenWidth, m_fScreenHeight, size);
        if (const char* full = GetAttr(attributes, "Full_Progress_Time"))
            m_fFullProgressTime = Number(full);
    }
}

void ZLoader_Sequence_Script_Reader::Fill_Keys_Not_Entered()
{
    ZLoader_Sequence_Info* info = m_pInfo;
    if (!info || info->m_nKeys == 0 || info->m_nPictures == 0)
        return;
    // Without a time of its own, progress is full at the largest key time.
    if (m_fFullProgressTime < 0.0f)
        m_fFullProgressTime = m_fLargestTime;
    const float* t = info->m_pKeyTimes;
    for (uint32_t p = 0; p < info->m_nPictures; ++p) {
        // The first key gets defaults for whatever is missing, so each later key has a known value
        // before it to start from.
        SSettings& first = info->At(0, p);
        first.m_lPicture = p;
        if (IsUnset(first.m_fX)) first.m_fX = 0.0f;
        if (IsUnset(first.m_fY)) first.m_fY = 0.0f;
        if (IsUnset(first.m_fOpacity)) first.m_fOpacity = 1.0f;
        if (IsUnset(first.m_fMultiply)) first.m_fMultiply = 1.0f;
        if (static_cast<uint32_t>(first.m_iMode) == kUnset) first.m_iMode = 0;
        for (uint32_t k = 1; k < info->m_nKeys; ++k) {
            SSettings& s = info->At(k, p);
            s.m_lPicture = p;
            // The mode is carried forward from the key before, not interpolated.
            if (static_cast<uint32_t>(s.m_iMode) == kUnset)
                s.m_iMode = info->At(k - 1, p).m_iMode;
        }
        for (int which = 0; which < 4; ++which) {
            // Keys go in rising order, so the value at k - 1 is already filled when k needs it.
            // With times 0, 5 and 10 and x given as 0 and 100 at the ends, the middle becomes 0 +
            // 100 * 5 / 10 = 50.
            for (uint32_t k = 1; k < info->m_nKeys; ++k) {
                float& v = Field(info->At(k, p), which);
                if (!IsUnset(v))
                    continue;
                float before = Field(info->At(k - 1, p), which);
                uint32_t m = k + 1;
                while (m < info->m_nKeys && IsUnset(Field(info->At(m, p), which)))
                    ++m;
                // With no later value the last one holds; equal times are treated the same way,
                // since the division below would be by zero.
                if (m >= info->m_nKeys || t[m] == t[k - 1]) {
                    v = before;
                    continue;
                }
                float after = Field(info->At(m, p), which);
                v = before + (after - before) * (t[k] - t[k - 1]) / (t[m] - t[k - 1]);
            }
        }
    }
}

bool ZLoader_Sequence_Script_Reader::Load_Script(ZLoader_Sequence_Info* info, const char* text, unsigned length)
{
    Clear();
    if (!info || !text)
        return false;
    m_pInfo = info;
    // The parser is given a private, zero-terminated copy, so the caller's text needs no
    // terminator and stays unchanged.
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    m_iPass = 1;
    bool ok = XML_Parse(copy, static_cast<int>(length), 0);

    // An info that was filled before is emptied first, so it can be loaded again, and a refusal
    // below leaves it with no keys or pictures.
    delete[] info->m_pNames;
    delete[] info->m_pNameOffsets;
    delete[] info->m_pKeyTimes;
    delete[] info->m_pSettings;
    info->m_pNames = nullptr;
    info->m_pNameOffsets = nullptr;
    info->m_pKeyTimes = nullptr;
    info->m_pSettings = nullptr;
    info->m_nKeys = info->m_nPictures = 0;
    // Multiplied in 64 bits, as the product of two 32-bit counts could wrap and pass the limit.
    if (static_cast<uint64_t>(m_nKeys) * m_nPictures > kMaxRecords) {
        SDL_Log("loading sequence: %u key frames of %u pictures are too many", m_nKeys, m_nPictures);
        delete[] copy;
        return false;
    }
    info->m_nKeys = m_nKeys;
    info->m_nPictures = m_nPictures;
    info->m_pKeyTimes = new float[m_nKeys ? m_nKeys : 1];
    std::memset(info->m_pKeyTimes, 0xFF, sizeof(float) * (m_nKeys ? m_nKeys : 1));
    size_t records = static_cast<size_t>(m_nKeys) * m_nPictures;
    // At least one element is allocated, so the pointers are not null even for an empty script.
    info->m_pSettings = new SSettings[records ? records : 1];
    std::memset(info->m_pSettings, 0xFF, sizeof(SSettings) * (records ? records : 1));
    info->m_pNames = new char[m_lNamesSize ? m_lNamesSize : 1];
    if (m_lNamesSize)
        std::memcpy(info->m_pNames, m_pNames, m_lNamesSize);
    info->m_pNameOffsets = new uint32_t[m_nPictures ? m_nPictures : 1];
    if (m_nPictures)
        std::memcpy(info->m_pNameOffsets, m_pNameOffsets, sizeof(uint32_t) * m_nPictures);

    // The second pass starts from a fresh copy, so it reads the same text even if the first parse
    // wrote into the buffer.
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    m_iPass = 2;
    m_fCurrentKeyTime = -1.0f;
    m_iCurrentKey = -1;
    // The parse stands before `ok` so that it runs even when the first one failed; what could be
    // read is still stored and filled in.
    ok = XML_Parse(copy, static_cast<int>(length), 0) && ok;
    Fill_Keys_Not_Entered();
    delete[] copy;
    return ok;
}
