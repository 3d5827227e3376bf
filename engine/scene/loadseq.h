// The loading screen's sequence script: a small XML text of key frames and picture settings
// (position, opacity, colour multiplier, interpolation mode), parsed into a
// ZLoader_Sequence_Info whose values left out by a key frame are filled in by linear
// interpolation in time between the key frames that give them.
#pragma once

#include "engine/foundation/xmlreader.h"

#include <cstdint>

class ZLoader_Sequence_Script_Reader : public SimpleXML {
public:
    // One picture's state at one key frame. A value not yet given has all bits set.
    struct SSettings {
        uint64_t m_lUnused;   // left with all bits set
        uint32_t m_lPicture;
        float m_fX;
        float m_fY;
        float m_fOpacity;
        float m_fMultiply;
        int32_t m_iMode;      // 0 by time, 1 by progress
    };

    struct ZLoader_Sequence_Info {
        ZLoader_Sequence_Info() = default;
        ~ZLoader_Sequence_Info();
        ZLoader_Sequence_Info(const ZLoader_Sequence_Info&) = delete;
        ZLoader_Sequence_Info& operator=(const ZLoader_Sequence_Info&) = delete;

        // The record of key `key` and picture `picture`.
        SSettings& At(uint32_t key, uint32_t picture) { return m_pSettings[key * m_nPictures + picture]; }
        const char* PictureName(uint32_t picture) const { return m_pNames + m_pNameOffsets[picture]; }

        uint32_t m_nKeys = 0;
        uint32_t m_nPictures = 0;
        char* m_pNames = nullptr;
        uint32_t* m_pNameOffsets = nullptr;
        float* m_pKeyTimes = nullptr;
        SSettings* m_pSettings = nullptr;
    };

    ZLoader_Sequence_Script_Reader() = default;
    ~ZLoader_Sequence_Script_Reader() override;
    ZLoader_Sequence_Script_Reader(const ZLoader_Sequence_Script_Reader&) = delete;
    ZLoader_Sequence_Script_Reader& operator=(const ZLoader_Sequence_Script_Reader&) = delete;

    void Clear();
    // Parses the script text (length bytes) into `info`; false when the text is not well
    // formed (what was read before the fault stands).
    bool Load_Script(ZLoader_Sequence_Info* info, const char* text, unsigned length);

    void Add_Picture_Name(const char* name);
    // The index of a collected picture name (case-insensitive); fatal for any other.
    uint32_t Get_Picture_Nr(const char* name) const;
    // Splits "a,b" at the first comma; without one both numbers are the whole text.
    static void Get_Cds(float& a, float& b, const char* text);
    void Fill_Keys_Not_Entered();

    // The screen the positions refer to and the time at which progress is full, of the last
    // script loaded.
    float GetScreenWidth() const { return m_fScreenWidth; }
    float GetScreenHeight() const { return m_fScreenHeight; }
    float GetFullProgressTime() const { return m_fFullProgressTime; }

    void startElement(const char* name, const char** attributes) override;
    void endElement(const char*) override {}

private:
    // Index of a collected name, or -1.
    int32_t FindPicture(const char* name) const;

    float m_fLargestTime = 0.0f;
    float m_fScreenWidth = 640.0f;
    float m_fScreenHeight = 400.0f;
    float m_fFullProgressTime = -1.0f;
    int m_iPass = 0;
    uint32_t m_nKeys = 0;
    uint32_t m_nPictures = 0;
    char* m_pNames = nullptr;
    uint32_t m_lNamesSize = 0;
    uint32_t m_lNamesCapacity = 0;
    uint32_t* m_pNameOffsets = nullptr;
    uint32_t m_lOffsetsCapacity = 0;
    float m_fCurrentKeyTime = -1.0f;
    int32_t m_iCurrentKey = -1;
    ZLoader_Sequence_Info* m_pInfo = nullptr;
};
