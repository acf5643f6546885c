/*
 * Builds the look of a skinned dialog from its layout file. The background pointers set by
 * LoadBackImages are the shared state: the size fallback, the window shape, the painting and the
 * cutting of control images all read them, so they have to be loaded first. ControlRect supplies
 * the place of each control, and the creators cut the same rectangle out of the state backgrounds
 * before or around creating the window. Values that cannot be used are reported in a message box
 * and loading goes on with a fallback, except for a slider, which is left without a window.
 */
#include "skin/LoadBmp.h"

#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Profile.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinCbx.h"
#include "skin/SkinLayout.h"
#include "skin/SkinSlider.h"
#include "skin/SkinText.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

namespace {

// An empty name, as a layout without that key gives, ends as null without asking the store, so
// callers need only one null test.
CBitmap* StoreBitmap(const QString& name)
{
    return name.isEmpty() ? nullptr : GetSkinBitmapStore().Lookup(name);
}

}  // namespace

void ShowSkinLoadFailure(const QString& bitmapName)
{
    // The three-argument arg() fills the places in one pass, so a "%1" or "%3" inside a bitmap
    // name is shown as it stands and not replaced again.
    const QString text = QStringLiteral("%1: %2 %3!")
                             .arg(SkinTranslate(QStringLiteral("Load background image")), bitmapName,
                                  SkinTranslate(QStringLiteral("failed")));
    ::MessageBox(0, text, SkinTranslate(QStringLiteral("System Prompt")), MB_ICONEXCLAMATION);
}

void ShowSkinLayoutRefusal(const QString& file, const QString& section, const QString& key)
{
    // The value is read again as plain text, so the message shows what the file holds and not the
    // numbers parsed from it.
    const QString value = ReadSkinString(section, key, file);
    ::MessageBox(0, SkinLimitMessage(file, section, key, value), SkinTranslate(QStringLiteral("System Prompt")),
                 MB_ICONEXCLAMATION);
}

QString CLoadBmp::LayoutFile() const
{
    // The two parts are joined without a separator, so the layout path has to begin with its own.
    return NormalizePath(m_strBaseDir + m_strLayoutPath);
}

void CLoadBmp::Load(CWnd* owner, const QString& layoutPath, const QString& baseDirectory)
{
    m_pOwner = owner;
    m_strLayoutPath = layoutPath;
    m_strBaseDir = baseDirectory;
    // The order matters: a refused window size falls back on the background's, the shape is
    // computed from the client area that the sizing leaves, and the controls are cut from the
    // backgrounds. The result of LoadBackImages is not used, so the later steps must cope with
    // null backgrounds.
    LoadBackImages();
    ApplyMainWindowSize();
    ApplyKeyShape();
    CreateControls();
}

void CLoadBmp::ApplyKeyShape()
{
    // Only a top-level owner with a window and a background that contains the key colour gets a
    // region. In the other cases the window's present region is left alone.
    if (!m_pOwner || !m_pOwner->GetSafeHwnd() || (m_pOwner->GetStyle() & WS_CHILD) || !m_pBackUp ||
        !m_pBackUp->GetSafeHandle() || !HasKeyColour(m_pBackUp->GetImage(), kSkinKeyColour))
        return;
    CRect client;
    m_pOwner->GetClientRect(&client);
    CRgn shape;
    shape.CreateFromRegion(WindowShapeFromImage(m_pBackUp->GetImage(), QSize(client.Width(), client.Height()),
                                                kSkinKeyColour));
    m_pOwner->SetWindowRgn(&shape, TRUE);
}

BOOL CLoadBmp::LoadBackImages()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    // The old pointers go first, so an early return leaves all four null instead of a mix of two
    // skins.
    ReleaseBackImages();
    const QString up = ReadSkinString(kMainSettings, kBackImageUp, file);
    if (up.isEmpty())
        return FALSE;
    m_pBackUp = StoreBitmap(up);
    if (!m_pBackUp) {
        ShowSkinLoadFailure(up);
        return FALSE;
    }
    // Painting uses this filled copy, while m_pBackUp keeps its key colour because ApplyKeyShape
    // and the cutting still work on the original.
    if (m_pBackUp->GetSafeHandle())
        m_paintedBack.CreateFromImage(FillKeyColour(m_pBackUp->GetImage(), kSkinKeyColour));
    // Only the normal background is required. A missing hover, pressed or disabled one stays null
    // and gives neither a message nor FALSE.
    m_pBackOver = StoreBitmap(ReadSkinString(kMainSettings, kBackImageOver, file));
    m_pBackDown = StoreBitmap(ReadSkinString(kMainSettings, kBackImageDown, file));
    m_pBackDisable = StoreBitmap(ReadSkinString(kMainSettings, kBackImageDisable, file));
    return TRUE;
}

