// A node of the action-map tree: a block of named bindings, or an expression over device
// controls, constants, other actions and operators, evaluated against the input registry's
// tables at the system object's game time.
#pragma once

#include "host/input/tokenstream.h"

#include <cstdint>

class ZActionMapTree {
public:
    enum EKind : uint8_t {
        eBlock = 0,
        eGet = 1,
        eConstant = 2,
        eHold = 3,
        eTap = 4,
        eRelease = 5,
        eDownEdge = 6,
        eFastTap = 7,
        eDoubleClick = 8,
        eHoldDown = 9,
        eClickHold = 10,
        ePress = 11,
        eAnd = 12,
        eOr = 13,
        eGreater = 14,
        eLess = 15,
        eSeq = 16,
        eAna = 17,
        eRel = 18,
        eAdd = 19,
        eSub = 20,
        eMul = 21,
    };
    enum : uint8_t {
        kFlagNegated = 0x01,
        kFlagOverridden = 0x04,
        kFlagDebugKeys = 0x10,
        kFlagDebugAlways = 0x20,
        kFlagMergedPair = 0x40,
    };
    static constexpr int kNameSize = 24;
    static constexpr int32_t kTapWindow = 204;          // 0.2 s
    static constexpr int32_t kDoubleClickWindow = 307;  // 0.3 s

    // Operator and constant kinds ("true", "false" and numbers are set through Init(float)).
    void Init(ZTokenStream::EToken token);
    // Control kinds: the node reads (device, control), which are also its defaults.
    void Init(ZTokenStream::EToken token, int device, int control);
    // A reference to another binding, by node (null when not found) and by name.
    void Init(ZActionMapTree* target, const char* name);
    void Init(float value);
    // Back to a new node: kind 0, no flags, no device, no links.
    void Init();

    void AddChild(ZActionMapTree* child);
    void RemoveFromTree();
    // Also sets the DebugKeys and DebugAlways flags by the name.
    void SetName(const char* name);
    // Every node of the subtree on a device of the new device's type moves to it.
    void SetDevice(int device);
    // Rebinds the control nodes reached (following references); the count of them.
    int Override(int* device, int* control);
    // Every node of the subtree back to its parsed device and control.
    void RevertToDefault();
    bool Disabled() const;
    bool Digital();
    float Analog();
    const char* GetKeyName() const;
    const char* GetSystemKeyName(bool firstOnly) const;

    // Kinds 3 to 11; kinds 3 to 11, 17 and 18.
    bool IsDigitalControl() const { return m_nKind >= eHold && m_nKind <= ePress; }
    bool IsControl() const { return IsDigitalControl() || m_nKind == eAna || m_nKind == eRel; }
    // The node a reference reads: the one it was parsed with while it lives; once that one is
    // gone, whatever the name is bound to now (null when nothing).
    ZActionMapTree* Target();
    // The first node of the subtree (node before children) with that name.
    static ZActionMapTree* Find(ZActionMapTree* from, const char* name);

    ZActionMapTree* m_pParent = nullptr;
    ZActionMapTree* m_pFirstChild = nullptr;
    ZActionMapTree* m_pNext = nullptr;
    uint8_t m_nKind = eBlock;
    uint8_t m_nFlags = 0;
    int16_t m_iActivatedBy = -1;
    int16_t m_iDevice = -1;
    int16_t m_iControl = -1;
    int16_t m_iDefaultDevice = -1;
    int16_t m_iDefaultControl = -1;
    char m_szName[kNameSize] = {};
    float m_fValue = 0.0f;
    int32_t m_lLastFired = 0;
    ZActionMapTree* m_pReference = nullptr;
    char m_szReference[kNameSize] = {};

private:
    bool EvaluateDigital(int32_t now);
    bool ControlDigital(int32_t now);
    float EvaluateAnalog();
};
