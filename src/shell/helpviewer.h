#pragma once

#include <QWidget>

class QTextBrowser;

/// The help window: shows the help file and jumps to a topic by name.
class HelpViewer : public QWidget
{
    Q_OBJECT

public:
    explicit HelpViewer(QWidget *parent = nullptr);

    /// Opens \a file at \a topic; reports a missing file in its own words.
    void open(const QString &file, const QString &topic);

private:
    QTextBrowser *m_browser;
};
