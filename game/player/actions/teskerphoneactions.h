// The player's two phone actions. ZTeskerPhoning: the report-in call to the handler; the mobile
// phone goes into the left hand (what the hands held is hidden and kept), a dialogue camera
// frames him, five speech lines play one after the other with subtitles, and two seconds after
// the last the call ends and the hands get their items back. ZTeskerUsePhone: answering a
// phone in the level with the expected phone item in the right hand.
#pragma once

#include "game/player/actions/teskeraction.h"

#include <cstdint>

class ZGEOM;
class ZItem;

class ZTeskerPhoning : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000039;
    static constexpr int kLines = 5;
    static constexpr float kEndWait = 2.0f;
    static const char* const s_apLines[kLines];

    explicit ZTeskerPhoning(ZItem* phone);

    const char* Name() const override { return "ZTeskerPhoning"; }
    bool Execute() override;
    bool Update() override;
    void Terminate() override;
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return layer && layer == m_pCurrentAnim; }
    // One line by its index; past the lines, the wait before the end. False ends the call.
    bool StartDialog(int index);

    Animation::Header* m_pAnim = nullptr;
    ZItem* m_pPhone;
    ZItem* m_pLeftItem = nullptr;
    ZItem* m_pRightItem = nullptr;
    const char* m_apLines[kLines];
    int m_iLine = 0;
    float m_fEndWaitStart = 0.0f;

private:
    bool m_bExecuted = false;
    bool m_bCameraPushed = false;
};

class ZTeskerUsePhone : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000034;
    // The script message a phone hears when it is answered (no data).
    static constexpr unsigned short kMsgCallOnPhone = 2173;

    explicit ZTeskerUsePhone(ZTesker3* player);

    bool Execute() override;
    bool CallBack() override { return false; }
    void Terminate() override;
    bool AnimEnd(Animation::ActiveAnimation* layer) override { return layer && layer == m_pCurrentAnim; }

    ZItem* m_pExpectedItem = nullptr;
    Animation::Header* m_pAnim = nullptr;
    ZGEOM* m_pPhoneGeom = nullptr;
    ZTesker3* m_pTesker;

private:
    bool m_bExecuted = false;
};
