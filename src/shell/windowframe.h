#pragma once

#include <QFont>
#include <QSize>

class QWidget;

/// Gives a window that cannot be resized the outer size \a outer, its frame
/// and title bar included, as soon as the window manager tells the frame (when
/// the window is first shown and activated); where there is no frame to tell
/// (offscreen) the client area takes that size. With \a centre the window is
/// centred on its screen once its frame is known, the first time only.
void fixOuterSize(QWidget &window, QSize outer, bool centre);

/// Centres \a window, frame included where it is known, on its screen.
void centreOnScreen(QWidget &window);

/// The 8-point face of the system's sans family that the fixed designs were
/// laid out for; children built afterwards take it.
void useDesignFace(QWidget &window);

/// While it lives, the application's face is the design face; then the
/// platform's face comes back, and only the windows that took the design
/// face keep it. A new line edit lays out its empty text in the
/// application's face before it takes its window's: a window of many fields
/// made under this loads and lays out the one face it shows.
class DesignFaceWhileBuilding
{
public:
    DesignFaceWhileBuilding();
    ~DesignFaceWhileBuilding();
    DesignFaceWhileBuilding(const DesignFaceWhileBuilding &) = delete;
    DesignFaceWhileBuilding &operator=(const DesignFaceWhileBuilding &) = delete;

private:
    QFont m_platformFace;
};

/// The window flags of a main window with a fixed border: a title, the
/// system menu, a minimise box and a close box, no maximise box.
void setFixedBorderFlags(QWidget &window);
