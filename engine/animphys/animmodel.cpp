/*
 * Poses a skeleton from its playing layers: the quaternion streams of their entries are decoded
 * into bone records, blended over time and turned into matrices. Init carves its working arrays
 * out of caller-owned storage and must succeed first. PrepareAnim fixes the layer order that
 * AnimateQuats decodes in, and BlendQuats eases from the previous records to the new ones and
 * keeps the result. ModelSpaceBones overwrites those quaternions with matrices, so blending and
 * PoseRotationAndTranslation must come before it, and ResetBones brings the kept pose back
 * afterwards.
 */
#include "engine/animphys/animmodel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/animphys/animmanager.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathinterp.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

namespace Animation {

// Shared by all models; 127 stands for a pose name that was not found.
int Model::m_EyePoseId[8] = {127, 127, 127, 127, 127, 127, 127, 127};
bool Model::m_EyePoseIdOk = false;

namespace {

constexpr uintptr_t kAlign = 64;

float VLen(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The mirror of a bone record: second and fourth rotation components and second position
// component negated, the rotation then turned by the half-turn (1, 0, 0, 0).
void MirrorRecord(ZBoneQuat& b)
{
    b.m_Quat[1] = -b.m_Quat[1];
    b.m_Quat[3] = -b.m_Quat[3];
    b.m_Pos[1] = -b.m_Pos[1];
    const float halfTurn[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    qmul(b.m_Quat, halfTurn);
}

// The frame, in the 1/25-second units the decoders take, that lands on an entry's last key (an
// entry stored at another rate has its frames turned by the rate factor).
float LastFrame(const Header& h)
{
    const float last = float(h.m_sFrames - 1);
    if (!(h.m_lFlags & Header::kRateScaled) || h.m_sRateFactor <= 0)
        return last;
    float frame = last / (float(h.m_sRateFactor) * 0.04f);
    // Rounding in the division can leave the scaled frame just under the last key, which would
    // then be reached only in part. Up to four smallest steps upward correct that. With 31 frames
    // and a factor of 30, last is 30 and the frame is 30 / 1.2 = 25.
    for (int i = 0; i < 4 && h.ScaledFrame(frame) < last; ++i)
        frame = std::nextafter(frame, 2.0f * frame + 1.0f);
    return frame;
}

void SwapMirrored(ZBoneQuat* bones, int a, int b)
{
    // A skeleton lacking either bone has no pair to exchange, so nothing changes.
    if (a < 0 || b < 0)
        return;
    // Both records change places and both are mirrored. A second call undoes the first, which
    // AnimateQuats relies on.
    ZBoneQuat t = bones[a];
    bones[a] = bones[b];
    bones[b] = t;
    MirrorRecord(bones[a]);
    MirrorRecord(bones[b]);
}

}  // namespace

Model::Model()
{
    for (ActiveAnimation& layer : m_aLayers) {
        // The low three bits of Mode are clear here, which marks a layer as not playing.
        layer.Mode = 0x4000;
        layer.SequenceId = 0;
        layer.m_fRemCallBackFrame = -1.0f;
        layer.lnk = nullptr;
        layer.callbacks = nullptr;
    }
}

unsigned Model::DynamicSize(int poseCount, bool withState, int boneCount)
{
    // The previous bone records, then the base pose.
    unsigned bytes = 2 * unsigned(boneCount > 0 ? boneCount : 0) * sizeof(ZBoneQuat);
    // This sum must match the layout Init lays down: two sets of bone records, pose weights,
    // channel map, padding to 16, then the state. Changing one without the other overruns the
    // storage.
    bytes += unsigned(poseCount > 0 ? poseCount : 0) * sizeof(float);
    bytes += unsigned(kBoneIdCount) * sizeof(int16_t);
    bytes = (bytes + 15) & ~15u;
    if (withState)
        bytes += sizeof(ZHumanState);
    // The extra 64 bytes cover the rounding up of the storage's address in Init, so storage of any
    // alignment will do.
    return bytes + unsigned(kAlign);
}

int Model::LayerKey(int layer) const
{
    const ActiveAnimation& a = m_aLayers[layer];
    if ((a.Mode & 7) == 2) {
        // The key names what plays: entry 5 gives 5, or 0x8005 when mirrored. Turning the mirror
        // on or off therefore counts as a new animation for BlendQuats.
        int index = a.header ? ToIndex(a.header) : 0x7FFF;
        return (index & 0x7FFF) | ((a.Mode & 0x100) ? 0x8000 : 0);
    }
    // Other modes are told apart by sequence number in the upper half: sequence 3 gives 0x30000.
    return int(uint32_t(a.SequenceId) << 16);
}

bool Model::Init(ZLNKOBJ* lnk, ZBoneQuat* bones, const SSkeleton& skeleton, const ZPoseCollection* poses,
                 bool withState, void* storage, unsigned storageBytes, Manager* m)
{
    int poseCount = poses ? poses->m_nPoses : 0;
    // On false nothing has been changed, and the model must not be taken as ready. The storage is
    // used without being freed here and has to outlive the model's use of it.
    if (!storage || !bones || skeleton.m_nBones < 0 || storageBytes < DynamicSize(poseCount, withState, skeleton.m_nBones))
        return false;
    m_bInitialised = true;
    m_RootQuatOverride[0] = -2.0f;
    m_RootPosOverride[0] = -2.0f;
    m_fAimHeight = -2.0f;
    for (ActiveAnimation& layer : m_aLayers)
        layer.lnk = lnk;
    m_pBind = skeleton.m_pBind;
    m_pBoneMap = skeleton.m_pBoneMap;
    // The map may be longer than the id range; the excess is cut off.
    m_nBoneMap = skeleton.m_nBoneMap < unsigned(kBoneIdCount) ? skeleton.m_nBoneMap : unsigned(kBoneIdCount);
    m_pParents = skeleton.m_pParents;
    m_nBones = skeleton.m_nBones;
    m_pChannelIds = skeleton.m_pChannelIds;
    m_nChannelIds = skeleton.m_pChannelIds ? std::min(skeleton.m_nChannelIds, unsigned(kBoneIdCount)) : 0;
    m_pBones = bones;

    uint8_t* block = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(storage) + kAlign - 1) & ~(kAlign - 1));
    m_pPrevBones = reinterpret_cast<ZBoneQuat*>(block);
    for (int b = 0; b < m_nBones; ++b) {
        ZBoneQuat& prev = m_pPrevBones[b];
        std::memset(&prev, 0, sizeof prev);
        // The bind pose has 8 floats per bone: the quaternion, then the position from float 4; the
        // eighth is not read. Without a bind pose a bone gets the identity rotation at the origin.
        if (m_pBind) {
            std::memcpy(prev.m_Quat, m_pBind + 8 * b, 4 * sizeof(float));
            std::memcpy(prev.m_Pos, m_pBind + 8 * b + 4, 3 * sizeof(float));
        } else {
            prev.m_Quat[3] = 1.0f;
        }
        // Key -1 means nothing has played yet, so BlendQuats takes the bone's first keyed
        // animation at once without easing into it.
        prev.m_iKey = -1;
        prev.m_fBlend = 0.0f;
    }
    block += size_t(m_nBones) * sizeof(ZBoneQuat);
    m_pBasePose = reinterpret_cast<ZBoneQuat*>(block);
    std::memcpy(m_pBasePose, m_pPrevBones, size_t(m_nBones) * sizeof(ZBoneQuat));
    for (int b = 0; b < m_nBones; ++b)
        std::memcpy(m_pBasePose[b].m_Pos2, m_pBasePose[b].m_Pos, sizeof m_pBasePose[b].m_Pos2);
    block += size_t(m_nBones) * sizeof(ZBoneQuat);
    m_bAnimate = 1;
    m_pPoseWeights = nullptr;
    if (poses && poses->m_nPoses > 0) {
        m_Poses = *poses;
        m_pPoseWeights = reinterpret_cast<float*>(block);
        std::memset(m_pPoseWeights, 0, sizeof(float) * size_t(poses->m_nPoses));
        block += sizeof(float) * size_t(poses->m_nPoses);
    }
    // Quaternion-stream channels are bone ids (the skeleton's channel ids when it has its own):
    // each goes to its bone's record.
    m_pChannelMap = reinterpret_cast<int16_t*>(block);
    // Filling with 0xFF bytes makes every int16 -1, the mark for a channel without a bone. The
    // mapped ones hold a float offset, 12 per record: bone 3 is at 36. The offset fits an int16 up
    // to bone 2730.
    std::memset(m_pChannelMap, 0xFF, sizeof(int16_t) * kBoneIdCount);
    for (unsigned id = 0; id < unsigned(kBoneIdCount); ++id)
        if (ChannelBone(int(id)) >= 0)
            m_pChannelMap[id] = int16_t(12 * ChannelBone(int(id)));
    block += sizeof(int16_t) * kBoneIdCount;
    block = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + 15) & ~uintptr_t(15));

    // A layer that is playing with bit 0x8000 set keeps the start pose from being applied.
    bool layerPinsPose = false;
    for (int l = 0; l < kLayers; ++l)
        if (m_aLayers[l].Mode & 0x8000 && (m_aLayers[l].Mode & 7))
            layerPinsPose = true;

    // A bone the skeleton lacks, or a missing bind pose, adds zero length to the sums below.
    auto bindPos = [this](int id) -> const float* {
        int b = BoneIndex(id);
        static const float s_Zero[3] = {};
        return b >= 0 && m_pBind ? m_pBind + 8 * b + 4 : s_Zero;
    };
    if (withState) {
        m_pState = ::new (block) ZHumanState();
        for (ZStateBlending& entry : m_aBlending)
            entry = ZStateBlending();
        m_fLegLength = (VLen(bindPos(7)) + VLen(bindPos(8)) + VLen(bindPos(11)) + VLen(bindPos(12))) / 2.0f;
        float arms = 0.0f;
        for (int id : {14, 15, 16, 17, 20, 21, 22, 23})
            arms += VLen(bindPos(id));
        m_fArmLength = arms / 2.0f;
        if (!layerPinsPose && m) {
            // Each value is an entry index in the low 15 bits and a mirror flag in bit 15. Both
            // poses are decoded into the same state, the second on top of the first. The index is
            // looked up in the global manager while the data is read through m, so the two must be
            // the same manager.
            for (uint16_t start : m_asStartPose) {
                const Header* h = FromIndex(start & 0x7FFF);
                if ((start & 0x7FFF) == kNoStartPose || !h)
                    continue;
                int limit = m_nBones < 30 ? ZHumanState::kLimitNoFingers : ZHumanState::kLimitAll;
                h->DePackState(m_pState, LastFrame(*h), m, limit);
                // Only the groups this pose drives: the other pose's groups stay as it left them.
                if (start & 0x8000)
                    m_pState->Mirror(unsigned(uint16_t(h->m_sStateMask)) & 0x1FF);
            }
        }
    } else if (!layerPinsPose && m && (m_asStartPose[0] & 0x7FFF) != kNoStartPose) {
        const Header* h = FromIndex(m_asStartPose[0] & 0x7FFF);
        if (h && m_nBones > 0) {
            // Bone 0 holds the root matrix: identity rotation rows, no translation.
            float* root = &bones[0].m_Quat[0];
            std::memset(root, 0, sizeof bones[0]);
            mreset(root);
            // Bones the start entry has no channel for keep their bind pose, because the decode
            // writes over this copy.
            for (int b = 1; b < m_nBones; ++b) {
                std::memcpy(bones[b].m_Quat, m_pPrevBones[b].m_Quat, 4 * sizeof(float));
                std::memcpy(bones[b].m_Pos, m_pPrevBones[b].m_Pos, 3 * sizeof(float));
            }
            h->DePackQuats(m_pChannelMap, kBoneIdCount, &bones[0].m_Quat[0], unsigned(12 * m_nBones),
                           LastFrame(*h), m);
            // The decoded pose becomes the previous one, so the first blend starts from it. This
            // has to happen before ModelSpaceBones replaces the quaternions.
            for (int b = 1; b < m_nBones; ++b) {
                std::memcpy(m_pPrevBones[b].m_Quat, bones[b].m_Quat, 4 * sizeof(float));
                std::memcpy(m_pPrevBones[b].m_Pos, bones[b].m_Pos, 3 * sizeof(float));
            }
            ModelSpaceBones();
        }
    }
    return true;
}

