/*
 * Draws the device grid's 16 by 16 icons from plain shapes and gives the list a tooltip that
 * follows the mouse from cell to cell. DevGridIconImage maps an index to a device picture or a
 * framed symbol and paints it with the small helpers, which set their own pen and brush. On a
 * mouse move the control finds the cell, asks the m_cellText callback for its text, updates the
 * tip and only then relays the move to it. The tip is created on first use, so code reaching for
 * m_tip has to allow for null.
 */
#include "alarm/AlarmDevInfoListCtrl.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace {

const QColor kRed(220, 40, 40);
const QColor kDarkRed(120, 10, 10);
const QColor kGreen(40, 180, 70);
const QColor kGrey(140, 140, 140);
const QColor kOrange(245, 140, 20);

void Frame(QPainter& p, const QColor& c)
{
    // The 1.5 wide pen is centred on the edge at 1, so the line starts at 0.25 and is not clipped
    // by the pixmap.
    p.setPen(QPen(c, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 2, 2);
}

void QuestionMark(QPainter& p, const QColor& c)
{
    QFont f = p.font();
    // A size in pixels keeps the mark fitted to the 16 pixel icon whatever the screen's
    // resolution.
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
}

void Dot(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
}

void Arrows(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c, 1.6));
    p.setBrush(c);
    p.drawLine(QPointF(3, 6), QPointF(11, 6));
    p.drawPolygon(QPolygonF({QPointF(13, 6), QPointF(10, 3.5), QPointF(10, 8.5)}));
    p.drawLine(QPointF(5, 11), QPointF(13, 11));
    p.drawPolygon(QPolygonF({QPointF(3, 11), QPointF(6, 8.5), QPointF(6, 13.5)}));
}

void Hand(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(4.5, 7, 7, 6), 1.5, 1.5);
    // The fingers start at x 4.5, 6.3, 8.1 and 9.9, and the last ends at 11.3, just inside the
    // palm's edge at 11.5. The outer two sit 1.5 lower; all four reach below the palm's top at 7,
    // so the shapes join.
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(4.5 + i * 1.8, 3 + (i == 0 || i == 3 ? 1.5 : 0), 1.4, 5), 0.7, 0.7);
    p.drawRoundedRect(QRectF(10.5, 7.5, 3, 1.6), 0.8, 0.8);
}

void Recorder(QPainter& p)
{
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(90, 110, 140));
    p.drawRect(QRectF(1.5, 5.5, 13, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 230, 120));
    p.drawRect(QRectF(3, 8, 2, 1.5));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(7, 8, 6, 1.2));
}

void Camera(QPainter& p)
{
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(QRectF(1.5, 5.5, 10, 6));
    p.setBrush(QColor(60, 90, 160));
    p.drawEllipse(QPointF(6.5, 8.5), 2, 2);
    p.setBrush(QColor(230, 230, 230));
    p.drawPolygon(QPolygonF({QPointF(11.5, 7), QPointF(14.5, 5.5), QPointF(14.5, 11.5), QPointF(11.5, 10)}));
}

void CrossOut(QPainter& p)
{
    p.setPen(QPen(kRed, 2));
    p.drawLine(QPointF(2, 2), QPointF(14, 14));
    p.drawLine(QPointF(14, 2), QPointF(2, 14));
}

void CrossedBox(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2, 2, 12, 12));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

// The symbol of an alarm-type icon in a colour.
void Symbol(QPainter& p, int type, const QColor& c)
{
    switch (type) {
    case 1: QuestionMark(p, c); break;
    case 2: Dot(p, c); break;
    case 3: Arrows(p, c); break;
    // Type 4 and any unlisted type get the hand.
    default: Hand(p, c); break;
    }
}

}  // namespace

