#pragma once

#include <QDialog>
#include <QImage>

class Shell;
class QLabel;
class QPushButton;
class QMenu;

/// The print preview of the list window's string list: the page drawn small,
/// with buttons to print it, copy the text report and close.
class TTextView : public QDialog
{
    Q_OBJECT

public:
    explicit TTextView(Shell &shell, QWidget *parent = nullptr);

    /// Creation: the image painted white, then the stored hints applied to
    /// the main and list windows.
    void FormCreate();
    /// Activation: Close takes the focus, the image is painted white and
    /// the string list drawn on it afresh.
    void FormActivate();
    void BitBtn1Click(); ///< "Print"
    void BitBtn2Click(); ///< "Close"
    void BitBtn3Click(); ///< "Clip" and "Copy to clipboard"

    /// The preview image that the list window draws on.
    QImage &previewImage() { return m_image; }
    /// Shows what was drawn on the preview image.
    void updateImage();
    /// True for the control that stands for the preview image as a target.
    bool isPreviewTarget(const QObject *target) const;
    QPushButton *printButton() const { return BitBtn1; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintWhite();

    Shell &m_shell;
    QImage m_image;
    QLabel *Image1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QMenu *PopupMenu1 = nullptr;
};
