/*
 * Paints one video window and turns mouse, wheel and key input on it into selection, swaps, box
 * zoom and steering. Frames arrive in a CVideoFrameSlot, which keeps the newest image under a
 * mutex and posts a message to the pane; the pane then invalidates itself, and OnPaint takes the
 * image and draws the overlay on top. The title band and the marks are cached images, redrawn
 * after a change sets their dirty flag. The mouse drives one gesture at a time through m_gesture
 * until EndGesture, with results going to the control or to the host's event interface, which may
 * be null.
 */
#include "platform/videownd/VideoPane.h"

#include "platform/videownd/VideoWindowCtrl.h"
#include "platform/videownd/VideoWindowEvents.h"
#include "platform/win/DC.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr UINT_PTR kSteerTimer = 1;
constexpr UINT kSteerRepeatMs = 60;  // as the PTZ panel repeats a held direction
// In pixels on either axis; a press that moves no further than this is still a click.
constexpr int kDragThreshold = 4;
// A share of the distance from the centre to the edge; nearer the centre than this, no direction
// is given.
constexpr double kSteerDeadZone = 0.15;

// A COLORREF keeps red in its lowest byte, so 0x000000FF is pure red.
QColor ToQColor(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

const QColor kEmptyColour(0x13, 0x13, 0x13);
const QColor kBorderColour(0x3A, 0x3A, 0x3A);
const QColor kSelectedColour(0x00, 0xDC, 0x00);
const QColor kBoxColour(0xFF, 0xE0, 0x00);

struct MarkLook {
    WindowMark mark;
    const char* label;
    QColor colour;
};
// The order here is the order of the badges from left to right.
const MarkLook kMarkLooks[] = {
    {WindowMark::VideoLoss, "VL", QColor(0xD0, 0x20, 0x20)},
    {WindowMark::Motion, "MD", QColor(0xD0, 0x20, 0x20)},
    {WindowMark::Cover, "VC", QColor(0xD0, 0x20, 0x20)},
    {WindowMark::Recording, "REC", QColor(0xB0, 0x10, 0x10)},
    {WindowMark::LocalRecording, "LREC", QColor(0xE0, 0x80, 0x00)},
    {WindowMark::Talk, "TALK", QColor(0x20, 0x60, 0xD0)},
    {WindowMark::Reserved, "TASK", QColor(0x80, 0x30, 0xB0)},
};

QFont PixelFont(int pixels, bool bold = false)
{
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

}  // namespace

int TitleFontPixels(int size)
{
    switch (size) {
    case 1: return 14;
    case 2: return 12;
    default: return 17;
    }
}

// Leaves six pixels beyond the font size, so size 1 gives 14 + 6 = 20.
int TitleBandHeight(int size) { return TitleFontPixels(size) + 6; }

bool TitleAtTop(int position) { return position == 0 || position == 3; }

// Works on a copy and returns it, so the caller can compare old and new marks. Combinations not
// listed leave the marks as they were.
WindowMarks ApplyWindowMark(WindowMarks marks, long value, long kind)
{
    auto set = [&](WindowMark m, bool on) { marks.set(std::size_t(m), on); };
    switch (value) {
    case 2:  // closed, or its stream ended
        marks.reset();
        break;
    case 5:
        // A task releases the window it had taken.
        if (kind == 6) {
            set(WindowMark::Reserved, false);
            break;
        }
        // For the other kinds, value 5 sets the same marks as value 1.
        [[fallthrough]];
    case 1:
        switch (kind) {
        case 1: set(WindowMark::VideoLoss, true); break;
        case 3: set(WindowMark::Motion, true); break;
        case 4: set(WindowMark::Cover, true); break;
        case 5: set(WindowMark::Recording, true); break;
        case 6: set(WindowMark::Reserved, true); break;
        default: break;
        }
        break;
    case 3:
    case 0:
        // Value 3 switches the local recording mark on and value 0 switches it off.
        if (kind == 5)
            set(WindowMark::LocalRecording, value == 3);
        break;
    case 4:
    case 6:
        if (kind == 7 || kind == 8)
            set(WindowMark::Talk, value == 4);
        break;
    default: break;
    }
    return marks;
}

bool SteerFromPoint(CPoint point, CSize client, int steps, short* direction, short* speed)
{
    // A client area this small has no usable centre, and an empty one would mean dividing by zero
    // below.
    if (client.cx <= 1 || client.cy <= 1)
        return false;
    steps = std::max(steps, 1);
    const double hw = client.cx / 2.0;
    const double hh = client.cy / 2.0;
    const double nx = std::clamp((point.x - hw) / hw, -1.0, 1.0);
    const double ny = std::clamp((point.y - hh) / hh, -1.0, 1.0);
    // The larger of the two offsets is used, so full speed is reached along the whole edge and not
    // just at the corners.
    const double r = std::max(std::fabs(nx), std::fabs(ny));
    if (r < kSteerDeadZone)
        return false;
    // Screen y grows downwards, so it is negated to make up positive.
    const double angle = std::atan2(-ny, nx) * 180.0 / M_PI;  // 0 right, 90 up
    // Adding 22.5 centres each 45 degree sector on its direction. Straight up is 90, and 112.5 /
    // 45 rounds down to sector 2; straight down is -90, which gives -2 and is wrapped to 6.
    int sector = int(std::floor((angle + 22.5) / 45.0)) % 8;
    if (sector < 0)
        sector += 8;
    // The table runs counter-clockwise from the right, so sector 2 (up) is direction 1 and sector
    // 6 (down) is direction 2. Speed is rounded up: half way out with 7 steps gives 3.5, so 4.
    static const short kDirections[8] = {4, 7, 1, 5, 3, 6, 2, 8};
    *direction = kDirections[sector];
    *speed = short(std::clamp(int(std::ceil(r * steps)), 1, steps));
    return true;
}

// ---- CVideoFrameSlot

void CVideoFrameSlot::OnFrame(HWND, const VideoFrame& frame)
{
    // Declared outside the locked block so that freeing a large image does not keep other threads
    // waiting for the mutex.
    std::shared_ptr<const QImage> old;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old.swap(m_image);
        m_image = frame.image;
        ++m_number;
        ++m_received;
    }
    Notify();  // the previous frame, if no one else holds it, goes here outside the lock
}

