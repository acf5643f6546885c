#include "platform/skinlib/SkinScheme.h"

#include "platform/win/Wnd.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <map>
#include <memory>

namespace {

CSkinScheme* g_scheme = nullptr;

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
    const QImage a = PartImage(first);
    const QImage c = PartImage(last);
    const int lenA = vertical ? a.height() : a.width();
    const int lenC = vertical ? c.height() : c.width();
    if (vertical) {
        DrawPart(p, QRect(r.left(), r.top(), r.width(), lenA), first);
        DrawPart(p, QRect(r.left(), r.top() + lenA, r.width(), r.height() - lenA - lenC), mid);
        DrawPart(p, QRect(r.left(), r.bottom() + 1 - lenC, r.width(), lenC), last);
    } else {
        DrawPart(p, QRect(r.left(), r.top(), lenA, r.height()), first);
        DrawPart(p, QRect(r.left() + lenA, r.top(), r.width() - lenA - lenC, r.height()), mid);
        DrawPart(p, QRect(r.right() + 1 - lenC, r.top(), lenC, r.height()), last);
    }
}

class CSkinScrollStyle : public QProxyStyle {
public:
    CSkinScrollStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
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
        if (control != CC_ScrollBar || !bar || !g_scheme) {
            QProxyStyle::drawComplexControl(control, option, p, widget);
            return;
        }
        const bool vertical = bar->orientation == Qt::Vertical;
        auto rect = [&](SubControl sc) { return subControlRect(CC_ScrollBar, bar, sc, widget); };
        auto stateOffset = [&](SubControl sc) {
            if (!(bar->activeSubControls & sc))
                return 0;
            if (bar->state & State_Sunken)
                return 2;
            return (bar->state & State_MouseOver) ? 1 : 0;
        };
        p->save();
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
        if (bar->maximum > bar->minimum) {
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

CSkinScrollStyle* ScrollStyle()
{
    static CSkinScrollStyle* style = new CSkinScrollStyle;  // lives as long as the program
    return style;
}

// Follows a registered window: styles its scroll bars now and as they are added.
class CSkinWatcher : public QObject {
public:
    explicit CSkinWatcher(QWidget* root) : m_root(root)
    {
        root->installEventFilter(this);
        Apply(root);
    }
    ~CSkinWatcher() override
    {
        if (m_root) {
            m_root->removeEventFilter(this);
            for (QScrollBar* bar : m_root->findChildren<QScrollBar*>())
                if (bar->style() == ScrollStyle())
                    bar->setStyle(nullptr);
        }
    }
    void Apply(QWidget* root)
    {
        for (QScrollBar* bar : root->findChildren<QScrollBar*>())
            bar->setStyle(ScrollStyle());
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished || event->type() == QEvent::Show) {
            if (auto* w = qobject_cast<QWidget*>(watched))
                Apply(w);
            if (event->type() == QEvent::ChildAdded)
                if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                    child->installEventFilter(this);
        }
        return false;
    }

private:
    QPointer<QWidget> m_root;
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
    if (!wnd || !wnd->GetQWidget())
        return FALSE;
    // The earlier watcher goes first: its clean-up would otherwise undo the new one's styling.
    std::unique_ptr<CSkinWatcher>& slot = Watchers()[hWnd];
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
