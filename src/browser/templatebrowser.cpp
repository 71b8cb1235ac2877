// The template browser: the library's templates narrowed by a filter, the
// chosen one's provenance and figures, and the files left out.
#include "templatebrowser.h"

#include "physics/numtext.h"
#include "physics/pitch.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The library index a row of the list stands for.
constexpr int kIndexRole = Qt::UserRole;

QString millimetres(long double mm)
{
    return RealToText(mm, 1).trimmed();
}

QString lengthsText(const InstrumentTemplate &t)
{
    QStringList lengths;
    for (const TemplateNutGroup &g : t.nutGroups)
        lengths << millimetres(g.lengthMm);
    return lengths.join(QStringLiteral(" / "));
}

int stringCount(const InstrumentTemplate &t)
{
    int strings = 0;
    for (const TemplateCourse &c : t.courses)
        strings += c.strings;
    return strings;
}

QString noteName(int index)
{
    return index >= 0 && index < NoteNames().size() ? NoteNames().at(index) : QString();
}

QString originalText(const InstrumentTemplate &t)
{
    if (!t.original)
        return QStringLiteral("Type: %1").arg(t.kind);
    const TemplateOriginal &o = *t.original;
    QStringList parts;
    for (const QString &part : {o.maker, o.year, o.place}) {
        if (!part.isEmpty())
            parts << part;
    }
    QString text = QStringLiteral("Original: ") + parts.join(QStringLiteral(", "));
    if (!o.collection.isEmpty())
        text += QStringLiteral("; ") + o.collection;
    if (!o.inventory.isEmpty())
        text += QStringLiteral(", inventory ") + o.inventory;
    return text;
}

// Sources are counted from 0, as the templates' notes name them.
QString sourceRef(int index)
{
    return QStringLiteral("source %1").arg(index);
}

// "Template broken.json: courses[0].note: ..." names broken.json.
QString refusedFile(const QString &message)
{
    static const QRegularExpression named(QStringLiteral("^Template (.+?): "));
    const QRegularExpressionMatch m = named.match(message);
    return m.hasMatch() ? m.captured(1) : message;
}

} // namespace

bool templateMatches(const InstrumentTemplate &t, const QString &filter)
{
    QStringList fields = {t.name, t.kind};
    if (t.original)
        fields << t.original->maker << t.original->place;
    const QStringList words = filter.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const bool found = std::any_of(fields.begin(), fields.end(), [&](const QString &field) {
            return field.contains(word, Qt::CaseInsensitive);
        });
        if (!found)
            return false;
    }
    return true;
}

QString templateDetailsText(const InstrumentTemplate &t)
{
    QStringList lines;
    lines << t.name << t.kind << originalText(t);
    lines << QStringLiteral("a' = %1 Hz (%2)").arg(t.pitchStandard).arg(sourceRef(t.pitchSource));
    lines << QString();
    lines << QStringLiteral("Nut groups:");
    for (const TemplateNutGroup &g : t.nutGroups)
        lines << QStringLiteral("    %1: %2 mm (%3)")
                     .arg(g.name, millimetres(g.lengthMm), sourceRef(g.source));
    QStringList tuning;
    for (const TemplateCourse &c : t.courses)
        tuning << noteName(c.note);
    lines << QStringLiteral("Courses: %1 (%2 strings), tuning %3 (%4)")
                 .arg(t.courses.size())
                 .arg(stringCount(t))
                 .arg(tuning.join(QLatin1Char(' ')), sourceRef(t.tuningSource));
    for (std::size_t i = 0; i < t.courses.size(); ++i) {
        const TemplateCourse &c = t.courses[i];
        const QString strings = c.strings == 1 ? QStringLiteral("1 string")
                                : c.octave     ? QStringLiteral("2 strings, octave")
                                               : QStringLiteral("2 strings");
        const QString group = c.group >= 0 && c.group < static_cast<int>(t.nutGroups.size())
                                  ? t.nutGroups[static_cast<std::size_t>(c.group)].name
                                  : QString();
        const QString material = templateMaterials().value(c.material);
        lines << QStringLiteral("    %1. %2, %3, %4, %5")
                     .arg(i + 1)
                     .arg(noteName(c.note), strings, material, group);
    }
    lines << QStringLiteral("Working index of course 1 (f·L): %1 Hz·m at a' = 415, %2 Hz·m at "
                            "a' = 440")
                 .arg(RealToText(chanterelleWorkingIndex(t, 415), 1).trimmed(),
                      RealToText(chanterelleWorkingIndex(t, 440), 1).trimmed());
    lines << QString() << QStringLiteral("Sources:");
    for (std::size_t i = 0; i < t.sources.size(); ++i) {
        lines << QStringLiteral("    %1. %2").arg(i).arg(t.sources[i].title);
        lines << QStringLiteral("        %1").arg(t.sources[i].address);
    }
    lines << QString() << QStringLiteral("Notes:");
    for (const QString &note : t.notes)
        lines << QStringLiteral("    ") + note;
    return lines.join(QLatin1Char('\n'));
}

