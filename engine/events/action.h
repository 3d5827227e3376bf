// ZAction ("Action"): something a character can do with the object the action sits on. All
// actions of one object form one list, owned by the first of them; the scene's action
// controller (actioncontroller.h) keeps the list owners sorted by distance per character and
// has the owners tell the characters when they come within reach of the object's actions
// ("MSG_ENTERITEMRANGE") and leave it ("MSG_LEAVEITEMRANGE"). Lists hold raw pointers: an action
// leaves its list in End, never while the list is walked (removal goes through SafeDelete).
#pragma once

#include "engine/events/actiontype.h"
#include "engine/foundation/proptypes.h"
#include "engine/foundation/rtstring.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

class ZAction;

// The actions of one object, first the owner.
struct SActionList {
    static constexpr int kCapacity = 32;
    ZAction* m_apActions[kCapacity] = {};
    int32_t m_iCount = 0;

    int Find(const ZAction* action) const;
};

class ZAction : public ZBaseConRout {
public:
    // m_lFlags bits.
    enum : uint32_t { kHidden = 0x1, kOutOfRange = 0x2, kDisabled = 0x4 };

    // An action dropped before it ran (no End) still leaves its list.
    ~ZAction() override;

    virtual bool InRange(ZGEOM* character);
    // Text is not used; type -1 and value 0 match any.
    virtual ZAction* FindAction(const char* name, const char* text, int type, unsigned long value);
    // 1 when the action ran.
    virtual int Run(unsigned long character);
    virtual void RunMultiple(unsigned long character);
    virtual void RunFinished(ZGEOM*) {}
    virtual void ChangeNames(const char* text);
    virtual void SetType(EActionType type);
    virtual void SetMessage(unsigned short message) { m_msgMessage = message; }
    virtual void SetPriority(int priority);
    virtual void SafeDelete();
    virtual void Initialize(const char* text, const char* name, EActionType type, unsigned short message,
                            unsigned long target, int priority, int value, unsigned long actionGeom);
    // The owner's evaluation for one character (the controller calls it for nearby owners).
    virtual void FrameUpdate(ZGEOM* character);

    using ZEventBase::FrameUpdate;
    bool PostLoad(ISerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void Init2() override { m_bInitialised = true; }
    void PostInit() override;
    void CopyData(ZEventBase*) override {}
    int Command(unsigned short id, void* data) override;
    void End() override;

    // A "ZGEOM_Action" added to `geom` and initialised with the text translated through the
    // scene's texts and value 0; null when the event could not be added.
    static ZAction* AddAction(ZGEOM* geom, const char* text, const char* name, EActionType type,
                              unsigned short message, unsigned long target, int priority,
                              unsigned long actionGeom);

    void SetNames(const char* text, const char* name);
    // The scene's resource text of a key; the key itself when the scene has none.
    static const char* ResourceText(const char* key);
    // "ACTIONCHANGE" 1 (true) or 2 (false) to the own object, once initialised.
    void Changed(bool flag);
    void Show();
    void Hide() { m_lFlags |= kHidden; }
    bool IsHidden() const { return (m_lFlags & kHidden) != 0; }
    // Every action of the list named `name` (case-insensitive; all for null or empty).
    void EnableActions(const char* name, bool enable);
    // The owner's reach of one character.
    void EnableActions(ZGEOM* character);
    void DisableActions(ZGEOM* character);
    void UpdateObjectsInRange(ZGEOM* character);
    bool IsListOwner() const { return m_bListOwner; }
    SActionList* GetList() const { return m_pActionList; }

    // Level-data accessors of the name and the visibility.
    void SetActionName(const ZRTString& name);
    bool GetVisible() const { return !IsHidden(); }
    void SetVisible(bool visible);

    EActionType m_eType = AT_BUTTON;
    ZMsg m_msgMessage;
    ZGEOMREF m_rTarget;
    int32_t m_iPriority = 0;
    int32_t m_iValue = 5;
    bool m_bTargetIsPlayer = false;
    uint32_t m_lFlags = 0;
    bool m_bListOwner = false;
    ZMsg m_msgHide;
    ZMsg m_msgShow;
    bool m_bInitialised = false;
    bool m_bOwnerIsItem = false;
    bool m_bOwnerFlag2 = false;
    ZStackArray<2, unsigned int> m_aEnabledFor;
    ZRTString m_strName;
    ZRTString m_strText;
    SActionList m_aActions;
    SActionList* m_pActionList = nullptr;
    ZGEOMREF m_rActionGeom;

    static ZMessageResolver s_msgGetActionList;
    static ZMessageResolver s_msgCharacterEnterRange;
    static ZMessageResolver s_msgCharacterLeaveRange;
    static ZMessageResolver s_msgEnterItemRange;
    static ZMessageResolver s_msgLeaveItemRange;
    static ZMessageResolver s_msgOptionsChanged;
    static ZMessageResolver s_msgRequestGreying;
    static ZMessageResolver s_msgCanOperateObject;
    static ZMessageResolver s_msgRemove;
    static ZMessageResolver s_msgEnableAction;
    static ZMessageResolver s_msgDisableAction;
    static ZMessageResolver s_msgGetNearObjects;
    static ZMessageResolver s_msgRemoveNamedAction;

    static const RTP::ZPropertyInfo Info;

private:
    void SendToCharacter(ZGEOM* character, unsigned short id);
    void LeaveList();
};