QIcon DevGridIconImage(int index)
{
    // An index outside 0 to 23 gives a null icon, which draws nothing.
    if (index < 0 || index >= 24)
        return {};
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content, so it must be cleared before the shapes, which do not
    // cover it fully, are drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Alarm-type icons: 2..13 as (type, frame) pairs.
    struct TypeIcon {
        int type;
        QColor frame;
    };
    const TypeIcon typeIcons[] = {{1, kRed},   {1, kGrey},  {2, kRed},   {2, kGrey},  {3, kRed},   {3, kGrey},
                                  {4, kRed},   {4, kGrey},  {1, kGreen}, {2, kGreen}, {3, kGreen}, {4, kGreen}};
    if (index >= 2 && index <= 13) {
        // Entry 0 belongs to index 2: index 5 takes entry 3, the grey dot, and index 10 takes
        // entry 8, the green question mark.
        const TypeIcon& t = typeIcons[index - 2];
        Frame(p, t.frame);
        Symbol(p, t.type, t.frame == kGrey ? kGrey : t.frame);
    } else {
        switch (index) {
        case 0: Recorder(p); break;
        case 1: Camera(p); break;
        // The cross goes on after the device picture, which would otherwise paint over it.
        case 14: Recorder(p); CrossOut(p); break;
        case 15: Camera(p); CrossOut(p); break;
        // The dark red icons follow the type order 3, 1, 4, 2 and not the 1 to 4 of the table
        // above.
        case 16: Frame(p, kDarkRed); Symbol(p, 3, kDarkRed); break;
        case 17: Frame(p, kDarkRed); Symbol(p, 1, kDarkRed); break;
        case 18: Frame(p, kDarkRed); Symbol(p, 4, kDarkRed); break;
        case 19: Frame(p, kDarkRed); Symbol(p, 2, kDarkRed); break;
        case 20: CrossedBox(p, kGreen); break;
        case 21: CrossedBox(p, kGrey); break;
        case 22: CrossedBox(p, kOrange); break;
        case 23: Frame(p, kOrange); Dot(p, kOrange); break;
        default: break;
        }
    }
    // Painting has to be finished before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

CAlarmDevInfoListCtrl::~CAlarmDevInfoListCtrl() = default;

void CAlarmDevInfoListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    int row = -1;
    int column = -1;
    HitCell(point, &row, &column);
    // The text is set before the move is relayed, so the tip shows this cell and not the previous
    // one. Off the cells, or without a callback, it becomes empty.
    SetTipText(row >= 0 && column >= 0 && m_cellText ? m_cellText(row, column) : QString());
    RelayMouseMove(nFlags, point);
    CListCtrl::OnMouseMove(nFlags, point);
}

void CAlarmDevInfoListCtrl::SetTipText(const QString& text)
{
    // The first call passes its text through AddTool and needs no update; later calls only replace
    // the text. The initial delay of 0 makes the tip appear at once.
    if (!m_tip) {
        m_tip = std::make_unique<CToolTipCtrl>();
        if (m_tip->Create(this, 0) && m_tip->AddTool(this, text, nullptr, 0))
            m_tip->Activate(TRUE);
        m_tip->SetDelayTime(TTDT_INITIAL, 0);
        return;
    }
    m_tip->UpdateTipText(text, this, 0);
}

void CAlarmDevInfoListCtrl::RelayMouseMove(UINT nFlags, CPoint point)
{
    if (!m_tip || !m_tip->GetSafeHwnd())
        return;
    // The tooltip expects a window message, so one is rebuilt from the handler's arguments, with
    // the point packed into lParam as client coordinates.
    MSG msg{};
    msg.hwnd = GetSafeHwnd();
    msg.message = WM_MOUSEMOVE;
    msg.wParam = nFlags;
    msg.lParam = MAKELPARAM(point.x, point.y);
    msg.time = 0;
    msg.pt = point;
    m_tip->RelayEvent(&msg);
}

QString CAlarmDevInfoListCtrl::TipText() const
{
    // The tool is found by the same window and id 0 that AddTool was given; the cast is there only
    // because GetText is called from a const method.
    return m_tip ? m_tip->GetText(const_cast<CAlarmDevInfoListCtrl*>(this), 0) : QString();
}

void CAlarmDevInfoListCtrl::SetCellImage(int row, int column, int image)
{
    LVITEM item;
    // The mask limits the change to the image, so the cell's text stays as it is.
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = column;
    item.iImage = image;
    SetItem(&item);
}

int CAlarmDevInfoListCtrl::CellImage(int row, int column) const
{
    LVITEM item;
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = column;
    // Preset to -1, so a cell without an image and a failed read both come back as -1.
    item.iImage = -1;
    if (!GetItem(&item))
        return -1;
    return item.iImage;
}

// Gives the cell under a client point. A miss yields -1 for both values, since the sub-item means
// nothing without a row.
void CAlarmDevInfoListCtrl::HitCell(CPoint point, int* row, int* column) const
{
    LVHITTESTINFO info;
    info.pt = point;
    SubItemHitTest(&info);
    *row = info.iItem;
    *column = info.iItem >= 0 ? info.iSubItem : -1;
}
