#pragma once

#include "templates/instrumenttemplate.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

/// New from Template's dialog: the templates of the library in a list that a
/// filter narrows as one types (name, kind, maker and place of the
/// original, case ignored; every word typed must match), and for the
/// template chosen where it comes from and what it holds. OK, a
/// double-click or Return in the filter (the first match) takes one. The
/// files the reader refused are named in one line.
class TemplateBrowser : public QDialog
{
    Q_OBJECT

public:
    explicit TemplateBrowser(QWidget *parent = nullptr);
    ~TemplateBrowser() override;

    /// Shows \a library, every template, the filter empty and nothing taken.
    void setLibrary(TemplateLibrary library);
    /// The template taken; none while none is (cancelled).
    const InstrumentTemplate *taken() const;

    // Handlers.
    void templateFilterChange();
    /// Return in the filter: the first template shown is taken.
    void templateFilterReturn();
    void templateListChange();
    void OkClick();

private:
    /// The library index of the template the list's current row shows.
    std::optional<std::size_t> current() const;
    void take(std::size_t index);

    TemplateLibrary m_library;
    std::optional<std::size_t> m_taken;

    QLineEdit *templateFilter = nullptr;
    QTreeWidget *templateList = nullptr;
    QPlainTextEdit *templateDetails = nullptr;
    QLabel *refusedTemplates = nullptr;
    QPushButton *m_ok = nullptr;
};

/// True when every word of \a filter is found, case ignored, in the name,
/// the kind, or the original's maker or place of \a t. An empty filter
/// matches every template.
bool templateMatches(const InstrumentTemplate &t, const QString &filter);

/// What the browser tells of \a t, in lines: the original (maker, year,
/// place, collection, inventory) or the type, the a', the nut groups and
/// their lengths (mm), the courses and their tuning, course 1's working
/// index f·L at a' 415 and 440 Hz (Hz·m, one decimal), the sources (title
/// and address, counted from 0 as the notes name them) and the notes.
/// Numbers with the locale's decimal separator.
QString templateDetailsText(const InstrumentTemplate &t);
