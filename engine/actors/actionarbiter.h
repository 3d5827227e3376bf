// ZActionArbiter: the coordinator of a group of actors (a list whose members are, say, the guards
// of one area). Game code reports to it who was seen, who attacks whom and where a crime
// happened; it passes reports on to the other members as script events after a delay with an
// alarm sound, raises warnings and information texts through the in-game briefer, and keeps a
// short history so that the same warning near the same place is not shown twice in a while.
#pragma once

#include "engine/foundation/mystr.h"
#include "engine/scene/listgroup.h"

#include <cstdint>

namespace PF4 {
class ZInterface;
}

class ZActionArbiter : public ZLIST {
public:
    static constexpr int kHistory = 10;
    static constexpr int kWarningId = 999;
    static constexpr const char* kDefaultWarning = "AllLevels/Warnings/NearByGuardsAlarmed";

    struct SHistory {
        float m_fTime;
        uint32_t m_lMsgId;
        float m_vPos[3];
    };
    // A report: who reports (or attacks), about which target, the target's name and, for
    // BroadcastTargetMsg, the warning text to show.
    struct SReport {
        unsigned long m_rReporter = 0;
        unsigned long m_rTarget = 0;
        const char* m_pszTargetName = nullptr;
        const char* m_pszMessage = nullptr;
    };
    // A warning or information record for the display.
    struct SDisplay {
        MYSTR m_Text;
        int m_iMsgId = 0;
        float m_vPos[3] = {0, 0, 0};
    };
    // A member at a crime scene.
    struct SCrimeScene {
        unsigned long m_rMember = 0;
        uint32_t m_lCrimeId = 0;
        float m_vPos[3] = {0, 0, 0};
    };
    // The data of "ScriptEvent" sent to members: the event's name and its payload (a ref, a text
    // and a position; which of them count depends on the event). The texts live as long as the
    // delivery: a receiver that keeps one copies it.
    struct SScriptEvent {
        const char* m_pszName = nullptr;
        int m_iRef = 0;
        const char* m_pszText = nullptr;
        float m_vPos[3] = {0, 0, 0};
    };
    // The game's optional display of warnings and information texts: offered every record first,
    // it answers whether it took it.
    class IDisplayHandler {
    public:
        virtual ~IDisplayHandler() = default;
        virtual bool OfferDisplay(const SDisplay& record, bool information) = 0;
    };

    ZActionArbiter(const char* name, ZBaseGeom* record);
    ~ZActionArbiter() override;
    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    virtual void ClassEnd();
    virtual void ReportDisplayWarning(const SDisplay& record);
    virtual void Script_ReportDisplayInfo(const SDisplay& record);
    virtual void Script_EnableWarnDisplay(int on) { m_bWarnDisplay = on != 0; }
    virtual void Script_EnableInfoDisplay(int on) { m_bInfoDisplay = on != 0; }
    virtual bool ApproachCrimeScene(const SCrimeScene& record);
    virtual void Reset();
    virtual void ResetSingle(unsigned long ref);
    virtual void QueryAttackTarget(unsigned long ref);
    virtual void AttackingTarget(const SReport& report);
    virtual void BroadcastTarget(const SReport& report);
    virtual void BroadcastTargetMsg(const SReport& report);
    virtual void BroadcastMessage(unsigned long except, const char* name);
    virtual void BroadcastMessagePos(unsigned long except, const char* name, const float* position);
    virtual void BroadcastMessageRef(unsigned long except, const char* name, unsigned long ref);
    virtual void BroadcastMessageClosestN(unsigned long from, const char* name, int n);
    virtual void SetSharedRef(uint64_t ref) { m_lSharedRef = ref; }
    virtual uint64_t GetSharedRef() const { return m_lSharedRef; }

    using ZLIST::AddGeom;
    using ZLIST::RemoveGeom;
    void AddGeom(REF ref) override;
    void RemoveGeom(REF ref) override;
    void ClassInit() override;
    void ClassInit2() override;
    void ClassFrameUpdate() override;
    bool PostLoad(ISerializerStream& stream) override;

    // False when the history holds a record of the same id nearer than the suppression radius
    // and younger than the suppression time. Records nothing.
    bool QueueMessage(const SDisplay& info) const;
    static bool ActorAlive(ZGEOM* geom);
    ZGEOM* GetClosestMemberFromDistance(unsigned long ref, float* distance) const;
    // A member's state word (-1 when reset), or 0 for a ref that is not a member.
    int MemberState(unsigned long ref) const;
    void SetMemberState(unsigned long ref, int state);
    bool GetCrimeScene(unsigned long ref, SCrimeScene& out) const;

    // The now of the arbiter's clock: the system object's frame time in seconds.
    static float Now();

    SHistory* m_pHistory = nullptr;
    int m_iHistoryIndex = 0;
    int m_iHistoryCount = 0;
    REFTAB* m_pMemberStates = nullptr;
    PF4::ZInterface* m_pNavigation = nullptr;
    unsigned short m_nMsgDispWarning = 0;
    unsigned short m_nMsgDispInfo = 0;
    float m_fSuppressRadius = 0;
    float m_fSuppressTime = 0;
    float m_fAlertRange = 0;
    uint32_t m_lAlarmSound = 0;
    float m_fNextReportTime = -1;
    float m_fReportDelay = 0;
    unsigned long m_rReporter = 0;
    float m_fWarningDisplayTime = -1;
    char* m_pszWarningOverride = nullptr;
    SDisplay m_PendingWarning;
    unsigned long m_rTarget = 0;
    char* m_pszTargetName = nullptr;
    bool m_bWarnDisplay = false;
    bool m_bInfoDisplay = false;
    uint64_t m_lSharedRef = 0;

    static IDisplayHandler* s_pDisplayHandler;
    static const RTP::ZPropertyInfo Info;

private:
    // Members that came in with the list's data (scene or saved game) get their state entries.
    void SyncMemberStates();
    void RecordHistory(const SDisplay& record);
    void ShowDisplay(const SDisplay& record, bool information);
    void SendScriptEvent(ZGEOM* member, const SScriptEvent& event);
};