void Model::PrepareAnim()
{
    m_nOrder = DepackOrder(m_aiOrder);
}

int Model::DepackOrder(int* list) const
{
    int priority[kLayers];
    int n = 0;
    for (int l = 0; l < kLayers; ++l) {
        const int32_t mode = m_aLayers[l].Mode;
        if ((mode & 7) == 0)
            continue;
        list[n] = l;
        // Lower values decode first and later layers write over them, so a higher 0x70000 field
        // wins. Within one level a layer with bit 0x8000 goes first and loses: 0x8002 gives 0, 0x2
        // gives 4, 0x18002 gives 0x10000 and 0x10002 gives 0x10004.
        priority[n] = ((mode & 0x70000) | ((mode >> 13) & 4)) ^ 4;
        ++n;
        if (mode & 0x8)
            ++l;  // cross-faded with the next layer: that one plays through this one
    }
    // Stable exchange sort: equal priorities keep layer order.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j + 1 < n - i; ++j)
            if (priority[j] > priority[j + 1]) {
                int p = priority[j], q = list[j];
                priority[j] = priority[j + 1];
                list[j] = list[j + 1];
                priority[j + 1] = p;
                list[j + 1] = q;
            }
    return n;
}

void Model::AnimateQuats(Manager* m)
{
    if (!m_pBones || !m_pChannelMap || m_nBones <= 0)
        return;
    const int a = ChannelBone(kBoneMirrorA), b = ChannelBone(kBoneMirrorB);
    bool drivenA = false, drivenB = false;
    float* out = &m_pBones[0].m_Quat[0];
    const unsigned outFloats = unsigned(12 * m_nBones);
    for (int i = 0; i < m_nOrder; ++i) {
        ActiveAnimation& layer = m_aLayers[m_aiOrder[i]];
        if ((layer.Mode & 7) == 0)
            continue;
        // Set even when the layer has no entry and so decodes nothing.
        m_bPlayed = true;
        const Header* h = layer.header;
        if (!h)
            continue;
        const bool mirrored = (layer.Mode & 0x100) != 0;
        if ((h->m_lFlags & Header::kQuatStream) && !(h->m_lFlags & Header::kUncompressed)) {
            const int key = LayerKey(m_aiOrder[i]);
            // The stream writes its own side's channels. Swapping the pair before and after the
            // decode puts them, mirrored, on the opposite bone, while a bone the stream does not
            // touch returns to what it was.
            if (mirrored)
                SwapMirrored(m_pBones, a, b);
            h->DePackQuats(m_pChannelMap, kBoneIdCount, out, outFloats, layer.Frame, m);
            if (mirrored)
                SwapMirrored(m_pBones, a, b);
            int count = 0;
            // The ids are 16-bit values, low byte first. Each names a bone this stream drives, and
            // that bone is stamped with the layer's key and blend time for BlendQuats. A bone
            // driven by several layers keeps the stamp of the last.
            const uint8_t* ids = StreamPacker::GetVectorIds(m->DataAt(h->m_lQuatOffset), count);
            for (int c = 0; c < count; ++c) {
                int id = ids[2 * c] | ids[2 * c + 1] << 8;
                // The records have been swapped back by now, so the ids of the pair are exchanged
                // to stamp the bone that received the data.
                if (mirrored && (id == kBoneMirrorA || id == kBoneMirrorB))
                    id = id == kBoneMirrorA ? kBoneMirrorB : kBoneMirrorA;
                int bone = ChannelBone(id);
                if (bone < 0)
                    continue;
                m_pBones[bone].m_fBlend = layer.Blend;
                m_pBones[bone].m_iKey = key;
                drivenA |= bone == a;
                drivenB |= bone == b;
            }
        } else if (h->m_lFlags & Header::kUncompressed) {
            h->DePackUncompressed(m_pChannelIds ? m_pChannelIds : m_pBoneMap, m_pChannelIds ? m_nChannelIds : m_nBoneMap, out, unsigned(m_nBones), layer.Frame, m);
        }
    }
    // With a state present, the two mirror bones return to their bind pose unless a quaternion
    // stream drove them this time; otherwise they would hold on to an old pose.
    if (m_pState && m_pBind) {
        for (int bone : {a, b}) {
            if (bone < 0 || (bone == a ? drivenA : drivenB))
                continue;
            std::memcpy(m_pBones[bone].m_Quat, m_pBind + 8 * bone, 4 * sizeof(float));
            std::memcpy(m_pBones[bone].m_Pos, m_pBind + 8 * bone + 4, 3 * sizeof(float));
        }
    }
}

