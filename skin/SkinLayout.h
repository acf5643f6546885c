#pragma once
// Reading the skin's layout files ("Interface/<dialog>_config.ini"): section and key names,
// the number lists of sizes, rectangles and colours, and the control entries.

#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"

#include <QImage>
#include <QRegion>
#include <QString>

#include <vector>

namespace skinlayout {

// Sections.
inline const QString kMainSettings = QStringLiteral("MainSettings");
inline const QString kMainButtons = QStringLiteral("MainButtons");
inline const QString kStaticText = QStringLiteral("StaticText");
inline const QString kInfoBox = QStringLiteral("InfoBox");
inline const QString kCombo = QStringLiteral("Combo");
inline const QString kIPCombo = QStringLiteral("IPCombo");
inline const QString kSlider = QStringLiteral("Slider");

// Keys of "MainSettings".
inline const QString kBackImageUp = QStringLiteral("BackImage_Up");
inline const QString kBackImageOver = QStringLiteral("BackImage_Over");
inline const QString kBackImageDown = QStringLiteral("BackImage_Down");
inline const QString kBackImageDisable = QStringLiteral("BackImage_Disable");
inline const QString kMainWindowSize = QStringLiteral("MainWindow_Size");
inline const QString kIsUseMask = QStringLiteral("IsUseMask");
inline const QString kIsFullScreen = QStringLiteral("IsFullScreen");
// Thumb images of section "Slider".
inline const QString kBackImageNormal = QStringLiteral("BackImage_Normal");

// Endings of a control's keys.
inline const QString kIsVisible = QStringLiteral("_IsVisible");
inline const QString kPosition = QStringLiteral("_Position");
inline const QString kTipText = QStringLiteral("_TipText");
inline const QString kTextColor = QStringLiteral("_TextColor");
inline const QString kBackColor = QStringLiteral("_BackColor");

// Values are read into buffers of 64 characters (62 for the window size).
constexpr int kValueChars = 64;
constexpr int kSizeChars = 62;

// The largest coordinate, width or height a layout file may give a window or a control; a
// value beyond it is refused (a 20000-pixel button would cut four images of 1.6 GB each).
constexpr int kMaxExtent = 8192;

}  // namespace skinlayout

// The number of a list part: leading blanks skipped, an optional sign, leading digits; none
// gives 0.
int SkinNumber(const QString& text);
// The `count` numbers of a list: each but the last is the text between its commas (0 when the
// closing comma is missing); the last is the text after the comma before it, or the whole
// text when that comma is missing.
std::vector<int> ParseSkinNumberList(const QString& text, int count);
SIZE ParseSkinSize(const QString& text);
CRect ParseSkinRect(const QString& text);
// RGB(red, green, blue), each component its low 8 bits; empty text is black.
COLORREF ParseSkinColor(const QString& text);

// A value of a layout file, cut to the buffer.
QString ReadSkinString(const QString& section, const QString& key, const QString& file,
                       int bufferChars = skinlayout::kValueChars);
// The control's rectangle: its "_Position" when "_IsVisible" is non-zero, else empty.
CRect ReadSkinControlRect(const QString& name, const QString& section, const QString& file);
QString ReadSkinTipText(const QString& name, const QString& section, const QString& file);
COLORREF ReadSkinTextColor(const QString& name, const QString& section, const QString& file);
SIZE ReadSkinMainWindowSize(const QString& file);

// True when every coordinate lies within -kMaxExtent..kMaxExtent and neither side is longer
// than kMaxExtent; a size within 0..kMaxExtent.
bool SkinRectWithinLimits(const RECT& rect);
bool SkinSizeWithinLimits(const SIZE& size);
// The control rectangle the creators use: empty when it is beyond the limits, else clipped to
// the background of `background` size (left as it is when there is no background).
CRect BoundSkinControlRect(const CRect& rect, const QSize& background);
// "Skin layout value out of range: <file> [<section>] <key>=<value>", for the message box.
QString SkinLimitMessage(const QString& file, const QString& section, const QString& key, const QString& value);

// The union of the pixels of `image` (within width x height) whose colour differs from the key.
QRegion MaskRegionFromImage(const QImage& image, int width, int height, COLORREF key);
// The transparent key colour of every skinned window's shape.
constexpr COLORREF kSkinKeyColour = 0xFF00FF;
// Whether any pixel of the image has the key colour.
bool HasKeyColour(const QImage& image, COLORREF key);
// The image with each key-coloured pixel given the colour of the nearest other pixel of its row
// (of the nearest row with one, for a row of key colour only), so that drawing it never shows
// the key where the window system does not cut the shape away.
QImage FillKeyColour(const QImage& image, COLORREF key);
// The shape of a window of `client` size whose background is `image`: the background's pixels
// that are not the key colour, and all of the client area the background does not cover.
QRegion WindowShapeFromImage(const QImage& image, const QSize& client, COLORREF key);
