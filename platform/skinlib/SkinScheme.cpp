/*
 * Skins the scroll bars and lists of registered windows while leaving the widgets themselves in
 * charge of behaviour. SetSwndProp keeps one watcher per window handle; the watcher gives the
 * scroll bars one shared proxy style and the lists a dark palette, and repeats this as children
 * arrive. The style asks the global scheme for its bitmaps at each paint, so a changed scheme
 * needs no new registration. Dropping a map entry destroys the watcher, whose destructor undoes
 * the styling. The scheme is only borrowed and has to outlive its use here, until another is set
 * or UnInitSkinDll clears it.
 */
#include "platform/skinlib/SkinScheme.h"

#include "platform/win/Wnd.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTextEdit>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

CSkinScheme* g_scheme = nullptr;

// A null image stands for both "no scheme" and "no such part", so callers need a single test.
QImage PartImage(int id)
{
    if (!g_scheme)
        return QImage();
    HBITMAP bitmap = g_scheme->GetBitmap(id);
    return bitmap ? bitmap->image : QImage();
}

// Draws a piece stretched into the rectangle; false when the scheme has no bitmap.
bool DrawPart(QPainter* p, const QRect& r, int id)
{
    const QImage image = PartImage(id);
    if (image.isNull() || r.isEmpty())
        return false;
    p->drawImage(r, image);
    return true;
}

// Three pieces along the bar: the ends at their own length, the middle stretched.
void DrawThree(QPainter* p, const QRect& r, bool vertical, int first, int mid, int last)
{
    // A missing end piece gives a null image of length 0, and the middle then takes over its
    // space.
    const QImage a = PartImage(first);
    const QImage c = PartImage(last);
    const int lenA = vertical ? a.height() : a.width();
    const int lenC = vertical ? c.height() : c.width();
    if (vertical) {
        DrawPart(p, QRect(r.left(), r.top(), r.width(), lenA), first);
        // In a groove 100 high with ends of 10, the middle starts at 10 and is 80 high. When the
        // ends need more than the whole length this height turns negative, the rectangle counts as
        // empty and DrawPart skips it.
        DrawPart(p, QRect(r.left(), r.top() + lenA, r.width(), r.height() - lenA - lenC), mid);
        // QRect::bottom() is top + height - 1, hence the + 1: with top 0, height 100 and an end of
        // 10 the last piece starts at 90.
        DrawPart(p, QRect(r.left(), r.bottom() + 1 - lenC, r.width(), lenC), last);
    } else {
        DrawPart(p, QRect(r.left(), r.top(), lenA, r.height()), first);
        DrawPart(p, QRect(r.left() + lenA, r.top(), r.width() - lenA - lenC, r.height()), mid);
        DrawPart(p, QRect(r.right() + 1 - lenC, r.top(), lenC, r.height()), last);
    }
}

// Replaces only the scroll bar's thickness and painting. Geometry, hit testing and all other
// controls stay with the Fusion base, so the drawn parts sit where the mouse finds them.
class CSkinScrollStyle : public QProxyStyle {
public:
    CSkinScrollStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // The width of the vertical top button sets the thickness for both orientations; without
        // that bitmap the base style's value holds.
        if (metric == PM_ScrollBarExtent && g_scheme) {
            const QImage button = PartImage(skinpart::VBtTopNormal);
            if (!button.isNull())
                return button.width();
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* p,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // Anything that is not a scroll bar, and every scroll bar while no scheme is set, is
        // painted by the base style.
        if (control != CC_ScrollBar || !bar || !g_scheme) {
            QProxyStyle::drawComplexControl(control, option, p, widget);
            return;
        }
        const bool vertical = bar->orientation == Qt::Vertical;
        auto rect = [&](SubControl sc) { return subControlRect(CC_ScrollBar, bar, sc, widget); };
        // Turns a part's mouse state into an offset from its "Normal" identifier: 0 at rest, 1
        // under the mouse, 2 pressed. A pressed top button is 114 + 2 = 116. Only the active part
        // gets an offset, so pressing one button leaves the other at rest.
        auto stateOffset = [&](SubControl sc) {
            if (!(bar->activeSubControls & sc))
                return 0;
            if (bar->state & State_Sunken)
                return 2;
            return (bar->state & State_MouseOver) ? 1 : 0;
        };
        p->save();
        // The dark fill shows wherever a bitmap is missing or has transparent pixels.
        p->fillRect(bar->rect, QColor(34, 34, 36));
        const QRect groove = rect(SC_ScrollBarGroove);
        if (vertical)
            DrawThree(p, groove, true, skinpart::VBgTop, skinpart::VBgMid, skinpart::VBgBottom);
        else
            DrawThree(p, groove, false, skinpart::HBgLeft, skinpart::HBgMid, skinpart::HBgRight);
        DrawPart(p, rect(SC_ScrollBarSubLine),
                 (vertical ? skinpart::VBtTopNormal : skinpart::HBtLeftNormal) + stateOffset(SC_ScrollBarSubLine));
        DrawPart(p, rect(SC_ScrollBarAddLine),
                 (vertical ? skinpart::VBtBottomNormal : skinpart::HBtRightNormal) + stateOffset(SC_ScrollBarAddLine));
        // With an empty range there is nothing to scroll, so no thumb is drawn.
        if (bar->maximum > bar->minimum) {
            // One offset serves all three thumb pieces, since each has its three states in a row:
            // under the mouse a vertical thumb uses 121, 124 and 127.
            const int s = stateOffset(SC_ScrollBarSlider);
            if (vertical)
                DrawThree(p, rect(SC_ScrollBarSlider), true, skinpart::VTmTopNormal + s, skinpart::VTmMidNormal + s,
                          skinpart::VTmBottomNormal + s);
            else
                DrawThree(p, rect(SC_ScrollBarSlider), false, skinpart::HTmLeftNormal + s, skinpart::HTmMidNormal + s,
                          skinpart::HTmRightNormal + s);
        }
        p->restore();
    }
};

