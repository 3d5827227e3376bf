// The engine's sound module bases, held by the system object (null without audio).
#pragma once

#include "engine/foundation/enginemodule.h"

class ZGEOM;
class ISerializerStream;
class zstring;

// The sound modules keep no sounds yet: they are only their module bases.
class ZSoundDllBase : public ZDllBase {
public:
    ~ZSoundDllBase() override = default;
};

class ZDllSound : public ZSoundDllBase {
public:
    ~ZDllSound() override = default;

    // What the scene database calls at start-up and every frame; there are no sounds to
    // prepare, dispatch or mix yet.
    virtual void Initialize() {}
    virtual void InitFrame() {}
    virtual void DispatchSoundEvents() {}
    virtual void RenderFrame() {}
    // The module's part of the engine save image ("Sound"); there are no sound objects to
    // save yet.
    virtual void ExchangeObject(ISerializerStream&) {}

    // What the scene load hands the module; nothing is installed or played yet, and there is
    // no stream file (the name is left as it is).
    virtual void Init2() {}
    virtual void MuteAllWaves(float /*volume*/) {}
    virtual void InstallSounds(char* /*data*/, unsigned /*size*/) {}
    virtual void GetStreamFilename(zstring& /*name*/) {}
    virtual void InstallStreamWaves(int /*index*/, const char* /*name*/) {}
    virtual void InstallWaveHeaders(int /*size*/, const char* /*name*/) {}
    virtual void InstallWaves(int /*size*/, const char* /*name*/) {}
    virtual void InstallSoundGraph(char* /*data*/, int /*size*/) {}
    virtual void InitializeSoundGraph() {}

    // Sounds asked for by scene objects; no sound is played yet, so 3-D sounds answer 0.
    virtual void AddSound2d(int /*id*/) {}
    virtual unsigned AddSound3d(ZGEOM* /*object*/, int /*soundId*/, const float* /*position*/, const float* /*point*/)
    {
        return 0;
    }
    virtual void AddEvent(ZGEOM* /*group*/, const float* /*point*/, int /*eventId*/, int /*soundId*/, int /*a*/,
                          int /*b*/)
    {
    }
    // The packed audio object with that number; there are none loaded yet.
    virtual void* GetPackedObject(unsigned /*number*/) { return nullptr; }
};
