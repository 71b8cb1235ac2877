// The Save as Template dialog: name, kind and provenance typed and checked.
#include "savetemplatedialog.h"

#include "physics/errors.h"
#include "shell/platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QLineEdit *field(QWidget *parent, const char *name, const QString &placeholder = {})
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setPlaceholderText(placeholder);
    return e;
}

[[noreturn]] void refuse(const QString &message)
{
    throw FileError(message.toStdString());
}

} // namespace

SaveTemplateDialog::SaveTemplateDialog(Platform &platform, Save save, QWidget *parent)
    : QDialog(parent), m_platform(platform), m_save(std::move(save))
{
    setObjectName(QStringLiteral("SaveTemplate"));
    setWindowTitle(QStringLiteral("Save as Template"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    templateName = field(this, "templateName");
    form->addRow(QStringLiteral("&Name"), templateName);
    templateKind = new QComboBox(this);
    templateKind->setObjectName(QStringLiteral("templateKind"));
    templateKind->addItems(templateKinds());
    form->addRow(QStringLiteral("&Kind"), templateKind);
    isType = new QCheckBox(QStringLiteral("A &type of instrument, after no one original"), this);
    isType->setObjectName(QStringLiteral("isType"));
    form->addRow(QString(), isType);
    originalMaker = field(this, "originalMaker");
    form->addRow(QStringLiteral("Original's &maker"), originalMaker);
    originalYear = field(this, "originalYear");
    form->addRow(QStringLiteral("&Year"), originalYear);
    originalPlace = field(this, "originalPlace");
    form->addRow(QStringLiteral("&Place"), originalPlace);
    originalCollection = field(this, "originalCollection");
    form->addRow(QStringLiteral("&Collection"), originalCollection);
    sourceTitle = field(this, "sourceTitle", QStringLiteral("Author, title"));
    form->addRow(QStringLiteral("&Source"), sourceTitle);
    sourceAddress = field(this, "sourceAddress", QStringLiteral("https://"));
    form->addRow(QStringLiteral("Source &address"), sourceAddress);
    templateNote = field(this, "templateNote", QStringLiteral("How the figures were taken"));
    form->addRow(QStringLiteral("N&ote"), templateNote);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(buttons);
    setMinimumWidth(480);

    connect(isType, &QCheckBox::clicked, this, &SaveTemplateDialog::isTypeClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &SaveTemplateDialog::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

SaveTemplateDialog::~SaveTemplateDialog() = default;

void SaveTemplateDialog::prepare()
{
    m_saved = false;
    templateName->setFocus();
}

void SaveTemplateDialog::isTypeClick()
{
    for (QLineEdit *e : {originalMaker, originalYear, originalPlace, originalCollection})
        e->setEnabled(!isType->isChecked());
}

InstrumentTemplate SaveTemplateDialog::draft() const
{
    InstrumentTemplate t;
    t.name = templateName->text().trimmed();
    if (t.name.isEmpty())
        refuse(QStringLiteral("Name: enter the template's name."));
    t.kind = templateKind->currentText();
    if (!isType->isChecked()) {
        const TemplateOriginal o{originalMaker->text().trimmed(), originalYear->text().trimmed(),
                                 originalPlace->text().trimmed(),
                                 originalCollection->text().trimmed(), QString()};
        if (o.maker.isEmpty() && o.year.isEmpty() && o.place.isEmpty())
            refuse(QStringLiteral("Original: enter the original's maker, year or place, or "
                                  "mark the template as a type of instrument."));
        t.original = o;
    }
    const TemplateSource source{sourceTitle->text().trimmed(), sourceAddress->text().trimmed()};
    if (source.title.isEmpty())
        refuse(QStringLiteral("Source: enter the title of the source of the figures."));
    const QUrl address(source.address, QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QStringLiteral("https") ||
        address.host().isEmpty() || !source.address.startsWith(QStringLiteral("https://")))
        refuse(QStringLiteral("Source address: enter the source's full address, beginning "
                              "with https://."));
    t.sources = {source};
    const QString note = templateNote->text().trimmed();
    if (note.isEmpty())
        refuse(QStringLiteral("Note: say how the figures were taken."));
    t.notes = {note};
    return t;
}

void SaveTemplateDialog::OkClick()
{
    try {
        if (m_save(draft())) {
            m_saved = true;
            accept();
        }
    } catch (const FileError &e) {
        m_platform.messageBox(Platform::Box::Warning, QString(), QString::fromStdString(e.what()));
    }
}