QSize CLoadBmp::BackgroundSize() const
{
    // QSize() is -1 by -1, so callers have to test isEmpty() and not compare with zero.
    return m_pBackUp && m_pBackUp->GetSafeHandle() ? m_pBackUp->GetImage().size() : QSize();
}

SIZE CLoadBmp::MainWindowSize(bool report) const
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    const SIZE size = ReadSkinMainWindowSize(file);
    if (SkinSizeWithinLimits(size))
        return size;
    // ApplyMainWindowSize asks for the message, GetMainWindowSize does not, so querying the size
    // never opens a box. A refused size with an 800 by 600 background returns 800 by 600 either
    // way.
    if (report)
        ShowSkinLayoutRefusal(file, kMainSettings, kMainWindowSize);
    // A refused size gives the background's, the size the dialog is drawn for (0 by 0 without).
    const QSize background = BackgroundSize();
    return background.isEmpty() ? SIZE{0, 0} : SIZE{background.width(), background.height()};
}

CRect CLoadBmp::ControlRect(const QString& name, const QString& section, const QString& file) const
{
    const CRect rect = ReadSkinControlRect(name, section, file);
    // The check decides only about the message; the rectangle returned comes from
    // BoundSkinControlRect in both cases.
    if (!SkinRectWithinLimits(rect))
        ShowSkinLayoutRefusal(file, section, name + skinlayout::kPosition);
    return BoundSkinControlRect(rect, BackgroundSize());
}

void CLoadBmp::ApplyMainWindowSize()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    GetPrivateProfileInt(kMainSettings, kIsUseMask, 0, file);  // read; no effect
    const SIZE size = MainWindowSize(true);
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->MoveWindow(0, 0, size.cx, size.cy, TRUE);
    GetPrivateProfileInt(kMainSettings, kIsFullScreen, 0, file);  // read; no effect
}

void CLoadBmp::GetMainWindowSize(int* width, int* height) const
{
    const SIZE size = MainWindowSize(false);
    if (width)
        *width = size.cx;
    if (height)
        *height = size.cy;
}

void CLoadBmp::PaintBackground(CDC* dc) const
{
    if (!dc || !m_pBackUp || !m_pBackUp->GetSafeHandle() || !m_pOwner)
        return;
    CRect client;
    m_pOwner->GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    // The raw background serves when no filled copy exists. The cast is needed because this method
    // is const while SelectObject takes a non-const bitmap; the bitmap is only read here.
    CBitmap* back = m_paintedBack.GetSafeHandle() ? const_cast<CBitmap*>(&m_paintedBack) : m_pBackUp;
    CBitmap* old = memory.SelectObject(back);
    dc->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC again: GDI does not delete a bitmap that is still
    // selected, nor select it into a second DC.
    memory.SelectObject(old);
}

void CLoadBmp::PaintBackgroundOr(CDC* dc, COLORREF fill) const
{
    if (!dc || !m_pOwner)
        return;
    // This is the same test PaintBackground makes; without it that method would return silently
    // and leave the client area unpainted.
    if (m_pBackUp && m_pBackUp->GetSafeHandle()) {
        PaintBackground(dc);
        return;
    }
    CRect client;
    m_pOwner->GetClientRect(&client);
    dc->FillSolidRect(&client, fill);
}

void CLoadBmp::ReleaseBackImages()
{
    // The four pointers are only dropped, whereas the filled copy belongs to this object and is
    // deleted.
    m_pBackUp = m_pBackOver = m_pBackDown = m_pBackDisable = nullptr;
    m_paintedBack.DeleteObject();
}

void CLoadBmp::ReleaseControl(CWnd& control)
{
    if (control.GetSafeHwnd())
        control.DestroyWindow();
}

void CLoadBmp::CreateSkinButton(const QString& name, const QString& section, const QString& file, CxSkinButton& button,
                                UINT id)
{
    ReleaseControl(button);
    const CRect rect = ControlRect(name, section, file);
    CBitmap normal, hover, pressed, disabled;
    // Each background shows the whole dialog in one state, so one rectangle serves all four: a
    // button at (10, 20) to (90, 44) takes the same 80 by 24 piece from each. The rectangle was
    // bounded by the normal background's size, so the others should be as large.
    CutBitmap(m_pBackUp, &normal, rect);
    CutBitmap(m_pBackOver, &hover, rect);
    CutBitmap(m_pBackDown, &pressed, rect);
    CutBitmap(m_pBackDisable, &disabled, rect);
    button.Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, m_pOwner, id);
    // The arguments run normal, pressed, hover, disabled, unlike the cutting above. A state
    // without an image is passed as null.
    button.SetSkinBitmaps(normal.GetSafeHandle() ? &normal : nullptr, pressed.GetSafeHandle() ? &pressed : nullptr,
                          hover.GetSafeHandle() ? &hover : nullptr, disabled.GetSafeHandle() ? &disabled : nullptr);
    const QString tip = ReadSkinTipText(name, section, file);
    if (!tip.isEmpty())
        button.SetToolTipText(SkinTranslate(tip));
}

