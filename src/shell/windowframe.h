#pragma once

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

/// The window flags of a main window with a fixed border: a title, the
/// system menu, a minimise box and a close box, no maximise box.
void setFixedBorderFlags(QWidget &window);