void CVideoFrameSlot::OnStreamEnd(HWND)
{
    std::shared_ptr<const QImage> old;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old.swap(m_image);
        // The number moves on because the content changed, but m_received does not, since no frame
        // came. With the image gone, the next paint fills the pane with the empty colour.
        ++m_number;
    }
    Notify();
}

CVideoFrameSlot::Latest CVideoFrameSlot::Take() const
{
    // The copied pointer shares ownership, so the image stays alive through a paint even if a new
    // frame replaces it meanwhile.
    std::lock_guard<std::mutex> lock(m_mutex);
    return Latest{m_image, m_number};
}

void CVideoFrameSlot::Drop()
{
    // Declared before the lock and so destroyed after it: the image is freed once the mutex is
    // released. No message is posted here; the caller repaints, as Clear does.
    std::shared_ptr<const QImage> old;
    std::lock_guard<std::mutex> lock(m_mutex);
    old.swap(m_image);
}

std::uint64_t CVideoFrameSlot::Received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void CVideoFrameSlot::Notify()
{
    // Only the call that turns the flag from false to true posts. While it stays true, further
    // frames just replace the image and do not pile up messages.
    if (!m_posted.exchange(true))
        ::PostMessage(m_hWnd, WM_VIDEOPANE_FRAME);
}

// ---- CVideoPane

CVideoPane::~CVideoPane()
{
    // OnDestroy sets m_registered to 0, so this acts only when the window was registered and
    // OnDestroy has not run.
    if (m_registered)
        FrameRouter::Instance().UnregisterSink(m_registered);
}

