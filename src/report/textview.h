#pragma once

#include <QDialog>
#include <QImage>

class Shell;
class ReportSource;
class QLabel;
class QPushButton;
class QMenu;

/// The print preview of the list window's string list: the page drawn small,
/// with buttons to print it, copy the text report and close. It draws what
/// its report source (the instrument) says, never asking the list window.
class TTextView : public QDialog
{
    Q_OBJECT

public:
    /// \a noteFont: the page's small texts take the private note face.
    TTextView(Shell &shell, const ReportSource &report, bool noteFont, QWidget *parent = nullptr);

    /// Creation: the image is painted white when it is first asked for.
    void FormCreate();
    /// Activation: Close takes the focus, the image is painted white and
    /// the string list drawn on it afresh.
    void FormActivate();
    void BitBtn1Click(); ///< "Print"
    void BitBtn2Click(); ///< "Close"
    void BitBtn3Click(); ///< "Clip" and "Copy to clipboard"
    /// Draws the string list on the preview image (\a target is the Close
    /// button) or prints it (any other target).
    void DrawStringList(QObject *target);

    /// The preview image that the list window draws on.
    QImage &previewImage();
    /// Shows what was drawn on the preview image.
    void updateImage();
    /// True for the control that stands for the preview image as a target.
    bool isPreviewTarget(const QObject *target) const;
    QPushButton *printButton() const { return BitBtn1; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void paintWhite();

    Shell &m_shell;
    const ReportSource &m_report;
    bool m_noteFont;
    QImage m_image;
    // Until the image is first wanted it is white without being filled, and
    // the label takes the picture only once the window shows: start-up
    // touches none of the image's memory.
    bool m_whiteToFill = false;
    bool m_pictureStale = false;
    QLabel *Image1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QMenu *PopupMenu1 = nullptr;
};