TemplateBrowser::TemplateBrowser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TemplateBrowser"));
    setWindowTitle(QStringLiteral("New from Template"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    auto *filterRow = new QHBoxLayout;
    layout->addLayout(filterRow);
    auto *filterCaption = new QLabel(QStringLiteral("&Find"), this);
    filterRow->addWidget(filterCaption);
    templateFilter = new QLineEdit(this);
    templateFilter->setObjectName(QStringLiteral("templateFilter"));
    templateFilter->setPlaceholderText(QStringLiteral("Name, kind, maker or place"));
    templateFilter->setClearButtonEnabled(true);
    filterCaption->setBuddy(templateFilter);
    filterRow->addWidget(templateFilter, 1);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);
    templateList = new QTreeWidget(splitter);
    templateList->setObjectName(QStringLiteral("templateList"));
    templateList->setRootIsDecorated(false);
    templateList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Kind"),
                                   QStringLiteral("Courses"), QStringLiteral("Lengths (mm)")});
    templateList->setSelectionMode(QAbstractItemView::SingleSelection);
    templateDetails = new QPlainTextEdit(splitter);
    templateDetails->setObjectName(QStringLiteral("templateDetails"));
    templateDetails->setReadOnly(true);
    templateDetails->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({560, 440});

    refusedTemplates = new QLabel(this);
    refusedTemplates->setObjectName(QStringLiteral("refusedTemplates"));
    refusedTemplates->setWordWrap(true);
    refusedTemplates->hide();
    layout->addWidget(refusedTemplates);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setText(QStringLiteral("&Start from Template"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(buttons);
    resize(1020, 600);

    connect(templateFilter, &QLineEdit::textChanged, this, &TemplateBrowser::templateFilterChange);
    connect(templateFilter, &QLineEdit::returnPressed, this,
            &TemplateBrowser::templateFilterReturn);
    connect(templateList, &QTreeWidget::currentItemChanged, this,
            &TemplateBrowser::templateListChange);
    connect(templateList, &QTreeWidget::itemDoubleClicked, this, &TemplateBrowser::OkClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &TemplateBrowser::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TemplateBrowser::~TemplateBrowser() = default;

void TemplateBrowser::setLibrary(TemplateLibrary library)
{
    m_library = std::move(library);
    m_taken.reset();
    templateList->clear();
    for (std::size_t i = 0; i < m_library.templates.size(); ++i) {
        const InstrumentTemplate &t = m_library.templates[i];
        auto *item = new QTreeWidgetItem(templateList);
        item->setText(0, t.name);
        item->setText(1, t.kind);
        item->setText(2, QString::number(t.courses.size()));
        item->setText(3, lengthsText(t));
        item->setData(0, kIndexRole, static_cast<qulonglong>(i));
    }
    for (int c = 0; c < templateList->columnCount(); ++c)
        templateList->resizeColumnToContents(c);

    QStringList files;
    for (const QString &message : m_library.refused)
        files << refusedFile(message);
    refusedTemplates->setText(
        files.isEmpty()
            ? QString()
            : QStringLiteral("Not read, left out: %1.").arg(files.join(QStringLiteral(", "))));
    refusedTemplates->setToolTip(m_library.refused.join(QLatin1Char('\n')));
    refusedTemplates->setVisible(!files.isEmpty());

    templateFilter->clear();
    templateFilterChange();
    templateFilter->setFocus();
}

const InstrumentTemplate *TemplateBrowser::taken() const
{
    return m_taken ? &m_library.templates[*m_taken] : nullptr;
}

std::optional<std::size_t> TemplateBrowser::current() const
{
    const QTreeWidgetItem *item = templateList->currentItem();
    if (!item || item->isHidden())
        return std::nullopt;
    return static_cast<std::size_t>(item->data(0, kIndexRole).toULongLong());
}

void TemplateBrowser::templateFilterChange()
{
    const QString filter = templateFilter->text();
    QTreeWidgetItem *first = nullptr;
    for (int r = 0; r < templateList->topLevelItemCount(); ++r) {
        QTreeWidgetItem *item = templateList->topLevelItem(r);
        const auto i = static_cast<std::size_t>(item->data(0, kIndexRole).toULongLong());
        const bool shown = templateMatches(m_library.templates[i], filter);
        item->setHidden(!shown);
        if (shown && !first)
            first = item;
    }
    // The choice stays while it is shown; else the first match is chosen.
    QTreeWidgetItem *currentItem = templateList->currentItem();
    if (!currentItem || currentItem->isHidden())
        templateList->setCurrentItem(first);
    templateListChange();
}

void TemplateBrowser::templateFilterReturn()
{
    for (int r = 0; r < templateList->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *item = templateList->topLevelItem(r);
        if (!item->isHidden()) {
            take(static_cast<std::size_t>(item->data(0, kIndexRole).toULongLong()));
            return;
        }
    }
}

void TemplateBrowser::templateListChange()
{
    const std::optional<std::size_t> i = current();
    m_ok->setEnabled(i.has_value());
    const QString text = i ? templateDetailsText(m_library.templates[*i]) : QString();
    if (templateDetails->toPlainText() != text)
        templateDetails->setPlainText(text);
}

void TemplateBrowser::OkClick()
{
    // Return in the filter took the first match already; the dialog's
    // default button hears the same key.
    if (m_taken)
        return;
    if (const std::optional<std::size_t> i = current())
        take(*i);
}

void TemplateBrowser::take(std::size_t index)
{
    m_taken = index;
    accept();
}
