// Fixed outer sizes of windows, their frames included, their placing and the
// faces they are built in.
#include "windowframe.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

static void centreFrame(QWidget &window, QSize outer);

namespace {

// Watches its window until the frame is known, then fits the client area so
// that client and frame together make the outer size.
class OuterSizeKeeper : public QObject
{
public:
    OuterSizeKeeper(QWidget &window, QSize outer, bool centre)
        : QObject(&window), m_window(window), m_outer(outer), m_centre(centre)
    {
        setObjectName(QStringLiteral("outerSizeKeeper"));
        window.setFixedSize(outer); // until the frame is known, or for good without one
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            fit();
            break;
        case QEvent::Move:
            fit();
            // The window manager may still have placed the window by its own
            // idea of the first request: the frame is put where it belongs,
            // a few times at most, then the window is the user's to move.
            if (m_centring > 0 && m_centring < kCentringTries && !isCentred()) {
                ++m_centring;
                centreFrame(m_window, m_outer);
            } else if (m_centring > 0) {
                done();
            }
            break;
        case QEvent::WindowActivate:
            fit();
            // Active, the window is managed for sure: a position asked for
            // now is not overtaken by the window manager's own placing.
            if (m_fitted && m_centre && m_centring == 0) {
                m_centring = 1;
                centreFrame(m_window, m_outer);
            } else if (m_fitted && !m_centre) {
                done();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr int kCentringTries = 4;

    void done()
    {
        m_centring = kCentringTries;
        m_window.removeEventFilter(this);
    }

    bool isCentred() const
    {
        const QScreen *screen = m_window.screen();
        if (!screen)
            return true;
        const QPoint target = screen->availableGeometry().center() -
                              QPoint(m_outer.width() / 2, m_outer.height() / 2);
        const QPoint at = m_window.frameGeometry().topLeft();
        return std::abs(at.x() - target.x()) <= 2 && std::abs(at.y() - target.y()) <= 2;
    }

    void fit()
    {
        if (m_fitted)
            return;
        const QWindow *handle = m_window.windowHandle();
        if (!handle || !handle->isVisible())
            return;
        // The offscreen platform makes up a frame that nobody sees.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return;
        const QMargins frame = handle->frameMargins();
        if (frame.isNull())
            return; // not decorated yet, or never
        m_fitted = true;
        m_window.setFixedSize(m_outer -
                              QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    }

    QWidget &m_window;
    QSize m_outer;
    bool m_centre;
    bool m_fitted = false;
    int m_centring = 0; ///< requests made to centre the frame
};

} // namespace

static void centreFrame(QWidget &window, QSize outer)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QPoint target = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    // Placed by its frame: the window manager then puts the frame's corner,
    // not the client's, at the point, whether it has decorated the window
    // yet or not.
    QWindow *handle = window.windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    if (handle && handle->isVisible() && !frame.isNull())
        handle->setPosition(target + QPoint(frame.left(), frame.top())); // the client's corner
    else if (handle)
        handle->setFramePosition(target);
    else
        window.move(target);
}

void fixOuterSize(QWidget &window, QSize outer, bool centre)
{
    new OuterSizeKeeper(window, outer, centre); // owned by the window
}

void centreOnScreen(QWidget &window)
{
    const QSize frame = window.frameGeometry().size();
    centreFrame(window, frame.isValid() ? frame : window.size());
}

namespace {

QFont designFace(QFont face)
{
    face.setPointSize(8);
    return face;
}

// The application's face becomes \a face, and every widget hears of it, as
// QApplication::setFont does; unlike QApplication::setFont this keeps the
// faces the platform's theme gives to kinds of widgets (menus, hints).
void setApplicationFace(const QFont &face)
{
    QGuiApplication::setFont(face);
    QEvent change(QEvent::ApplicationFontChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *w : widgets)
        QCoreApplication::sendEvent(w, &change);
}

} // namespace

void useDesignFace(QWidget &window)
{
    window.setFont(designFace(window.font()));
}

DesignFaceWhileBuilding::DesignFaceWhileBuilding() : m_platformFace(QApplication::font())
{
    setApplicationFace(designFace(m_platformFace));
}

DesignFaceWhileBuilding::~DesignFaceWhileBuilding()
{
    setApplicationFace(m_platformFace);
}

void setFixedBorderFlags(QWidget &window)
{
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
}
