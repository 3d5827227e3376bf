// Engine save images held in strings, for the tests, the fuzz target and the benchmark: a
// provider that opens them, the restore as the scene load does it, and CRC framing of content.
#pragma once

#include "engine/foundation/crcframe.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/enginesave.h"

#include <cstring>
#include <new>
#include <string>

namespace kvntest {

struct SImage {
    std::string control;
    std::string data;
};

// Opens the image's blocks under the names "control" and "data"; another name, or an empty
// data block, cannot be opened. The image must outlive the provider.
class SImageProvider : public ZLoadGameInfoBase {
public:
    explicit SImageProvider(const SImage& image) : m_rImage(image) {}
    IInputStream* CreateStream(const char* name) override
    {
        if (std::strcmp(name, "control") == 0)
            return new StringInput(m_rImage.control);
        if (std::strcmp(name, "data") == 0 && !m_rImage.data.empty())
            return new StringInput(m_rImage.data);
        return nullptr;
    }

private:
    const SImage& m_rImage;
};

// What the scene load does with a registered provider: the blocks are read early, applied
// after stage 2, and the provider ends. The provider lives in static storage (the load runs its
// destructor, nothing frees it). True when the image was applied whole.
inline bool RestoreImage(ZEngineDataBase& database, const SImage& image, const char* controlName = "control")
{
    alignas(SImageProvider) static unsigned char s_Storage[sizeof(SImageProvider)];
    auto* provider = ::new (s_Storage) SImageProvider(image);
    provider->SetFilenames(controlName, "data");
    const bool applied = database.ReadSavedGameBlocks() && database.ApplySavedGame();
    ZLoadGameInfoBase::DestroyInstance();
    const bool restoring = database.m_bRestoringGame;
    database.m_bRestoringGame = false;
    return applied && restoring;
}

// Content in CRC frames.
inline std::string FramedBlock(const std::string& content)
{
    StringOutput out;
    {
        ZCRCOutputStream frames(out);
        frames.Write(content.data(), content.size());
    }
    return out.data;
}

}  // namespace kvntest