BOOL CVideoPane::CreatePane(CWnd* parent, UINT id)
{
    if (!Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    QWidget* w = GetQWidget();
    w->setFocusPolicy(Qt::ClickFocus);
    // Qt then does not clear the background, so OnPaint has to cover the whole pane, with or
    // without a frame.
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    // The slot needs the window handle to post to, so it is made after Create and before the
    // router can deliver frames to it.
    m_slot = std::make_shared<CVideoFrameSlot>(m_hWnd);
    FrameRouter::Instance().RegisterSink(m_hWnd, m_slot);
    m_registered = m_hWnd;
    return TRUE;
}

void CVideoPane::OnDestroy()
{
    KillTimer(kSteerTimer);
    if (m_registered) {
        FrameRouter::Instance().UnregisterSink(m_registered);
        m_registered = 0;
    }
    CWnd::OnDestroy();
}

long CVideoPane::Index() const { return m_ctrl->IndexOfPane(this); }

void CVideoPane::SetSelected(bool on)
{
    if (m_selected != on) {
        m_selected = on;
        Invalidate(FALSE);
    }
}

void CVideoPane::SetTitle(const QString& text, bool show)
{
    m_title = text;
    // An empty title counts as hidden, so no bare band is drawn and TopTitleHeight reports none.
    m_titleShown = show && !text.isEmpty();
    m_bandDirty = true;
    Invalidate(FALSE);
}

void CVideoPane::SetText(const QString& text)
{
    m_text = text;
    Invalidate(FALSE);
}

void CVideoPane::ApplyState(long value, long kind, long state)
{
    const WindowMarks marks = ApplyWindowMark(m_marks, value, kind);
    // The flag is combined with its old value, so a change not yet drawn is kept when a later call
    // changes nothing.
    m_marksDirty = m_marksDirty || marks != m_marks;
    m_marks = marks;
    // A released window is free again, whatever state comes with the release.
    m_state = value == 5 && kind == 6 ? 0 : state;
    Invalidate(FALSE);
}

void CVideoPane::SetIdle(bool idle)
{
    m_idle = idle;
    SetText(QString());  // a new stream, a stopped one, or a running one: old texts go
}

void CVideoPane::SetSitMode(bool on)
{
    // Box zoom and simulated steering exclude each other; switching the other mode off also ends a
    // steer in progress and its timer.
    if (on)
        SetSimulateMode(false);
    if (m_sit != on && m_gesture == Gesture::Box)
        EndGesture();
    m_sit = on;
}

void CVideoPane::SetSimulateMode(bool on)
{
    if (on)
        m_sit = false;
    if (m_simulate != on && m_gesture == Gesture::Steer)
        EndGesture();
    m_simulate = on;
}

void CVideoPane::Clear()
{
    if (m_slot)
        m_slot->Drop();
    m_text.clear();
    Invalidate(FALSE);
}

void CVideoPane::OptionsChanged()
{
    m_bandDirty = true;
    Invalidate(FALSE);
}

int CVideoPane::TopTitleHeight() const
{
    const VideoTitleOptions& o = m_ctrl->TitleOptions();
    // -1 tells the caller that no title band lies along the top edge.
    if (!m_titleShown || o.disabled != 0 || !TitleAtTop(o.position))
        return -1;
    return TitleBandHeight(o.size);
}

VideoPaneStats CVideoPane::Stats() const
{
    VideoPaneStats s;
    if (m_slot) {
        const CVideoFrameSlot::Latest latest = m_slot->Take();
        s.framesReceived = m_slot->Received();
        s.heldFrameBytes = latest.image ? std::size_t(latest.image->sizeInBytes()) : 0;
    }
    s.framesPainted = m_framesPainted;
    s.paints = m_paints;
    s.paintNs = m_paintNs;
    return s;
}

LRESULT CVideoPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VIDEOPANE_FRAME) {
        if (m_slot)
            m_slot->PostHandled();
        // This only marks the pane for painting; OnPaint takes whichever frame is newest by then.
        Invalidate(FALSE);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CVideoPane::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the paint covers every pixel
}

