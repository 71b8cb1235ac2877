#pragma once

#include <QDialog>

class Shell;
class QLabel;

/// The about box: a picture; a click on it closes the box.
class Tabout : public QDialog
{
    Q_OBJECT

public:
    explicit Tabout(Shell &shell, QWidget *parent = nullptr);

    /// Sizes the box to its picture: 15 wider and 35 taller.
    void FormCreate();
    void Image1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString pictureFile();

    Shell &m_shell;
    QLabel *Image1 = nullptr;
};
