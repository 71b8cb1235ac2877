// The about box.
#include "about.h"

#include "shell/shell.h"
#include "shell/windowframe.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

Tabout::Tabout(Shell &shell, QWidget *parent) : QDialog(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("about"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto *Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setLineWidth(5);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->installEventFilter(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);
    auto *inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(Image1);
}

void Tabout::FormCreate()
{
    // The size from the picture's header; the picture itself is decoded when
    // the box is first shown.
    const QSize picture = QImageReader(pictureFile()).size();
    fixOuterSize(*this, {picture.width() + 15, picture.height() + 35}, true);
}

QString Tabout::pictureFile()
{
    return QStringLiteral(":/mirravo32/about.png");
}

void Tabout::showEvent(QShowEvent *event)
{
    if (Image1->pixmap().isNull())
        Image1->setPixmap(QPixmap(pictureFile()));
    QDialog::showEvent(event);
}

void Tabout::Image1Click()
{
    accept();
}

bool Tabout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease)
        m_shell.guarded([this] { Image1Click(); });
    return QDialog::eventFilter(watched, event);
}