// QWidget::setStyle takes no ownership, so one instance can serve all bars. The watcher also
// compares against this pointer to recognise the bars it styled.
CSkinScrollStyle* ScrollStyle()
{
    static CSkinScrollStyle* style = new CSkinScrollStyle;  // lives as long as the program
    return style;
}

// The skinned dialogs' palette for lists, list boxes, trees and text panes: light text on the
// dark grey the dialogs' lists use, with the skin's blue selection.
QPalette ListPalette(QPalette palette)
{
    const QColor back(30, 30, 30);
    const QColor text(230, 230, 230);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, back);
        palette.setColor(group, QPalette::AlternateBase, QColor(38, 38, 40));
        palette.setColor(group, QPalette::Window, back);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Highlight, QColor(0, 122, 204));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    // Disabled lists keep the dark ground but get dimmer text; their other roles stay as the
    // incoming palette had them.
    palette.setColor(QPalette::Disabled, QPalette::Base, back);
    palette.setColor(QPalette::Disabled, QPalette::Window, back);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 124));
    return palette;
}

// A list or text pane that takes the list palette: not a combo box's drop-down (its combo box
// keeps its own look) and not one whose owner chose colours.
bool TakesListPalette(QWidget* w)
{
    if (!qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QPlainTextEdit*>(w) && !qobject_cast<QTextEdit*>(w))
        return false;
    for (QObject* up = w->parent(); up; up = up->parent())
        if (qobject_cast<QComboBox*>(up))
            return false;
    // Qt sets this attribute once a widget is given a palette of its own. It therefore also turns
    // away lists that Apply has already handled, which keeps repeated passes from recording them
    // twice.
    return !w->testAttribute(Qt::WA_SetPalette);
}

// Follows a registered window: styles its scroll bars and gives its lists the dark palette, now
// and as they are added.
class CSkinWatcher : public QObject {
public:
    explicit CSkinWatcher(QWidget* root) : m_root(root)
    {
        root->installEventFilter(this);
        Apply(root);
    }
    ~CSkinWatcher() override
    {
        // The root pointer is null once the window is gone, and its scroll bars went with it. Bars
        // given another style in the meantime are left alone.
        if (m_root) {
            m_root->removeEventFilter(this);
            for (QScrollBar* bar : m_root->findChildren<QScrollBar*>())
                if (bar->style() == ScrollStyle())
                    bar->setStyle(nullptr);
        }
        // Lists whose palette is still the one given here get their own back.
        for (const auto& [list, given] : m_lists)
            if (list && list->palette() == given)
                list->setPalette(QPalette());
    }
    // Runs again on every relevant event, so it has to tolerate widgets it has seen before.
    void Apply(QWidget* root)
    {
        for (QScrollBar* bar : root->findChildren<QScrollBar*>())
            bar->setStyle(ScrollStyle());
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        // findChildren leaves out the widget it is called on, and the registered window may itself
        // be a list.
        widgets.prepend(root);
        for (QWidget* w : widgets) {
            if (!TakesListPalette(w))
                continue;
            w->setPalette(ListPalette(w->palette()));
            // The palette is read back after being set, because the destructor compares it with
            // what the widget reports then.
            m_lists.emplace_back(w, w->palette());
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // At ChildAdded the child may still be under construction and not yet recognisable as a
        // scroll bar or list; ChildPolished and Show give it a later chance.
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished || event->type() == QEvent::Show) {
            if (auto* w = qobject_cast<QWidget*>(watched))
                Apply(w);
            // The new child is watched as well, so widgets added below it later are noticed.
            // Installing the same filter twice does not make it run twice.
            if (event->type() == QEvent::ChildAdded)
                if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                    child->installEventFilter(this);
        }
        // The watcher only observes; the event goes on to its receiver.
        return false;
    }

private:
    QPointer<QWidget> m_root;
    std::vector<std::pair<QPointer<QWidget>, QPalette>> m_lists;
};

std::map<HWND, std::unique_ptr<CSkinWatcher>>& Watchers()
{
    static std::map<HWND, std::unique_ptr<CSkinWatcher>> watchers;
    return watchers;
}

}  // namespace

BOOL InitSkinDll()
{
    ScrollStyle();
    return TRUE;
}

void UnInitSkinDll()
{
    // Destroying the watchers restores the windows still registered. The shared style stays
    // allocated, so the library can be started again.
    Watchers().clear();
    g_scheme = nullptr;
}

void SetSkinScheme(CSkinScheme* scheme)
{
    g_scheme = scheme;
}

CSkinScheme* GetSkinScheme()
{
    return g_scheme;
}

BOOL SetSwndProp(HWND hWnd, int, int)
{
    CWnd* wnd = CWnd::FromHandle(hWnd);
    // The check comes before the map is touched, so a refused handle leaves no entry and
    // IsSwndSkinned stays false for it.
    if (!wnd || !wnd->GetQWidget())
        return FALSE;
    // The earlier watcher goes first: its clean-up would otherwise undo the new one's styling.
    std::unique_ptr<CSkinWatcher>& slot = Watchers()[hWnd];
    // Assignment alone would be too late: make_unique runs the new constructor before the old
    // watcher is dropped.
    slot.reset();
    slot = std::make_unique<CSkinWatcher>(wnd->GetQWidget());
    return TRUE;
}

BOOL RemoveSwndProp(HWND hWnd)
{
    return Watchers().erase(hWnd) ? TRUE : FALSE;
}

bool IsSwndSkinned(HWND hWnd)
{
    return Watchers().count(hWnd) != 0;
}
