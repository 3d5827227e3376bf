// A scene database that reads a kit scene's files from memory instead of through the file
// object, for loading scenes in process (tests and benchmarks). The files come from the scene
// kit's "sample" scene (KitScene with the extra boxes asked for), written by Debian's python3.
#pragma once

#include "engine/foundation/memorystream.h"
#include "engine/scene/enginedatabase.h"

#include <SDL3/SDL_filesystem.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace kvntest {

struct SMemorySceneFiles {
    std::string gms, buf, prp, prm, tex;

    // Writes the sample with `extra` boxes into a scratch folder and reads it; false on failure.
    bool MakeSample(int extra)
    {
        const char* base = SDL_GetBasePath();
        const char* source = std::getenv("KVN_SOURCE_DIR");
        std::string root = source ? std::string(source) : std::string(base ? base : "./") + "../..";
        char dir[] = "/tmp/kvn-scene-XXXXXX";
        if (!mkdtemp(dir))
            return false;
        std::string command = "/usr/bin/python3 '" + root + "/tests/fixtures/scenekit/scenekit.py' sample '" + dir +
                              "' " + std::to_string(extra) + " >/dev/null";
        bool ok = std::system(command.c_str()) == 0;
        std::string prefix = std::string(dir) + "/SCENES/KITSCENE/KitScene.";
        ok = ok && Read(prefix + "gms", gms) && Read(prefix + "buf", buf) && Read(prefix + "prp", prp) &&
             Read(prefix + "prm", prm) && Read(prefix + "tex", tex);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        return ok;
    }

    static bool Read(const std::string& path, std::string& out)
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return false;
        char chunk[65536];
        size_t n;
        out.clear();
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            out.append(chunk, n);
        std::fclose(f);
        return true;
    }
};

class CMemorySceneDatabase : public ZEngineDataBase {
public:
    explicit CMemorySceneDatabase(const SMemorySceneFiles& files) : ZEngineDataBase("KitScene"), m_Files(files) {}

    int32_t GetPrimsSize() override { return Size(m_Files.prm); }
    int32_t GetPrimsData(void* buffer, int32_t size) override { return Copy(m_Files.prm, buffer, size); }
    int32_t GetGeomsSize() override { return Size(m_Files.gms); }
    int32_t GetGeomsData(void* buffer, int32_t size) override { return Copy(m_Files.gms, buffer, size); }
    int32_t GetStaticSize() override { return Size(m_Files.buf); }
    int32_t GetStaticData(void* buffer, int32_t size) override { return Copy(m_Files.buf, buffer, size); }
    int32_t GetTextureSize() override { return Size(m_Files.tex); }
    int32_t GetTextureData(void* buffer, int32_t size) override { return Copy(m_Files.tex, buffer, size); }
    IInputStream* CreatePropertyInputStream() override
    {
        return new ZMemoryInputStream(m_Files.prp.data(), static_cast<unsigned>(m_Files.prp.size()));
    }

private:
    static int32_t Size(const std::string& file) { return static_cast<int32_t>(file.size()); }
    static int32_t Copy(const std::string& file, void* buffer, int32_t size)
    {
        const int32_t n = size < Size(file) ? size : Size(file);
        std::memcpy(buffer, file.data(), static_cast<size_t>(n));
        return n;
    }

    const SMemorySceneFiles& m_Files;
};

}  // namespace kvntest
