// A scene database that reads a kit scene's files from memory instead of through the file
// object, for loading scenes in process (tests and benchmarks). The files come from the scene
// kit's "sample" scene (KitScene with the extra boxes asked for), written by Debian's python3.
#pragma once

#include "engine/foundation/memorystream.h"
#include "engine/scene/enginedatabase.h"

#include <SDL3/SDL_filesystem.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace kvntest {

struct SMemorySceneFiles {
    std::string gms, buf, prp, prm, tex;
    std::string rmc, rmi, oct;      // empty when the scene has none
    std::string extra;              // a further file the kit wrote beside the scene, if asked

    // Writes the sample with `extra` boxes into a scratch folder and reads it; false on failure.
    bool MakeSample(int extraBoxes)
    {
        return Make("scenekit.py' sample", std::to_string(extraBoxes), "KitScene", nullptr);
    }

    // Runs a kit script ("<script>' <command>") writing scene `scene` into a scratch folder
    // (then `arguments`), reads its files, the optional room and bound trees, and `extraName`
    // from the folder into `extra`; false on failure.
    bool Make(const std::string& scriptCommand, const std::string& arguments, const std::string& scene,
              const char* extraName)
    {
        const char* base = SDL_GetBasePath();
        const char* source = std::getenv("KVN_SOURCE_DIR");
        std::string root = source ? std::string(source) : std::string(base ? base : "./") + "../..";
        char dir[] = "/tmp/kvn-scene-XXXXXX";
        if (!mkdtemp(dir))
            return false;
        std::string command = "/usr/bin/python3 '" + root + "/tests/fixtures/scenekit/" + scriptCommand + " '" + dir +
                              "' " + arguments + " >/dev/null";
        bool ok = std::system(command.c_str()) == 0;
        std::string folder = scene;
        for (char& c : folder)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string prefix = std::string(dir) + "/SCENES/" + folder + "/" + scene + ".";
        ok = ok && Read(prefix + "gms", gms) && Read(prefix + "buf", buf) && Read(prefix + "prp", prp) &&
             Read(prefix + "prm", prm) && Read(prefix + "tex", tex);
        if (ok && std::filesystem::exists(prefix + "rmc"))
            ok = Read(prefix + "rmc", rmc) && Read(prefix + "rmi", rmi) && Read(prefix + "oct", oct);
        if (ok && extraName)
            ok = Read(std::string(dir) + "/" + extraName, extra);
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
    // The bound trees cannot be served through an override (their reads are not virtual): they
    // are handed over as the loader's own read leaves them, and the load installs them.
    explicit CMemorySceneDatabase(const SMemorySceneFiles& files, const char* scene = "KitScene")
        : ZEngineDataBase(scene), m_Files(files)
    {
        if (!files.oct.empty()) {
            m_lBoundTreesSize = static_cast<uint32_t>(files.oct.size());
            m_pBoundTrees = new uint8_t[files.oct.size()];
            std::memcpy(m_pBoundTrees, files.oct.data(), files.oct.size());
        }
    }

    int32_t GetPrimsSize() override { return Size(m_Files.prm); }
    int32_t GetPrimsData(void* buffer, int32_t size) override { return Copy(m_Files.prm, buffer, size); }
    int32_t GetGeomsSize() override { return Size(m_Files.gms); }
    int32_t GetGeomsData(void* buffer, int32_t size) override { return Copy(m_Files.gms, buffer, size); }
    int32_t GetStaticSize() override { return Size(m_Files.buf); }
    int32_t GetStaticData(void* buffer, int32_t size) override { return Copy(m_Files.buf, buffer, size); }
    int32_t GetTextureSize() override { return Size(m_Files.tex); }
    int32_t GetTextureData(void* buffer, int32_t size) override { return Copy(m_Files.tex, buffer, size); }
    int32_t GetRoomColiTreeSize() override
    {
        return m_Files.rmc.empty() ? ZEngineDataBase::GetRoomColiTreeSize() : Size(m_Files.rmc);
    }
    int32_t GetRoomColiTreeData(void* buffer, int32_t size) override
    {
        return m_Files.rmc.empty() ? ZEngineDataBase::GetRoomColiTreeData(buffer, size)
                                   : Copy(m_Files.rmc, buffer, size);
    }
    int32_t GetRoomInsideTreeSize() override
    {
        return m_Files.rmi.empty() ? ZEngineDataBase::GetRoomInsideTreeSize() : Size(m_Files.rmi);
    }
    int32_t GetRoomInsideTreeData(void* buffer, int32_t size) override
    {
        return m_Files.rmi.empty() ? ZEngineDataBase::GetRoomInsideTreeData(buffer, size)
                                   : Copy(m_Files.rmi, buffer, size);
    }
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
