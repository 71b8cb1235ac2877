#pragma once

#include <QDialog>

class Shell;
class QCheckBox;
class QLineEdit;

/// Names of the two user-defined materials (settings lines 10 and 11). The
/// fields keep what they held when the dialog was last closed.
class TUDSet : public QDialog
{
    Q_OBJECT

public:
    explicit TUDSet(Shell &shell, QWidget *parent = nullptr);

    void FormCreate();
    void Button1Click(); ///< "OK"
    void Button2Click(); ///< "Cancel"

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Shell &m_shell;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
};
