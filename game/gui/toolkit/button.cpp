/*
 * A press, its release and a click drive the button's state on top of the plain control's focus
 * and command handling. A normal button goes to pushed in Push and subscribes to the left button's
 * key-up, which OnKeyUp turns back into normal. A check button gets no pushed state here and is
 * toggled in Click instead.
 */
#include "game/gui/toolkit/button.h"

#include "engine/foundation/propenums.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/gui/toolkit/controlsound.h"
#include "game/gui/toolkit/guiwindows.h"

KVN_GEOM_CLASS_DEFINE(ZBUTTON, ZBUTTON::kClass, "ZCONTROL")

namespace {

const bool s_bButtonRegistered = ZRegisterGeomClass<ZBUTTON>();

const ZEnumItem kButtonTypes[] = {
    {nullptr, ZBUTTON::ZBT_NORMAL, "ZBT_NORMAL"},
    {&kButtonTypes[0], ZBUTTON::ZBT_CHECKBUTTON, "ZBT_CHECKBUTTON"},
};
const ZEnumInfo s_ButtonTypesInfo = {&kButtonTypes[1], "ZBUTTON::_ButtonTypes", 4};

// The initial state is only ever written by the scene stream.
struct SInitialStateOps {
    static void Load(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        int32_t value = 0;
        stream.ExchangeEnum(stream.GetToken(node.m_pName), &value, 1, g_EnumInfoEInitialState);
        // The state goes straight into m_lState, with no notice and no change of graphics;
        // ZCONTROL::ClassInit2 is what applies a stored state through SetState.
        ZBUTTON::SetInitialState(RTP::PropertyOwner<ZBUTTON>(object), value);
    }
    static void Save(const RTP::ZPropertyBase&, ISerializerStream&, ZSerializableBase&)
    {
        RTP::WriteOnlyProperty("ZBUTTON initial state");
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Load, &Save};
};

const RTP::ZPropertyBase s_ButtonType = {nullptr, nullptr, RTP::kSceneStream,
                                         RTP::kEnum<&ZBUTTON::m_iButtonType, s_ButtonTypesInfo>};
const RTP::ZPropertyBase s_InitialState = {&s_ButtonType, nullptr, RTP::kSceneStream, &SInitialStateOps::s_Ops};

constexpr float kSubscriberWeight = 10.0f;

}  // namespace

const RTP::ZPropertyInfo ZBUTTON::Info = {&s_InitialState, &ZCONTROL::Info, "ZBUTTON"};

void ZBUTTON::CopyData(const ZGEOM* source)
{
    ZCONTROL::CopyData(source);
    if (source && source->IsA<ZBUTTON>())
        m_iButtonType = static_cast<const ZBUTTON*>(source)->m_iButtonType;
}

void ZBUTTON::Push(bool)
{
    if (IsDisabled())
        return;
    if (m_iButtonType == ZBT_NORMAL)
        SetState(kPushed);
    GrabFocus();
    if (ZWINDOWS* windows = GetSystem())
        windows->AddSubscriber(ZWM_KEYUP, ZW_LBUTTON, this, kSubscriberWeight, true);
}

bool ZBUTTON::OnKeyUp(uint32_t key)
{
    // The key-up can also arrive after the state has moved on, or for a check button that was not
    // pushed; false then leaves it unhandled.
    if (key != uint32_t(ZW_LBUTTON) || m_lState != kPushed)
        return false;
    SetState(kNormal);
    return true;
}

void ZBUTTON::Release()
{
    if (!IsDisabled() && m_iButtonType == ZBT_NORMAL)
        SetState(kNormal);
}

void ZBUTTON::MouseEnter(bool sound)
{
    // While the button is held down, the pointer may cross its edge without replacing kPushed;
    // otherwise OnKeyUp would no longer find the state it waits for.
    if (m_iButtonType == ZBT_NORMAL && m_lState != kPushed && !IsDisabled())
        ZCONTROL::MouseEnter(sound);
}

void ZBUTTON::MouseLeave()
{
    if (m_iButtonType == ZBT_NORMAL && m_lState != kPushed && !IsDisabled())
        ZCONTROL::MouseLeave();
}

void ZBUTTON::Click()
{
    if (IsDisabled())
        return;
    // The toggle comes before the command goes out, so that the new checked state is in place when
    // the owner is told.
    if (m_iButtonType == ZBT_CHECKBUTTON)
        CheckButton(!IsChecked());
    ZCONTROL::Click();
    // The sound-off switch lasts for one click: it is cleared below whether or not the sound
    // played.
    if (!ControlButtonSoundOff())
        ControlMenuSound(5, false);
    ControlSetButtonSoundOff(false);
}
