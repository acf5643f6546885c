#pragma once
// The default skin's drawing: one description per dialog (JSON) gives the window size and
// shape, the static decoration and the skinned controls; from it the four state backgrounds
// (normal, hover, pressed, disabled) are drawn, with magenta where the window is cut away, and
// the layout file is written with the section and key names the loader reads. Loose bitmaps
// (scroll-bar parts, splash pictures, table-driven buttons) are drawn from small recipes.

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>

namespace skingen {

enum class State { Normal, Hover, Pressed, Disabled };

// Everything one run wrote, for the caller's summary.
struct Output {
    QStringList bitmaps;  // paths of bitmaps written
    QStringList layouts;  // paths of layout files written
    QStringList errors;
};

// Rectangles in descriptions are [left, top, right, bottom] with right and bottom exclusive.
QRect RectFromJson(const QJsonValue& value);
QColor ColorFromJson(const QJsonValue& value, const QColor& fallback);

// Draws one full background of a dialog in a state.
QImage DrawDialogBackground(const QJsonObject& dialog, State state);
// Draws one loose bitmap recipe in a state.
QImage DrawBitmapRecipe(const QJsonObject& recipe, State state);
// The text of the layout file of a dialog (INI, CRLF line ends).
QByteArray LayoutFileText(const QJsonObject& dialog, const QString& prefix);

// Processes one description file into outDir (bitmaps under outDir/<folder>, layouts under
// outDir/Interface).
void GenerateDescription(const QString& descriptionPath, const QString& outDir, Output& out);

}  // namespace skingen