void CVideoPane::OnPaint()
{
    const auto start = std::chrono::steady_clock::now();
    CPaintDC dc(this);
    QPainter* p = dc.GetPainter();
    if (!p)
        return;
    CRect rc;
    GetClientRect(&rc);
    const CVideoFrameSlot::Latest latest = m_slot ? m_slot->Take() : CVideoFrameSlot::Latest{};
    if (latest.image && !latest.image->isNull()) {
        p->drawImage(rc.ToQRect(), *latest.image);  // the one scaled draw of the frame
        // Repaints for a selection or a title show the same frame again; comparing numbers counts
        // each frame once.
        if (latest.number != m_lastPainted) {
            m_lastPainted = latest.number;
            ++m_framesPainted;
        }
    } else {
        p->fillRect(rc.ToQRect(), kEmptyColour);
    }
    DrawOverlay(*p, rc);
    ++m_paints;
    m_paintNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

const QImage& CVideoPane::TitleBand(int maxWidth)
{
    const VideoTitleOptions& o = m_ctrl->TitleOptions();
    const int height = TitleBandHeight(o.size);
    // Width and height changes are noticed here, but a new text or colour is not, so SetTitle and
    // OptionsChanged must set m_bandDirty.
    if (m_bandDirty || m_bandMaxWidth != maxWidth || m_band.height() != height) {
        const QFont font = PixelFont(TitleFontPixels(o.size));
        // Four pixels of margin on each side of the text, cut to the pane's width and never below
        // 1, so the image is valid.
        const int width = std::clamp(QFontMetrics(font).horizontalAdvance(m_title) + 8, 1, std::max(maxWidth, 1));
        m_band = QImage(width, height, QImage::Format_RGB32);
        m_band.fill(ToQColor(o.background));
        QPainter bp(&m_band);
        bp.setFont(font);
        bp.setPen(ToQColor(o.text));
        bp.drawText(QRect(4, 0, std::max(width - 8, 1), height), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        m_bandMaxWidth = maxWidth;
        m_bandDirty = false;
    }
    return m_band;
}

void CVideoPane::DrawOverlay(QPainter& p, const CRect& rc)
{
    const VideoTitleOptions& o = m_ctrl->TitleOptions();
    if (m_titleShown && o.disabled == 0 && rc.Width() > 0) {
        // The title band: as wide as its text, in the corner or middle the options name.
        const QImage& band = TitleBand(rc.Width());
        // Position 0 keeps the top left corner; 1 is bottom left, 2 the middle, 3 top right and 4
        // bottom right.
        int x = 0, y = 0;
        if (o.position == 3 || o.position == 4)
            x = rc.Width() - band.width();
        else if (o.position == 2)
            x = (rc.Width() - band.width()) / 2;
        if (o.position == 1 || o.position == 4)
            y = rc.Height() - band.height();
        else if (o.position == 2)
            y = (rc.Height() - band.height()) / 2;
        p.drawImage(x, y, band);
    }
    if (m_marks.any())
        DrawMarks(p, rc);
    if (!m_text.isEmpty()) {
        p.setFont(PixelFont(14));
        p.setPen(Qt::white);
        p.drawText(rc.ToQRect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, m_text);
    }
    if (m_gesture == Gesture::Box) {
        p.setPen(kBoxColour);
        p.setBrush(Qt::NoBrush);
        // Dragging up or to the left gives a negative width or height, which normalized() turns
        // round.
        p.drawRect(QRect(m_pressPoint.x, m_pressPoint.y, m_dragPoint.x - m_pressPoint.x,
                         m_dragPoint.y - m_pressPoint.y).normalized());
    }
    // The border is drawn last so that neither the title, the marks nor the text can hide the
    // selection.
    const int b = m_selected ? 2 : 1;
    const QColor c = m_selected ? kSelectedColour : kBorderColour;
    const int w = rc.Width(), h = rc.Height();
    p.fillRect(0, 0, w, b, c);
    p.fillRect(0, h - b, w, b, c);
    p.fillRect(0, 0, b, h, c);
    p.fillRect(w - b, 0, b, h, c);
}

const QImage& CVideoPane::MarksImage()
{
    if (m_marksDirty) {
        const QFont font = PixelFont(11, true);
        const QFontMetrics fm(font);
        const int h = 16, gap = 3;
        // The first pass measures, because the image needs its width before anything is drawn.
        // Labels 20 and 24 pixels wide give 26 + 30 + 3 = 59. The drawing pass must use the same
        // padding and gap.
        std::vector<std::pair<QString, QColor>> badges;
        int width = 0;
        for (const MarkLook& look : kMarkLooks) {
            if (!m_marks.test(std::size_t(look.mark)))
                continue;
            badges.emplace_back(QString::fromLatin1(look.label), look.colour);
            width += fm.horizontalAdvance(badges.back().first) + 6 + (width ? gap : 0);
        }
        m_marksImage = QImage(std::max(width, 1), h, QImage::Format_ARGB32_Premultiplied);
        m_marksImage.fill(Qt::transparent);
        QPainter mp(&m_marksImage);
        mp.setFont(font);
        mp.setPen(Qt::white);
        int x = 0;
        for (const auto& [label, colour] : badges) {
            const int w = fm.horizontalAdvance(label) + 6;
            mp.fillRect(x, 0, w, h, colour);
            mp.drawText(QRect(x, 0, w, h), Qt::AlignCenter, label);
            x += w + gap;
        }
        m_marksDirty = false;
    }
    return m_marksImage;
}

void CVideoPane::DrawMarks(QPainter& p, const CRect& rc)
{
    // The marks sit in the lower right corner, above a title band there.
    const VideoTitleOptions& o = m_ctrl->TitleOptions();
    // Only positions 1 and 4 lie on the bottom edge; the marks then move up by the band's height,
    // even when the band is in the other corner.
    const bool bandAtBottom = m_titleShown && o.disabled == 0 && (o.position == 1 || o.position == 4);
    const QImage& marks = MarksImage();
    const int y = bandAtBottom ? rc.Height() - TitleBandHeight(o.size) - marks.height() - 3
                               : rc.Height() - marks.height() - 4;
    p.drawImage(rc.Width() - 4 - marks.width(), y, marks);
}

// ---- input

void CVideoPane::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    m_ctrl->SelectPane(this);
    m_pressPoint = m_dragPoint = point;
    if (m_simulate) {
        m_gesture = Gesture::Steer;
        m_steerDirection = 0;
        // The timer repeats the order while the button is held; the direct call below sends the
        // first one without waiting for a tick.
        SetTimer(kSteerTimer, kSteerRepeatMs);
        Steer(point, true);
    } else {
        m_gesture = Gesture::Press;
    }
}

void CVideoPane::OnMouseMove(UINT nFlags, CPoint point)
{
    const bool moved = std::abs(point.x - m_pressPoint.x) > kDragThreshold ||
                       std::abs(point.y - m_pressPoint.y) > kDragThreshold;
    switch (m_gesture) {
    case Gesture::Steer: Steer(point, false); break;
    case Gesture::Press:
        // The mode at the moment the threshold is crossed decides between drawing a box and
        // swapping windows.
        if (moved)
            m_gesture = m_sit ? Gesture::Box : Gesture::Swap;
        // Falls through so that the move which starts a drag also records its end point. The test
        // below keeps out a press still within the threshold.
        [[fallthrough]];
    case Gesture::Box:
    case Gesture::Swap:
        if (m_gesture == Gesture::Box || m_gesture == Gesture::Swap) {
            m_dragPoint = point;
            if (m_gesture == Gesture::Box)
                Invalidate(FALSE);
        }
        break;
    case Gesture::None: break;
    }
    // The host hears of each move, whatever gesture is running.
    if (IVideoWindowEvents* events = m_ctrl->Events())
        events->MouseMove(short(Index()), short(nFlags), point.x, point.y);
}

void CVideoPane::OnLButtonUp(UINT, CPoint point)
{
    // Copied first because EndGesture resets the gesture; the host is then called with no gesture
    // still active.
    const Gesture gesture = m_gesture;
    const CPoint press = m_pressPoint;
    EndGesture();
    if (gesture == Gesture::None)
        return;  // the release after a double click
    const long index = Index();
    IVideoWindowEvents* events = m_ctrl->Events();
    if (gesture == Gesture::Box) {
        Invalidate(FALSE);
        // The last argument is 1 when the box was drawn from right to left, otherwise 0.
        if (events)
            events->BoxZoom(index, press.x, press.y, point.x, point.y, short(point.x < press.x ? 1 : 0));
        return;
    }
    if (gesture == Gesture::Swap) {
        POINT screen = point;
        ClientToScreen(&screen);
        // The drop point is looked up in screen coordinates because it may lie over another pane.
        // A drop on the same pane swaps nothing.
        const long target = m_ctrl->ShownIndexAtScreen(CPoint(screen));
        if (target >= 0 && target != index)
            m_ctrl->SwapWindows(index, target);
        return;
    }
    // Reached by a plain press and also by the release that ends a steer.
    if (events)
        events->Click();
}

void CVideoPane::OnLButtonDblClk(UINT, CPoint)
{
    // Leaves the gesture at None, so the release that follows the double click is ignored by
    // OnLButtonUp and no second click is reported.
    EndGesture();
    m_ctrl->SelectPane(this);
    if (IVideoWindowEvents* events = m_ctrl->Events())
        events->DblClick();
}

void CVideoPane::EndGesture()
{
    // Calling this with no gesture running changes nothing, so the other handlers need not check
    // first.
    if (m_gesture == Gesture::Steer)
        KillTimer(kSteerTimer);
    if (m_gesture == Gesture::Box)
        Invalidate(FALSE);
    m_gesture = Gesture::None;
    m_steerDirection = 0;
}

void CVideoPane::Steer(CPoint point, bool always)
{
    CRect rc;
    GetClientRect(&rc);
    short direction = 0, speed = 0;
    if (!SteerFromPoint(point, rc.Size(), m_ctrl->SpeedSteps(), &direction, &speed)) {
        // Near the centre the gesture goes on but the direction is 0, which silences the timer.
        // Moving out again counts as a change and sends an order at once.
        m_steerDirection = 0;
        return;
    }
    // Mouse moves send an order only when direction or speed changes; repeating an unchanged one
    // is left to the timer.
    if (!always && direction == m_steerDirection && speed == m_steerSpeed)
        return;
    m_steerDirection = direction;
    m_steerSpeed = speed;
    if (IVideoWindowEvents* events = m_ctrl->Events())
        events->PtzDirection(Index(), direction, speed);
}

void CVideoPane::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kSteerTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // Nothing is repeated outside a steer or while the pointer rests in the dead zone.
    if (m_gesture != Gesture::Steer || m_steerDirection == 0)
        return;
    if (IVideoWindowEvents* events = m_ctrl->Events())
        events->PtzDirection(Index(), m_steerDirection, m_steerSpeed);
}

BOOL CVideoPane::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // In simulated PTZ or 3D positioning the wheel goes on to the host, which decides whether
    // it zooms; elsewhere it stops here.
    if (m_simulate || m_sit)
        return CWnd::OnMouseWheel(nFlags, zDelta, pt);
    return TRUE;
}

void CVideoPane::OnContextMenu(CWnd*, CPoint pos)
{
    // Ending the gesture first stops the steering timer, so no orders are repeated while the host
    // handles its menu.
    EndGesture();
    m_ctrl->SelectPane(this);
    if (IVideoWindowEvents* events = m_ctrl->Events())
        events->ContextMenu(Index(), pos.x, pos.y);
}

void CVideoPane::OnKeyDown(UINT nChar, UINT, UINT)
{
    long key = long(nChar);
    // GetKeyState is negative while a key is held. The bits add up: Shift 1, Ctrl 2, Alt 4, so
    // Ctrl with Alt gives 6.
    long shift = (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
                 (GetKeyState(VK_MENU) < 0 ? 4 : 0);
    if (IVideoWindowEvents* events = m_ctrl->Events())
        events->KeyDown(key, shift);
}
