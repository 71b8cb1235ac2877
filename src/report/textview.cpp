// The print preview: the page drawn small, Print, Clip and Close.
#include "textview.h"

#include "report/reportactions.h"
#include "report/reportinput.h"
#include "shell/shell.h"
#include "shell/windowframe.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {
constexpr int kClientWidth = 409;
constexpr int kClientHeight = 626;
constexpr int kImageWidth = 405;
constexpr int kImageHeight = 554;
constexpr int kPanelHeight = 55;
} // namespace

TTextView::TTextView(Shell &shell, const ReportSource &report, bool noteFont, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint), m_shell(shell),
      m_report(report), m_noteFont(noteFont),
      m_image(kImageWidth, kImageHeight, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("TextView"));
    setWindowTitle(appTitle());
    setModal(false);
    useDesignFace(*this);
    setFixedSize(kClientWidth, kClientHeight);

    auto *GroupBox1 = new QGroupBox(QStringLiteral("Print Preview"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, kClientWidth, kClientHeight);
    // The frame of the group takes what is left above the button panel.
    const int imageTop = kClientHeight - kPanelHeight - kImageHeight - 2;
    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, imageTop, kImageWidth, kImageHeight);
    auto *Panel1 = new QFrame(GroupBox1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(2, kClientHeight - kPanelHeight - 2, kImageWidth, kPanelHeight);
    BitBtn1 = new QPushButton(QStringLiteral("Print"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(8, 16, 57, 25);
    BitBtn3 = new QPushButton(QStringLiteral("Clip"), Panel1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setGeometry(160, 16, 75, 25);
    BitBtn2 = new QPushButton(QStringLiteral("Close"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(344, 16, 51, 25);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }

    PopupMenu1 = new QMenu(this);
    auto *Copytoclipboard1 = PopupMenu1->addAction(QStringLiteral("Copy to clipboard"));
    Copytoclipboard1->setObjectName(QStringLiteral("Copytoclipboard1"));
    Copytoclipboard1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    addAction(Copytoclipboard1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    connect(BitBtn1, &QPushButton::clicked, this, m_shell.slot(this, &TTextView::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, m_shell.slot(this, &TTextView::BitBtn2Click));
    connect(BitBtn3, &QPushButton::clicked, this, m_shell.slot(this, &TTextView::BitBtn3Click));
    connect(Copytoclipboard1, &QAction::triggered, this,
            m_shell.slot(this, &TTextView::BitBtn3Click));
}

void TTextView::paintWhite()
{
    m_image.fill(Qt::white);
    m_whiteToFill = false;
    updateImage();
}

QImage &TTextView::previewImage()
{
    if (m_whiteToFill)
        paintWhite();
    return m_image;
}

void TTextView::updateImage()
{
    if (!isVisible()) {
        m_pictureStale = true;
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(previewImage()));
    m_pictureStale = false;
}

void TTextView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_pictureStale)
        updateImage();
}

bool TTextView::isPreviewTarget(const QObject *target) const
{
    return target == BitBtn2;
}

void TTextView::FormCreate()
{
    m_whiteToFill = true;
    m_pictureStale = true;
}

void TTextView::FormActivate()
{
    BitBtn2->setFocus();
    paintWhite();
    DrawStringList(BitBtn2);
}

void TTextView::DrawStringList(QObject *target)
{
    if (isPreviewTarget(target)) {
        drawStringList(previewImage(), m_report.reportInput(), m_noteFont);
        updateImage();
    } else {
        printStringList(m_shell.platform(), m_report.reportInput(), m_noteFont);
    }
}

void TTextView::BitBtn1Click()
{
    DrawStringList(BitBtn1);
}

void TTextView::BitBtn2Click()
{
    hide();
}

void TTextView::BitBtn3Click()
{
    copyReportToClipboard(m_shell.platform(), m_report.reportInput());
}

bool TTextView::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        m_shell.guarded([this] { FormActivate(); });
    return QDialog::event(e);
}

bool TTextView::eventFilter(QObject *watched, QEvent *e)
{
    // BitBtn2KeyDown: F3 on any of the three buttons closes the preview.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F3 &&
        (watched == BitBtn1 || watched == BitBtn2 || watched == BitBtn3)) {
        hide();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}
