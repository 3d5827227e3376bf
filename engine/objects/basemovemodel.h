// BaseMoveModel: how a vehicle's body sits in the world once its mover has advanced the path
// point. The vehicle owns it and calls it; the mover's MoveTo sets the move-with-path flag and
// the vehicle clears it when the path is finished.
#pragma once

class ISerializerStream;
class ZVehicle;

class BaseMoveModel {
public:
    virtual ~BaseMoveModel() = default;
    virtual void Init() = 0;
    virtual void LoadSave(ISerializerStream& stream, bool saving);
    virtual void InitRootTM(const float* matrix, const float* position) = 0;
    virtual void FrameUpdate() = 0;
    virtual void OnCameraEnter() = 0;
    virtual void OnCameraLeave() = 0;
    virtual void OnDamage() = 0;
    virtual void LocalBoneUpdate() = 0;
    virtual void GlobalBoneUpdate() = 0;
    virtual void InitDirPos(const float*, const float*) {}

    ZVehicle* m_pOwner = nullptr;
    bool m_bMoveWithPath = false;
};