void Model::BlendQuats(float dt)
{
    if (!m_pBones || !m_pPrevBones || m_nBones < 2)
        return;
    // Blend times are counted in 1/25 seconds: a step of 0.04 s is one unit.
    const float e = 25.0f * dt;
    for (int i = 1; i < m_nBones; ++i) {
        ZBoneQuat& bone = m_pBones[i];
        ZBoneQuat& prev = m_pPrevBones[i];
        float d;
        // An unchanged key goes on with what is left of its blend; a changed one starts over with
        // the layer's full time.
        if (bone.m_iKey == prev.m_iKey) {
            d = prev.m_fBlend;
        } else {
            d = prev.m_iKey == -1 ? 0.0f : bone.m_fBlend;
            prev.m_iKey = bone.m_iKey;
        }
        if (e < d) {
            // The step is a share of what remains, which spreads the change evenly. A blend of 5
            // with one unit per call takes 1/5, 1/4, 1/3 and 1/2 of the remaining way, and the
            // fifth call leaves the new pose as decoded. Since e is below d here, d is not zero.
            float f = e / d;
            qpul(bone.m_Quat, prev.m_Quat, bone.m_Quat, f);
            vpul(bone.m_Pos, prev.m_Pos, bone.m_Pos, f);
        }
        float left = d - e;
        prev.m_fBlend = left > 0.0f ? left : 0.0f;
        // The blended pose is kept, not the decoded one, so a new animation that cuts in halfway
        // starts from what was shown.
        std::memcpy(prev.m_Quat, bone.m_Quat, sizeof prev.m_Quat);
        std::memcpy(prev.m_Pos, bone.m_Pos, sizeof prev.m_Pos);
    }
}

