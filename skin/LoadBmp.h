#pragma once
// CLoadBmp: the base of the skin layout holders. A holder is a member of its dialog and holds
// the dialog's skinned controls; Load reads the dialog's layout file, takes the four state
// backgrounds from the skin bitmap store, sizes the dialog and lets the subclass create its
// controls through the creators, which cut each control's state images out of the backgrounds.

#include "platform/win/Bitmap.h"
#include "platform/win/Geometry.h"
#include "platform/win/Rgn.h"
#include "platform/win/Wnd.h"

#include <QSize>
#include <QString>

#include <initializer_list>

class CDC;
class CSkinCbx;
class CSkinSlider;
class CStaticEx;
class CxSkinButton;

class CLoadBmp {
public:
    CLoadBmp() = default;
    virtual ~CLoadBmp() = default;
    CLoadBmp(const CLoadBmp&) = delete;
    CLoadBmp& operator=(const CLoadBmp&) = delete;

    // The subclass creates its controls, in a fixed order, through the creators below.
    virtual void CreateControls() = 0;

    // Stores owner and path parts, loads the backgrounds, sizes the owner, creates the
    // controls (also when the backgrounds failed). The layout file is baseDirectory followed by
    // layoutPath ("<program>/Interface" and "\quit_config.ini").
    void Load(CWnd* owner, const QString& layoutPath, const QString& baseDirectory);
    BOOL LoadBackImages();
    void ApplyMainWindowSize();
    void GetMainWindowSize(int* width, int* height) const;
    // The normal background 1:1 at (0, 0), as large as the owner's client area; its key-colour
    // pixels in the colour beside them, so a window the window system cannot shape never shows
    // the key.
    void PaintBackground(CDC* dc) const;
    // Gives a top-level owner the shape of its background: the key colour cut away.
    void ApplyKeyShape();
    // The background, or the owner's client area in `fill` when the skin has none.
    void PaintBackgroundOr(CDC* dc, COLORREF fill) const;
    // Forgets the backgrounds (they stay the store's).
    void ReleaseBackImages();

    QString LayoutFile() const;
    CWnd* Owner() const { return m_pOwner; }
    CBitmap* BackImageUp() const { return m_pBackUp; }
    CBitmap* BackImageOver() const { return m_pBackOver; }
    CBitmap* BackImageDown() const { return m_pBackDown; }
    CBitmap* BackImageDisable() const { return m_pBackDisable; }

    // ---- creators, for CreateControls ----
    void CreateSkinButton(const QString& name, const QString& section, const QString& file, CxSkinButton& button, UINT id);
    void CreateSkinButton2(const QString& name, const QString& section, const QString& file, CxSkinButton& button, UINT id);
    void CreateSkinStatic(const QString& name, const QString& section, const QString& file, CStaticEx& label);
    void CreateSkinCombo(const QString& name, const QString& section, const QString& file, CSkinCbx& combo, UINT id,
                         BOOL listOnly);
    void CreateSkinSlider(const QString& name, const QString& section, const QString& file, CSkinSlider& slider, UINT id);

    // One button of a layout section: its key, the member, its command id and the language key
    // of its caption ("" for none).
    struct ButtonSpec {
        const char* key;
        CxSkinButton& button;
        UINT id;
        const char* caption;
    };
    using Translator = QString (*)(const QString& key);
    // Creates each button from the section of the layout file, its caption (when it has one)
    // through `translate` and every caption drawn in captionColour.
    void CreateSkinButtons(std::initializer_list<ButtonSpec> buttons, const QString& section, COLORREF captionColour,
                           Translator translate);

protected:
    // A control object that still has a window from an earlier load loses it first.
    static void ReleaseControl(CWnd& control);
    // The size of the normal background (empty without one).
    QSize BackgroundSize() const;
    // "MainWindow_Size"; a size beyond the limits is refused (reported when asked) and the
    // background's size taken instead.
    SIZE MainWindowSize(bool report) const;
    // The control's rectangle, clipped to the background; one beyond the limits is reported
    // with the layout file's name and the control gets an empty rectangle.
    CRect ControlRect(const QString& name, const QString& section, const QString& file) const;

    QString m_strBaseDir;
    QString m_strLayoutPath;
    CBitmap* m_pBackUp = nullptr;
    CBitmap* m_pBackOver = nullptr;
    CBitmap* m_pBackDown = nullptr;
    CBitmap* m_pBackDisable = nullptr;
    CWnd* m_pOwner = nullptr;
    CBitmap m_paintedBack;  // the normal background without its key colour
};

// The region of the bitmap's pixels (within the holder's normal background) that are not the
// key colour. FALSE when the bitmap or the holder's background is missing.
BOOL BuildMaskRegion(const CBitmap* bitmap, const CLoadBmp* skin, COLORREF key, CRgn* region);
// The load-failure message ("Load background image: <name> failed!").
void ShowSkinLoadFailure(const QString& bitmapName);
// The message of a layout value beyond the limits, naming the file, section and key.
void ShowSkinLayoutRefusal(const QString& file, const QString& section, const QString& key);
