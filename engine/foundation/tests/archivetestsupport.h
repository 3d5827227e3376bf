// Helpers for the archive reader tests: an access layer over a host file (optionally handing
// out pointers into its own buffer, as the sector reader does), and the fixture generator.
#pragma once

#include "engine/foundation/fszip.h"
#include "engine/foundation/iofsaccess.h"
#include "engine/foundation/strreftab.h"
#include "tests/support/testsupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kvntest {

class FileAccessLayer : public IOFSAccessLayer_t {
public:
    explicit FileAccessLayer(bool overlayed = false) : m_bOverlayed(overlayed) {}
    ImpNativeFd_t nativeOpen(const char* name, int) override { return std::fopen(name, "rb"); }
    void nativeClose(ImpNativeFd_t handle) override
    {
        if (handle)
            std::fclose(static_cast<FILE*>(handle));
    }
    bool nativeFdValid(ImpNativeFd_t handle) override { return handle != nullptr; }
    int32_t nativeTell(ImpNativeFd_t handle) override { return static_cast<int32_t>(std::ftell(F(handle))); }
    int32_t nativeSeek(ImpNativeFd_t handle, int32_t offset, int whence) override
    {
        std::fseek(F(handle), offset, whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET);
        return nativeTell(handle);
    }
    int32_t nativeReadTo(void* buffer, int32_t length, ImpNativeFd_t handle) override
    {
        ++m_lReads;
        return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(length), F(handle)));
    }
    int32_t nativeWrite(const void*, int32_t, ImpNativeFd_t) override
    {
        ++m_lWrites;   // counted, never written
        return 0;
    }
    bool nativeEof(ImpNativeFd_t handle) override { return std::feof(F(handle)) != 0; }
    bool CanReadOverlayed() override { return m_bOverlayed; }
    int32_t nativeReadOL(const uint8_t*& data, int32_t length, ImpNativeFd_t handle) override
    {
        // At most one small buffer's worth per call, like the sector reader.
        int32_t n = length < static_cast<int32_t>(sizeof m_aBuffer) ? length : static_cast<int32_t>(sizeof m_aBuffer);
        n = static_cast<int32_t>(std::fread(m_aBuffer, 1, static_cast<size_t>(n), F(handle)));
        data = m_aBuffer;
        return n;
    }
    int m_lReads = 0;
    int m_lWrites = 0;

private:
    static FILE* F(ImpNativeFd_t handle) { return static_cast<FILE*>(handle); }
    bool m_bOverlayed;
    uint8_t m_aBuffer[3000];
};

// Runs tests/fixtures/zipfixtures.py with the arguments; true when it succeeded.
inline bool ZipFixture(const std::vector<std::string>& args)
{
    std::vector<std::string> all{FixturePath("zipfixtures.py")};
    all.insert(all.end(), args.begin(), args.end());
    SProcessResult r = RunPython(all);
    if (r.exitCode != 0)
        std::fprintf(stderr, "zipfixtures.py failed: %s\n", r.err.c_str());
    return r.exitCode == 0;
}

// Runs the zip tool in `directory`.
inline bool ZipTool(const std::string& directory, const std::vector<std::string>& args, const std::string& input = "")
{
    std::vector<std::string> argv{"zip", "-q"};
    argv.insert(argv.end(), args.begin(), args.end());
    SProcessOptions options;
    options.workDir = directory;
    options.input = input;
    SProcessResult r = RunProcess(argv, options);
    if (r.exitCode != 0)
        std::fprintf(stderr, "zip failed: %s\n", r.err.c_str());
    return r.exitCode == 0;
}

// "md5  path" lines of every file below the directory, sorted, as md5sum prints them.
inline std::string Md5Tree(const std::string& directory)
{
    SProcessOptions options;
    options.workDir = directory;
    SProcessResult r = RunProcess({"sh", "-c", "find . -type f | LC_ALL=C sort | xargs -d '\\n' md5sum"}, options);
    return r.out;
}

// The member names of an archive's directory, in directory order.
inline std::vector<std::string> ZipDirectory(FsZip_t& zip)
{
    STRREFTAB table(256, 0);
    zip.GetDirectory(&table);
    std::vector<std::string> names;
    for (int i = 0; i < table.Count(); ++i)
        names.push_back(STRREFTAB::Text(table.GetRefPtrNr(i)));
    return names;
}

}  // namespace kvntest
