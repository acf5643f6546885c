/*
 * Holds back one fill for a hidden widget and runs it from an event filter when that widget is
 * shown. RunOrKeep moves the filter to the widget it was last given, and a newer fill replaces or
 * cancels the one kept.
 */
#include "platform/win/FillOnShow.h"

#include "platform/win/Wnd.h"

#include <QEvent>

// Sees the watched widget's show events before the widget handles them.
class CFillOnShow::CWatch : public QObject {
public:
    explicit CWatch(CFillOnShow& owner) : m_owner(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched == m_owner.m_watched)
            m_owner.RunPending();
        // False passes the event on, so the widget still handles its own show, with the fill
        // already done.
        return false;
    }

private:
    CFillOnShow& m_owner;
};

CFillOnShow::CFillOnShow() : m_watch(std::make_unique<CWatch>(*this)) {}

CFillOnShow::~CFillOnShow()
{
    if (m_watched)
        m_watched->removeEventFilter(m_watch.get());
}

bool CFillOnShow::RunOrKeep(CWnd& wnd, std::function<void()> fill)
{
    QWidget* widget = wnd.GetSafeHwnd() ? wnd.GetQWidget() : nullptr;
    if (!widget || widget->isVisible()) {
        m_fill = nullptr;
        if (fill)
            fill();
        return true;
    }
    if (m_watched != widget) {
        // The QPointer is null once the old widget is destroyed, so only a living one is touched.
        if (m_watched)
            m_watched->removeEventFilter(m_watch.get());
        m_watched = widget;
        widget->installEventFilter(m_watch.get());
    }
    m_fill = std::move(fill);
    return false;
}

void CFillOnShow::RunPending()
{
    // Taken first: the fill may ask for another one.
    std::function<void()> fill = std::move(m_fill);
    m_fill = nullptr;
    if (fill)
        fill();
}

void CFillOnShow::Drop() { m_fill = nullptr; }
