/*
 * Builds ready-made widgets under a parent group from the look stored in the handler. The simple
 * ones are created uninitialised, given font, colour and text, and only then passed through
 * Initialised; frames are duplicated from a template instead. CreateSimpleDialog combines the
 * others and places the results from their measured sizes. Font and templates are held as refs and
 * resolved at each call, so one that no longer exists makes the call answer null.
 */
#include "game/gui/toolkit/gfxhandler.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/classregistry.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/panel.h"

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZWinGfxHandler, ZWinGfxHandler::kClass, "ZWINGROUP")

namespace {

const bool s_bGfxHandlerRegistered = ZRegisterGeomClass<ZWinGfxHandler>();

const char* WithoutPercent(const char* text)
{
    // Drops a single leading percent sign, so "%%x" becomes "%x", and turns null into an empty
    // string. The result points into the caller's text and lives no longer than it does.
    return text && text[0] == '%' ? text + 1 : (text ? text : "");
}

// Initialises a new geom; deletes it and answers null when that fails.
template <class T>
T* Initialised(ZGEOM* geom)
{
    if (!geom)
        return nullptr;
    // The type is tested first, so DoInit never runs on an object of the wrong class.
    if (!geom->IsA<T>() || !geom->DoInit()) {
        if (ZGEOM::RefToPtr(geom->GetRef()) == geom)
            geom->Delete();
        return nullptr;
    }
    return static_cast<T*>(geom);
}

}  // namespace

void ZWinGfxHandler::ClassInit()
{
    ZWINGROUP::ClassInit();
    // The handler only supplies data to the widgets, so it is kept out of view itself.
    Hide(true);
}

void ZWinGfxHandler::CopyData(const ZGEOM* source)
{
    ZWINGROUP::CopyData(source);
    if (!source || !source->IsA<ZWinGfxHandler>())
        return;
    const auto* other = static_cast<const ZWinGfxHandler*>(source);
    // Refs are copied as they are: the copy shares the font and frame templates with its source
    // and does not duplicate them.
    std::memcpy(m_arGeoms, other->m_arGeoms, sizeof m_arGeoms);
    std::memcpy(m_alValues, other->m_alValues, sizeof m_alValues);
    m_rFont = other->m_rFont;
    std::memcpy(m_alStateColours, other->m_alStateColours, sizeof m_alStateColours);
    // Copies the pointer and not the characters, so the string must outlive both handlers.
    m_pButtonText = other->m_pButtonText;
    m_lExtra = other->m_lExtra;
}

ZFONT* ZWinGfxHandler::Font() const
{
    ZGEOM* geom = m_rFont ? RefToPtr(m_rFont) : nullptr;
    // A ref to an object that is not a font counts as no font, and both text builders then answer
    // null before creating anything.
    return geom && geom->IsA<ZFONT>() ? static_cast<ZFONT*>(geom) : nullptr;
}

ZGEOM* ZWinGfxHandler::CreateText(ZWINGROUP* parent, const char* text, uint32_t classId)
{
    ZFONT* font = Font();
    if (!font || !parent)
        return nullptr;
    ZGEOM* geom = parent->CreateResourceGeom("Text", kTextResource, classId, false);
    // The caller chooses classId, so the result is checked before the cast; an object that is no
    // ZCHAROBJ is deleted rather than left under the parent.
    if (!geom || !geom->IsA<ZCHAROBJ>()) {
        if (geom)
            geom->Delete();
        return nullptr;
    }
    auto* line = static_cast<ZCHAROBJ*>(geom);
    line->SetFont(font);
    line->SetColor(m_alStateColours[0]);
    line->SetText(WithoutPercent(text));
    return Initialised<ZCHAROBJ>(line);
}

ZGEOM* ZWinGfxHandler::CreateMultiLineText(ZWINGROUP* parent, const char* text, uint32_t width)
{
    ZFONT* font = Font();
    if (!font || !parent)
        return nullptr;
    ZGEOM* geom = parent->CreateGeom("MultiLineText", ZLINEOBJ::kClass, false);
    if (!geom || !geom->IsA<ZLINEOBJ>()) {
        if (geom)
            geom->Delete();
        return nullptr;
    }
    auto* lines = static_cast<ZLINEOBJ*>(geom);
    lines->SetFont(font);
    lines->SetColor(m_alStateColours[0]);
    // Width, font and colour are all in place before the text is set, and DoInit comes last.
    lines->SetWidth(int(width));
    lines->SetText(WithoutPercent(text));
    return Initialised<ZLINEOBJ>(lines);
}

