#pragma once

#include "templates/instrumenttemplate.h"

#include <QDialog>

#include <functional>

class Platform;
class QCheckBox;
class QComboBox;
class QLineEdit;

/// Save as Template's dialog: the template's name, its kind, where it comes
/// from (the original's maker, year, place and collection, or a type of
/// instrument), one source (title and https:// address) and a note. OK hands
/// them on to be saved with the instrument; input that a template cannot
/// hold is refused in a box naming the field, and the dialog stays open.
class SaveTemplateDialog : public QDialog
{
    Q_OBJECT

public:
    /// Saves the template OK made (name, kind and provenance filled, the
    /// instrument's part empty): true once saved, false when the user
    /// declined; throws FileError with the message for the user.
    using Save = std::function<bool(InstrumentTemplate)>;

    SaveTemplateDialog(Platform &platform, Save save, QWidget *parent = nullptr);
    ~SaveTemplateDialog() override;

    /// True when OK saved the template.
    bool saved() const { return m_saved; }
    /// Forgets the last save before the dialog is shown again.
    void prepare();

    // Handlers.
    void OkClick();
    void isTypeClick();

private:
    /// The template the fields give. Throws FileError naming the field.
    InstrumentTemplate draft() const;

    Platform &m_platform;
    Save m_save;
    bool m_saved = false;

    QLineEdit *templateName = nullptr;
    QComboBox *templateKind = nullptr;
    QCheckBox *isType = nullptr;
    QLineEdit *originalMaker = nullptr;
    QLineEdit *originalYear = nullptr;
    QLineEdit *originalPlace = nullptr;
    QLineEdit *originalCollection = nullptr;
    QLineEdit *sourceTitle = nullptr;
    QLineEdit *sourceAddress = nullptr;
    QLineEdit *templateNote = nullptr;
};