void Model::ResetBones()
{
    if (!m_pBones || !m_pPrevBones)
        return;
    // Bone 0 is left alone because its record holds the root matrix. For the others this replaces
    // the matrices with the last blended pose, so bones that the next decode skips keep it.
    for (int i = 1; i < m_nBones; ++i) {
        std::memcpy(m_pBones[i].m_Quat, m_pPrevBones[i].m_Quat, sizeof m_pBones[i].m_Quat);
        std::memcpy(m_pBones[i].m_Pos, m_pPrevBones[i].m_Pos, sizeof m_pBones[i].m_Pos);
    }
}

void Model::ModelSpaceBones()
{
    if (!m_pBones)
        return;
    for (int i = 1; i < m_nBones; ++i) {
        float* record = &m_pBones[i].m_Quat[0];
        float q[4], p[3], m9[9];
        // The matrix is written into the same twelve floats, nine for rotation and three for
        // position, so the inputs are copied out first. A second call without ResetBones or a
        // fresh decode would read matrices as quaternions.
        std::memcpy(q, record, sizeof q);
        std::memcpy(p, record + 4, sizeof p);
        quattomat(m9, q);
        int parent = m_pParents ? m_pParents[i] : 255;
        // A parent must have a lower index, because its record has to hold its finished matrix
        // already. Bones without such a parent, and children of bone 0, keep their own transform,
        // so results are relative to the root and do not include its matrix.
        if (i > 1 && parent != 255 && parent < i && parent >= 1) {
            const float* pm = &m_pBones[parent].m_Quat[0];
            float world[9], pos[3];
            // Row-vector order: the bone's own rotation first, then the parent's; the offset is
            // turned by the parent and moved by its position.
            mmmul(world, m9, pm);
            vmmul(pos, p, pm);
            for (int k = 0; k < 3; ++k)
                pos[k] += pm[9 + k];
            std::memcpy(record, world, sizeof world);
            std::memcpy(record + 9, pos, sizeof pos);
        } else {
            std::memcpy(record, m9, sizeof m9);
            std::memcpy(record + 9, p, sizeof p);
        }
    }
}

