// A sound module over a test synthesizer (answers ready, or never when told so, and records the
// opcodes it is sent), a seeded system object, and the kit block the Python writer makes.
#pragma once

#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/dllsound.h"
#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {

class TestSynthSound : public ZDllSound {
public:
    bool InstallSynthesizer() override { return true; }
    bool SynthModuleReady() override
    {
        ++m_iReadyPolls;
        return m_bReady;
    }
    bool SendCmdFrameBuffer() override
    {
        const bool ok = ZDllSound::SendCmdFrameBuffer();
        uint32_t opcode = 0;
        std::memcpy(&opcode, m_pCmdBuffer, 4);
        m_Sent.push_back(opcode);
        return ok;
    }
    bool m_bReady = true;
    int m_iReadyPolls = 0;
    std::vector<uint32_t> m_Sent;
};

// Reads a whole file.
inline std::string Slurp(const std::string& path)
{
    std::string data;
    ReadFile(path, &data);
    return data;
}

// Runs the fixture writer; the block, its chunk digests and its named offsets.
struct SKitBlock {
    std::string data;
    std::vector<std::string> md5;
    std::map<std::string, uint32_t> at;
};

inline SKitBlock MakeBlock(const TempDir& dir, const std::vector<std::string>& args)
{
    SKitBlock kit;
    const std::string out = dir / "block.snd";
    std::vector<std::string> argv{FixturePath("sndblock.py")};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(out);
    SProcessResult result = RunPython(argv);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    kit.data = Slurp(out);
    std::istringstream md5(Slurp(out + ".md5"));
    for (std::string line; std::getline(md5, line);)
        kit.md5.push_back(line);
    std::istringstream offsets(Slurp(out + ".offsets"));
    std::string name;
    uint32_t value = 0;
    while (offsets >> name >> value)
        kit.at[name] = value;
    return kit;
}

// The block as the module takes it (new[], owned by the module).
inline char* CopyBlock(const std::string& data)
{
    char* block = new char[data.size() ? data.size() : 1];
    std::memcpy(block, data.data(), data.size());
    return block;
}

inline std::string SaveToString(const std::function<void(ISerializerStream&)>& body,
                                 unsigned type = ISerializerStream::TYPE_TAGS)
{
    StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(type), ISerializerStream::CONTENT_SAVEGAME, false);
        body(out);
        out.End();
    }
    return control.data;
}

inline bool LoadFromString(const std::string& bytes, const std::function<void(IInputSerializerStream&)>& body)
{
    StringInput source(bytes);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    body(reader);
    return !reader.IsFailed();
}

// A module installed in a seeded system object, with the kit block.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_System.SRand(1234, nullptr, 0);
        m_System.m_pSoundModule = &m_Sound;
        m_Sound.Initialize();
        m_Sound.PushScene("test");
    }
    void TearDown() override
    {
        m_Sound.PopScene();
        m_System.m_pSoundModule = nullptr;
    }
    void InstallKit()
    {
        // The writer runs once per test process.
        static SKitBlock s_Kit = MakeBlock(m_Dir, {"kit"});
        if (m_Kit.data.empty())
            m_Kit = s_Kit;
        ASSERT_FALSE(m_Kit.data.empty());
        m_Sound.InstallSounds(CopyBlock(m_Kit.data), static_cast<unsigned>(m_Kit.data.size()));
    }
    uint32_t At(const std::string& name) { return m_Kit.at.at(name); }

    TempDir m_Dir;
    TestSysInterface m_System;
    TestSynthSound m_Sound;
    SKitBlock m_Kit;
};

// A scene test (`Base`, a geom test scene) whose system object carries a module of type `S`
// with the kit block installed, the message resolvers resolved after it.
template <class Base, class S = TestSynthSound>
class SoundKitSceneTest : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        m_pSound = new S;
        this->m_pSys->m_pSoundModule = m_pSound;
        m_pSound->Initialize();
        m_pSound->PushScene("test");
        static SKitBlock s_Kit = MakeBlock(m_Dir, {"kit"});
        m_Kit = s_Kit;
        ASSERT_FALSE(m_Kit.data.empty());
        m_pSound->InstallSounds(CopyBlock(m_Kit.data), unsigned(m_Kit.data.size()));
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        this->DeleteScene();
        m_pSound->PopScene();
        this->m_pSys->m_pSoundModule = nullptr;
        delete m_pSound;
        Base::TearDown();
    }
    uint32_t Id(const char* name) { return m_Kit.at.at(name); }
    // The kit index of the sound `ref` names; 0 when it names none.
    int Playing(uint64_t ref)
    {
        ZSoundObject* sound = ref ? m_pSound->SRefToPtr(uint32_t(ref)) : nullptr;
        return sound ? sound->m_iSoundIdx : 0;
    }

    S* m_pSound = nullptr;
    TempDir m_Dir;
    SKitBlock m_Kit;
};

}  // namespace kvntest