void CLoadBmp::CreateSkinButtons(std::initializer_list<ButtonSpec> buttons, const QString& section,
                                 COLORREF captionColour, Translator translate)
{
    const QString file = LayoutFile();
    for (const ButtonSpec& b : buttons) {
        CreateSkinButton(QLatin1String(b.key), section, file, b.button, b.id);
        // The caption is dereferenced, so a button without one needs "" and not a null pointer.
        // Without a translator the key itself becomes the caption.
        if (*b.caption)
            b.button.SetButtonText(translate ? translate(QLatin1String(b.caption)) : QLatin1String(b.caption));
        b.button.m_crCaption = captionColour;
    }
}

void CLoadBmp::CreateSkinButton2(const QString& name, const QString& section, const QString& file, CxSkinButton& button,
                                 UINT id)
{
    CreateSkinButton(name, section, file, button, id);
}

void CLoadBmp::CreateSkinStatic(const QString& name, const QString& section, const QString& file, CStaticEx& label)
{
    ReleaseControl(label);
    const CRect rect = ControlRect(name, section, file);
    // All labels get the same id, so they have to be reached through their member objects and not
    // by id.
    label.Create(QString(), WS_CHILD | WS_VISIBLE, rect, m_pOwner, 0xFFFF);
    ReadSkinString(section, name + skinlayout::kBackColor, file);  // read; no effect
    label.m_crText = ReadSkinTextColor(name, section, file);
    label.Invalidate(FALSE);
}

void CLoadBmp::CreateSkinCombo(const QString& name, const QString& section, const QString& file, CSkinCbx& combo,
                               UINT id, BOOL listOnly)
{
    ReleaseControl(combo);
    const CRect rect = ControlRect(name, section, file);
    CBitmap normal, hover, pressed, disabled;
    CutBitmap(m_pBackUp, &normal, rect);
    CutBitmap(m_pBackOver, &hover, rect);
    CutBitmap(m_pBackDown, &pressed, rect);
    CutBitmap(m_pBackDisable, &disabled, rect);
    combo.SetSkinBitmaps(&normal, &pressed, &hover, &disabled);
    // The styles differ only in the lowest bit, which turns the drop-down with an edit field into
    // one that allows list choices only.
    const DWORD style = listOnly ? 0x54310243 : 0x54310242;
    CRect created = rect;
    // The height given to a drop-down combo at creation includes its list. A 24 pixel high layout
    // rectangle is created 74 high, and SetFaceHeight then receives the 24 for the closed face.
    created.bottom += 50;
    combo.Create(style, created, m_pOwner, id);
    combo.SetFaceHeight(created, rect.Height());
}

void CLoadBmp::CreateSkinSlider(const QString& name, const QString& section, const QString& file, CSkinSlider& slider,
                                UINT id)
{
    using namespace skinlayout;
    ReleaseControl(slider);
    const CRect rect = ControlRect(name, section, file);
    CBitmap channel;
    CutBitmap(m_pBackUp, &channel, rect);
    const QString keys[4] = {kBackImageNormal, kBackImageOver, kBackImageDown, kBackImageDisable};
    CBitmap* thumbs[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The thumbs come from the common slider section and not from `section`, so all sliders of
        // one layout file share them; only the channel is cut from the background.
        const QString thumbName = ReadSkinString(kSlider, keys[i], file);
        thumbs[i] = StoreBitmap(thumbName);
        // One missing thumb, an empty name included, ends the creation. The earlier window is
        // already destroyed by then, so the slider has none.
        if (!thumbs[i]) {
            ShowSkinLoadFailure(thumbName);
            return;
        }
    }
    // Order: normal, pressed, hover, disabled.
    slider.SetSkinBitmaps(thumbs[0], thumbs[2], thumbs[1], thumbs[3], &channel);
    slider.CreateSlider(rect, m_pOwner, id);
}

BOOL BuildMaskRegion(const CBitmap* bitmap, const CLoadBmp* skin, COLORREF key, CRgn* region)
{
    if (!bitmap || !bitmap->GetSafeHandle() || !region)
        return FALSE;
    const CBitmap* back = skin ? skin->BackImageUp() : nullptr;
    // The region is bounded by the skin's background when there is one, otherwise by the bitmap's
    // own size. FALSE therefore comes only from a missing bitmap or a null region.
    const QSize size = back && back->GetSafeHandle() ? back->GetImage().size() : bitmap->GetImage().size();
    region->CreateFromRegion(MaskRegionFromImage(bitmap->GetImage(), size.width(), size.height(), key));
    return TRUE;
}