void Model::PostAnim(float)
{
    // A mode 2 layer without bit 0x400000 lasts for one update: its mode bits are cleared here,
    // and it has to be set again to keep playing.
    for (int l = 0; l < kLayers; ++l)
        if ((m_aLayers[l].Mode & 0x400007) == 2)
            m_aLayers[l].Mode &= ~7;
}

void Model::BlendOutPoseWeights(float dt)
{
    if (!m_pPoseWeights)
        return;
    // Weights shrink by 5 per second, so a weight of 1 is gone after 0.2 s.
    const float step = 5.0f * dt;
    for (int p = 0; p < m_Poses.m_nPoses; ++p) {
        float& w = m_pPoseWeights[p];
        // Both signs move toward zero and stop exactly there, which PoseRotationAndTranslation
        // uses to skip idle poses. At a step of 0.2, 0.5 goes to 0.3, 0.1 and then 0.
        w = w > step ? w - step : (w < -step ? w + step : 0.0f);
    }
}

void Model::PoseRotationAndTranslation()
{
    if (!m_pPoseWeights || !m_pBones || !m_Poses.m_pPoseData || !m_Poses.m_pIndexToOffset)
        return;
    for (int p = 0; p < m_Poses.m_nPoses; ++p) {
        const float w = m_pPoseWeights[p];
        if (w == 0.0f)
            continue;
        // A pose's entries run from its own offset up to the next pose's, so the table needs one
        // offset more than there are poses.
        for (uint32_t e = m_Poses.m_pIndexToOffset[p]; e < m_Poses.m_pIndexToOffset[p + 1]; ++e) {
            // An entry must lie whole within the pose data; the first that does not ends this
            // pose, and the others still apply.
            if (uint64_t(e + 1) * 44 > m_Poses.m_lPoseDataSize)
                break;
            float entry[10];
            int32_t bone;
            std::memcpy(entry, m_Poses.m_pPoseData + size_t(e) * 44, sizeof entry);
            std::memcpy(&bone, m_Poses.m_pPoseData + size_t(e) * 44 + 40, sizeof bone);
            if (bone < 0 || bone >= m_nBones)
                continue;
            ZBoneQuat& record = m_pBones[bone];
            // Weights count double: at 0.5 the stored offset is added once, at 1 twice. It goes to
            // the second position and adds up over all active poses.
            for (int k = 0; k < 3; ++k)
                record.m_Pos2[k] += entry[4 + k] * 2.0f * w;
            const float a = entry[3];
            if (a != 0.0f) {
                // The angle is doubled like the offset, and it enters sine and cosine directly as
                // a quaternion's half angle. At weight 0.5 the turn is the stored axis times
                // sin(a), with cos(a) as the fourth component.
                const float s = std::sin(2.0f * w * a), c = std::cos(2.0f * w * a);
                const float turn[4] = {entry[0] * s, entry[1] * s, entry[2] * s, c};
                qmul(record.m_Quat, turn);
            }
        }
    }
}

void Model::ResolveStaticResourceRefs(Manager* m)
{
    static const char* const s_Names[8] = {"E_AimL_Left", "E_AimL_Right", "E_AimL_Down", "E_AimL_Up",
                                           "E_AimR_Left", "E_AimR_Right", "E_AimR_Down", "E_AimR_Up"};
    m_EyePoseIdOk = true;
    // The order of the names fixes which slot each id lands in. One missing name, or no manager,
    // makes the flag false while the ids that were found stay set. The ids belong to this
    // manager's name list, so another database needs a new call.
    for (int k = 0; k < 8; ++k) {
        m_EyePoseId[k] = m ? m->m_PoseNames.GetId(s_Names[k], 127) : 127;
        m_EyePoseIdOk &= m_EyePoseId[k] != 127;
    }
}

}  // namespace Animation