ZGEOM* ZWinGfxHandler::CreateTextButton(ZWINGROUP* parent, const char* text, uint32_t controlId,
                                        uint32_t textAlignment)
{
    if (!parent)
        return nullptr;
    ZGEOM* geom = parent->CreateGeom("TextButton", ZBUTTON::kClass, false);
    if (!geom || !geom->IsA<ZBUTTON>()) {
        if (geom)
            geom->Delete();
        return nullptr;
    }
    auto* button = static_cast<ZBUTTON*>(geom);
    // The button gets its own copy of the six state colours, so later changes to the handler's
    // colours do not reach it.
    button->m_bStateColours = true;
    std::memcpy(button->m_alStateColours, m_alStateColours, sizeof m_alStateColours);
    // The label is made as a child of the button before the button is initialised. When it fails,
    // the empty button is removed again, so the parent keeps no half-built widget.
    ZGEOM* label = CreateText(button, text, ZCHAROBJ::kClass);
    if (!label) {
        button->Delete();
        return nullptr;
    }
    static_cast<ZCHAROBJ*>(label)->SetType(0x2F);
    button->SetControlId(int(controlId));
    if (!Initialised<ZBUTTON>(button))
        return nullptr;
    button->SetState(ZCONTROL::kNormal);
    // Only the low byte is used: 0x121 would set alignment 0x21.
    static_cast<ZCHAROBJ*>(label)->SetAlignment(uint8_t(textAlignment & 0xFF));
    return button;
}

ZGEOM* ZWinGfxHandler::CreateFrame(ZWINGROUP* parent, uint32_t width, uint32_t height, bool alternative)
{
    const ZGEOMREF ref = m_arGeoms[alternative ? kAlternativeFrame : kNormalFrame];
    ZGEOM* model = ref ? RefToPtr(ref) : nullptr;
    if (!model || !parent)
        return nullptr;
    // These nine values are what the GUI code uses as the unrotated matrix, with the ones on the
    // other diagonal; MouseHitAt in the window manager uses the same layout.
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    ZGEOM* copy = model->DuplicateInit(parent, identity, origin, nullptr, false);
    if (!copy)
        return nullptr;
    // The template may be any object. Only a ZFRAME is resized, with width and height as its inner
    // size; anything else keeps the template's size.
    if (copy->IsA<ZFRAME>())
        static_cast<ZFRAME*>(copy)->SetSize(int(width), int(height));
    return copy;
}

ZGEOM* ZWinGfxHandler::CreateSimpleDialog(ZWINGROUP* parent, ZCONTROL*, const char* message, uint32_t controlId,
                                          uint32_t, uint32_t width)
{
    if (!parent)
        return nullptr;
    ZGEOM* geom = parent->CreateGeom("Dialog", ZPANEL::kClass, false);
    if (!geom || !geom->IsA<ZPANEL>()) {
        if (geom)
            geom->Delete();
        return nullptr;
    }
    auto* dialog = static_cast<ZPANEL*>(geom);
    ZGEOM* text = CreateMultiLineText(dialog, message, width);
    // GetSize is treated as giving half extents, hence the doubling here and for the frame below.
    // A width of 200 and a half height of 30 ask for a frame with an inner size of 220 by 100.
    float half[3] = {};
    if (text)
        text->GetSize(half);
    ZGEOM* frame = text ? CreateFrame(dialog, width + 20, uint32_t(int(2.0f * half[1])) + 40, false) : nullptr;
    if (!frame) {
        dialog->Delete();
        return nullptr;
    }
    const float framePos[3] = {0.0f, 0.0f, 100.0f};
    frame->SetPos(framePos);
    float size[3];
    frame->GetSize(size);
    // Everything else is placed from the measured frame. For W 236 and H 116 the text goes to
    // (118, 50) and the buttons to x 110 and 126 at y 104.
    const int W = int(2.0f * size[0]), H = int(2.0f * size[1]);
    const float textPos[3] = {float(W / 2), float(H / 2 - 8), 80.0f};
    text->SetPos(textPos);
    if (text->IsA<ZWINOBJ>())
        static_cast<ZWINOBJ*>(text)->SetAlignment(ZWINOBJ::kCentre | ZWINOBJ::kMiddle);
    ZGEOM* first = CreateTextButton(dialog, m_pButtonText, controlId, 0x21);
    ZGEOM* second = first ? CreateTextButton(dialog, m_pButtonText, controlId, 0x22) : nullptr;
    // The second button is tried only after the first succeeded, so this one test covers both;
    // deleting the dialog ends the attempt.
    if (!second) {
        dialog->Delete();
        return nullptr;
    }
    const float firstPos[3] = {float(W / 2 - 8), float(H - 12), 80.0f};
    const float secondPos[3] = {float(W / 2 + 8), float(H - 12), 80.0f};
    first->SetPos(firstPos);
    second->SetPos(secondPos);
    float parentPos[3];
    parent->GetPos(parentPos);
    const int sw = g_pSysInterface ? int(g_pSysInterface->m_alScreenSize[0]) : 512;
    const int sh = g_pSysInterface ? int(g_pSysInterface->m_alScreenSize[1]) : 448;
    // With the parent at 0, 0 on a 512 by 448 screen, a dialog of 236 by 116 lands at (138, 166),
    // which centres it.
    const float at[3] = {float((sw - int(parentPos[0]) - W) / 2), float((sh - int(parentPos[1]) - H) / 2), 0.0f};
    dialog->SetPos(at);
    return dialog;
}
