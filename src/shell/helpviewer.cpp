// The help window: the help file shown at a topic.
#include "helpviewer.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpViewer::HelpViewer(QWidget *parent)
    : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Mirravo32 Help"));
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(720, 640);
}

void HelpViewer::open(const QString &file, const QString &topic)
{
    if (!QFileInfo(file).isFile()) {
        QMessageBox::warning(this, QStringLiteral("Mirravo32 Help"),
                             QStringLiteral("Cannot find the help file %1.").arg(file));
        return;
    }
    m_browser->setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
    m_browser->scrollToAnchor(topic);
    show();
    raise();
    activateWindow();
}
