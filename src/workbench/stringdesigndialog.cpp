// The string design dialog: how one string is made, what it comes to, and
// the wire that winds a bass to a tension.
#include "stringdesigndialog.h"

#include "physics/pitch.h"

#include "analysis/study.h"

#include "analysis/table.h"
#include "materiallimitsdialog.h"
#include "physics/errors.h"
#include "physics/numtext.h"
#include "workbench/workbenchhost.h"
#include "workbench/workbenchshared.h"

#include <QKeyEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace analysis;

namespace {

constexpr std::array<StringKind, 4> kKinds = {StringKind::Plain, StringKind::Wound,
                                              StringKind::Weighed, StringKind::Published};

// A figure for reading, in the locale's decimals.
QString shown(long double value, int decimals)
{
    return RealToText(value, decimals).trimmed();
}

// A field's text: empty for a value not given (0).
QString fieldText(long double value)
{
    return value > 0.0L ? limitText(value) : QString();
}

} // namespace

StringDesignContext designContext(const Study &study, const StringFigures &now,
                                  const StringFigures &plain)
{
    const Preferences &prefs = study.preferences();
    StringDesignContext context;
    context.stringName = QStringLiteral("Course %1, %2%3")
                             .arg(now.course)
                             .arg(NoteNames().value(now.note),
                                  now.octave ? QStringLiteral(" (octave string)") : QString());
    context.materialNames = study.materialNames();
    context.densities = study.materialDensities();
    context.limits = prefs.limits;
    context.warningRatio = prefs.warningRatio;
    context.metals = prefs.metals;
    context.wireCatalogue = study.wireGauges();
    context.snap = study.choices().snap;
    context.frequencyHz = plain.frequency;
    context.lengthCm = analysedCm(plain);
    context.targetTension = plain.tension;
    context.plainMaterial = plain.material;
    context.plainDiameter = plain.diameter;
    return context;
}

StringDesignDialog::StringDesignDialog(WorkbenchHost &host, const StringDesign &design,
                                       StringDesignContext context, QWidget *parent)
    : QDialog(parent), m_host(host), m_context(std::move(context)), m_design(design),
      m_metals(m_context.metals)
{
    setObjectName(QStringLiteral("StringDesign"));
    setWindowTitle(m_context.stringName.isEmpty()
                       ? QStringLiteral("String design")
                       : QStringLiteral("String design: %1").arg(m_context.stringName));
    setModal(true);
    // A metal the string keeps that the table lacks stays choosable.
    for (const WireLayer &l : design.layers) {
        if (std::find(m_metals.begin(), m_metals.end(), Metal{l.metal, l.density}) ==
            m_metals.end())
            m_metals.push_back({l.metal, l.density});
    }
    auto *layout = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kindChoice"));
    for (StringKind k : kKinds)
        m_kind->addItem(kindName(k));
    top->addRow(QStringLiteral("Kind"), m_kind);
    layout->addLayout(top);
    const char *const titles[] = {"The list's string", "Wound on a core", "Weighed",
                                  "As its maker publishes it"};
    std::array<QFormLayout *, 4> forms{};
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        m_groups[k] = new QGroupBox(QLatin1String(titles[k]), this);
        m_groups[k]->setObjectName(kindName(kKinds[k]) + QStringLiteral("Group"));
        forms[k] = new QFormLayout(m_groups[k]);
        layout->addWidget(m_groups[k]);
    }

    // Plain: nothing to fill.
    const int plain = m_context.plainMaterial;
    auto *summary = new QLabel(
        m_context.plainDiameter > 0.0L
            ? QStringLiteral("%1, %2 mm, as the list gives it.")
                  .arg(m_context.materialNames.value(plain), shown(m_context.plainDiameter, 2))
            : QStringLiteral("The list gives this string no diameter yet."),
        this);
    summary->setObjectName(QStringLiteral("plainSummary"));
    forms[0]->addRow(summary);

    // Wound: the core, one or two layers, and the wire for a tension.
    QFormLayout *wound = forms[1];
    m_coreMaterial = new QComboBox(this);
    m_coreMaterial->setObjectName(QStringLiteral("coreMaterial"));
    for (int m = 0; m < kMaterials; ++m) {
        const QString name = m_context.materialNames.value(m);
        m_coreMaterial->addItem(name.isEmpty() ? QStringLiteral("Material %1").arg(m + 1) : name);
    }
    m_coreMaterial->addItem(QStringLiteral("multifilament"));
    wound->addRow(QStringLiteral("Core material"), m_coreMaterial);
    m_coreDtex = addField(wound, "coreDtex", QStringLiteral("Core (dtex)"));
    m_coreDiameter = addField(wound, "coreDiameter", QStringLiteral("Core diameter (mm)"));
    const char *const names[2][4] = {{"wireMetal", "wireShape", "wireDiameter", "windingPitch"},
                                     {"wire2Metal", "wire2Shape", "wire2Diameter", nullptr}};
    const char *const captions[2] = {"Wire", "Second wire"};
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        LayerRow &row = m_layers[i];
        row.metal = new QComboBox(this);
        row.metal->setObjectName(QLatin1String(names[i][0]));
        if (i > 0)
            row.metal->addItem(QStringLiteral("none"));
        for (const Metal &metal : m_metals)
            row.metal->addItem(metal.name);
        row.shape = new QComboBox(this);
        row.shape->setObjectName(QLatin1String(names[i][1]));
        row.shape->addItems({QStringLiteral("round"), QStringLiteral("flat")});
        auto *pair = new QHBoxLayout;
        pair->addWidget(row.metal, 1);
        pair->addWidget(row.shape);
        wound->addRow(QLatin1String(captions[i]), pair);
        row.size =
            addField(wound, names[i][2], QLatin1String(captions[i]) + QStringLiteral(" (mm)"));
        row.size->setToolTip(QStringLiteral("A round wire's diameter, a flat wire's thickness"));
        if (names[i][3]) {
            row.pitch = addField(wound, names[i][3], QStringLiteral("Winding pitch (mm)"));
            row.pitch->setPlaceholderText(QStringLiteral("close-wound"));
            row.pitch->setToolTip(QStringLiteral("The advance per turn of an open winding; "
                                                 "empty when the turns touch"));
        }
    }
    m_target = addField(nullptr, "targetTension", QStringLiteral("Target tension (N)"));
    auto *solve = new QPushButton(QStringLiteral("&Solve wire"), this);
    solve->setObjectName(QStringLiteral("SolveWire"));
    solve->setAutoDefault(false);
    solve->setToolTip(QStringLiteral("The first layer's wire, close-wound alone on the core, that "
                                     "gives the target tension at the string's pitch and length"));
    connect(solve, &QPushButton::clicked, this,
            [this] { m_host.guarded([this] { SolveWireClick(); }); });
    auto *targetRow = new QHBoxLayout;
    targetRow->addWidget(m_target, 1);
    targetRow->addWidget(solve);
    wound->addRow(QStringLiteral("Target tension (N)"), targetRow);

    // Weighed and published: the material a string is made of, whose
    // strength judges it.
    for (std::size_t i = 0; i < m_loadedMaterial.size(); ++i) {
        QComboBox *box = new QComboBox(this);
        box->setObjectName(QLatin1String(i == 0 ? "weighedMaterial" : "publishedMaterial"));
        box->addItem(QStringLiteral("not named"));
        for (int m = 0; m < kMaterials; ++m) {
            const QString name = m_context.materialNames.value(m);
            box->addItem(name.isEmpty() ? QStringLiteral("Material %1").arg(m + 1) : name);
        }
        box->setToolTip(QStringLiteral("What the string is made of: how near it works to "
                                       "breaking is judged by this material's strength"));
        m_loadedMaterial[i] = box;
    }

    // Weighed.
    m_pieceMass = addField(forms[2], "pieceMass", QStringLiteral("Piece mass (g)"));
    m_pieceLength = addField(forms[2], "pieceLength", QStringLiteral("Piece length (cm)"));
    m_measured = addField(forms[2], "measuredDiameter", QStringLiteral("Outer diameter (mm)"));
    m_measured->setPlaceholderText(QStringLiteral("as measured, if you wish"));
    forms[2]->addRow(QStringLiteral("Material"), m_loadedMaterial[0]);

    // Published: a gut-equivalent at its density, or a unit weight.
    QFormLayout *published = forms[3];
    m_byEquivalent = new QRadioButton(QStringLiteral("Gut-equivalent (mm)"), this);
    m_byEquivalent->setObjectName(QStringLiteral("byGutEquivalent"));
    m_gutEquivalent = addField(nullptr, "gutEquivalent", QStringLiteral("Gut-equivalent (mm)"));
    published->addRow(m_byEquivalent, m_gutEquivalent);
    m_referenceDensity =
        addField(published, "referenceDensity", QStringLiteral("Reference density (g/cm³)"));
    m_referenceDensity->setToolTip(
        QStringLiteral("The density of the plain string the maker's gut-equivalent stands for"));
    m_byWeight = new QRadioButton(QStringLiteral("Unit weight"), this);
    m_byWeight->setObjectName(QStringLiteral("byUnitWeight"));
    m_unitWeight = addField(nullptr, "unitWeight", QStringLiteral("Unit weight (g/m)"));
    m_weightUnit = new QComboBox(this);
    m_weightUnit->setObjectName(QStringLiteral("unitWeightUnit"));
    m_weightUnit->addItems({QStringLiteral("g/m"), QStringLiteral("lb/in")});
    m_weightUnit->setToolTip(QStringLiteral("The unit of the number typed"));
    auto *weightRow = new QHBoxLayout;
    weightRow->addWidget(m_unitWeight, 1);
    weightRow->addWidget(m_weightUnit);
    published->addRow(m_byWeight, weightRow);
    published->addRow(QStringLiteral("Material"), m_loadedMaterial[1]);

    m_figures = new QLabel(this);
    m_figures->setObjectName(QStringLiteral("designFigures"));
    m_figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_figures->setMinimumWidth(360);
    // Room for the most lines the figures take (the solved wire's note, the
    // weight and tension, the gut-equivalent, the outside and the core), so
    // that a line coming or going with a field does not resize the dialog.
    m_figures->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_figures->setMinimumHeight(5 * m_figures->fontMetrics().lineSpacing() +
                                2 * m_figures->margin());
    layout->addWidget(m_figures);
    layout->addWidget(okCancelButtons(*this, m_host, [this] { OkClick(); }));

    fill(design);
    for (QComboBox *box : {m_kind, m_coreMaterial, m_layers[0].metal, m_layers[0].shape,
                           m_layers[1].metal, m_layers[1].shape, m_weightUnit})
        connect(box, &QComboBox::currentIndexChanged, this, &StringDesignDialog::refresh);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &QWidget::adjustSize);
    connect(m_byEquivalent, &QRadioButton::toggled, this, &StringDesignDialog::refresh);
    refresh();
}

QLineEdit *StringDesignDialog::addField(QFormLayout *form, const char *name, const QString &caption)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(QLatin1String(name));
    m_fields.emplace_back(caption, field);
    connect(field, &QLineEdit::textChanged, this, &StringDesignDialog::refresh);
    if (form)
        form->addRow(caption, field);
    return field;
}

void StringDesignDialog::fill(const StringDesign &design)
{
    m_kind->setCurrentIndex(static_cast<int>(design.kind));
    int core = design.coreMaterial;
    long double coreMm = design.coreDiameter;
    if (design.kind != StringKind::Wound) {
        // A maker's start for winding the plain string: a nylon core of
        // about 40 % of its diameter, copper on it.
        const auto nylon = std::find_if(
            m_context.materialNames.begin(), m_context.materialNames.end(), [](const QString &n) {
                return n.contains(QLatin1String("nylon"), Qt::CaseInsensitive);
            });
        if (nylon != m_context.materialNames.end())
            core = static_cast<int>(nylon - m_context.materialNames.begin());
        coreMm = std::round(40.0L * m_context.plainDiameter) / 100.0L;
    }
    m_coreMaterial->setCurrentIndex(core < 0 || core >= kMaterials ? kMaterials : core);
    m_coreDtex->setText(fieldText(design.coreDtex));
    m_coreDiameter->setText(fieldText(coreMm));
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        const LayerRow &row = m_layers[i];
        const int offset = i > 0 ? 1 : 0; // the second layer's "none"
        if (i >= design.layers.size()) {
            row.metal->setCurrentIndex(0);
            continue;
        }
        const WireLayer &l = design.layers[i];
        const auto metal = std::find(m_metals.begin(), m_metals.end(), Metal{l.metal, l.density});
        row.metal->setCurrentIndex(static_cast<int>(metal - m_metals.begin()) + offset);
        row.shape->setCurrentIndex(l.shape == WireShape::Flat ? 1 : 0);
        row.size->setText(fieldText(l.size));
        if (row.pitch)
            row.pitch->setText(limitText(l.pitch));
    }
    // The string's own tension to two decimals, as the figures show
    // tensions; solved for exactly while the field holds it untouched.
    m_targetText =
        m_context.targetTension > 0.0L ? RealToDotText(m_context.targetTension, 2) : QString();
    m_target->setText(m_targetText);
    m_pieceMass->setText(fieldText(design.pieceMass));
    m_pieceLength->setText(fieldText(design.pieceLength));
    m_measured->setText(limitText(design.measuredDiameter));
    const bool byWeight = !design.gutEquivalent && design.unitWeight;
    m_byEquivalent->setChecked(!byWeight);
    m_byWeight->setChecked(byWeight);
    m_gutEquivalent->setText(limitText(design.gutEquivalent));
    m_referenceDensity->setText(fieldText(design.referenceDensity > 0.0L
                                              ? design.referenceDensity
                                              : m_context.densities[0].value_or(0.0L)));
    m_unitWeight->setText(limitText(design.unitWeight));
    for (QComboBox *box : m_loadedMaterial)
        box->setCurrentIndex(
            design.material >= 0 && design.material < kMaterials ? design.material + 1 : 0);
}

long double StringDesignDialog::numberIn(const QLineEdit *field) const
{
    return optionalNumberIn(field).value_or(0.0L);
}

std::optional<long double> StringDesignDialog::optionalNumberIn(const QLineEdit *field) const
{
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    try {
        return textToNumber(text);
    } catch (const ConversionError &) {
        const auto named = std::find_if(m_fields.begin(), m_fields.end(),
                                        [field](const auto &f) { return f.second == field; });
        throw InvalidOperationError(
            (named->first + QStringLiteral(": enter a number above 0.")).toStdString());
    }
}

StringDesign StringDesignDialog::read(StringKind kind) const
{
    StringDesign d;
    d.kind = kind;
    switch (kind) {
    case StringKind::Plain:
        break;
    case StringKind::Wound:
        d.coreMaterial =
            m_coreMaterial->currentIndex() < kMaterials ? m_coreMaterial->currentIndex() : -1;
        if (d.coreMaterial < 0)
            d.coreDtex = numberIn(m_coreDtex);
        d.coreDiameter = numberIn(m_coreDiameter);
        for (std::size_t i = 0; i < m_layers.size(); ++i) {
            const LayerRow &row = m_layers[i];
            const int metal = row.metal->currentIndex() - (i > 0 ? 1 : 0);
            if (metal < 0)
                continue; // no second layer
            const Metal &m = m_metals[static_cast<std::size_t>(metal)];
            WireLayer l{m.name, m.density, WireShape::Round, numberIn(row.size), std::nullopt};
            if (row.shape->currentIndex() == 1)
                l.shape = WireShape::Flat;
            else if (row.pitch)
                l.pitch = optionalNumberIn(row.pitch);
            d.layers.push_back(l);
        }
        break;
    case StringKind::Weighed:
        d.pieceMass = numberIn(m_pieceMass);
        d.pieceLength = numberIn(m_pieceLength);
        d.measuredDiameter = optionalNumberIn(m_measured);
        d.material = m_loadedMaterial[0]->currentIndex() - 1;
        break;
    case StringKind::Published:
        if (m_byEquivalent->isChecked()) {
            d.gutEquivalent = numberIn(m_gutEquivalent);
            d.referenceDensity = numberIn(m_referenceDensity);
        } else {
            const long double typed = numberIn(m_unitWeight);
            d.unitWeight =
                m_weightUnit->currentIndex() == 1 ? gramsPerMetreFromPoundsPerInch(typed) : typed;
        }
        d.material = m_loadedMaterial[1]->currentIndex() - 1;
        break;
    }
    return d;
}

DesignFigures StringDesignDialog::figures(const StringDesign &design) const
{
    if (design.kind != StringKind::Plain)
        return figuresOf(design, m_context.densities);
    const auto m = static_cast<std::size_t>(m_context.plainMaterial);
    if (!(m_context.plainDiameter > 0.0L) || m >= m_context.densities.size() ||
        !m_context.densities[m])
        throw InvalidOperationError("The list gives this string no diameter.");
    DesignFigures f;
    f.linearDensity =
        solidLinearDensity(m_context.plainDiameter, *m_context.densities[m] * 1000.0L);
    f.outerDiameter = m_context.plainDiameter;
    return f;
}

void StringDesignDialog::refresh()
{
    const auto kind = static_cast<std::size_t>(m_kind->currentIndex());
    for (std::size_t k = 0; k < m_groups.size(); ++k)
        m_groups[k]->setVisible(k == kind);
    m_coreDtex->setEnabled(m_coreMaterial->currentIndex() == kMaterials);
    m_layers[0].pitch->setEnabled(m_layers[0].shape->currentIndex() == 0);
    const bool second = m_layers[1].metal->currentIndex() > 0;
    m_layers[1].shape->setEnabled(second);
    m_layers[1].size->setEnabled(second);
    const bool byEquivalent = m_byEquivalent->isChecked();
    m_gutEquivalent->setEnabled(byEquivalent);
    m_referenceDensity->setEnabled(byEquivalent);
    m_unitWeight->setEnabled(!byEquivalent);
    m_weightUnit->setEnabled(!byEquivalent);

    QStringList lines;
    try {
        const StringDesign design = read(kKinds[kind]);
        if (m_solved && m_solved->first == design)
            lines << m_solved->second;
        const DesignFigures f = figures(design);
        const long double tension =
            siTension(f.linearDensity, m_context.lengthCm, m_context.frequencyHz);
        lines << QStringLiteral("%1 g/m: %2 N at %3 Hz on %4 cm")
                     .arg(shown(f.linearDensity * 1000.0L, 3), shown(tension, 2),
                          shown(m_context.frequencyHz, 2),
                          QString::number(static_cast<double>(m_context.lengthCm)));
        if (const auto gut = m_context.densities[0]; gut && *gut > 0.0L)
            lines << QStringLiteral("Gut-equivalent %1 mm (at %2 g/cm³)")
                         .arg(shown(equivalentDiameterOf(f.linearDensity, *gut), 3),
                              limitText(*gut));
        if (f.outerDiameter)
            lines << QStringLiteral("Outer diameter %1 mm").arg(shown(*f.outerDiameter, 2));
        if (f.coreDiameter) {
            const auto ratio = coreBreakingRatio(f, tension, m_context.densities, m_context.limits);
            lines << (ratio ? QStringLiteral("Core at %1 % of its breaking stress: %2")
                                  .arg(shown(*ratio * 100.0L, 1),
                                       bandName(bandOf(ratio, m_context.warningRatio)))
                            : QStringLiteral("Core: its breaking stress is not known"));
        }
    } catch (const AppError &e) {
        lines << QString::fromUtf8(e.what());
    }
    m_figures->setText(lines.join(QLatin1Char('\n')));
}

void StringDesignDialog::refuseWith(const QString &message)
{
    refuse(m_host, message);
    for (const auto &[caption, field] : m_fields) {
        if (message.startsWith(caption + QLatin1Char(':')) && field->isEnabled()) {
            field->setFocus();
            break;
        }
    }
}

void StringDesignDialog::keyPressEvent(QKeyEvent *event)
{
    // As the window's F1 opens the analysis's help; a field keeps its keys.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        m_host.platform().showHelp(m_host.helpFile(), QStringLiteral("bass"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void StringDesignDialog::OkClick()
{
    try {
        const StringDesign d = read(kKinds[static_cast<std::size_t>(m_kind->currentIndex())]);
        if (d.kind != StringKind::Plain)
            figuresOf(d, m_context.densities); // refuses what does not hold
        m_design = d;
    } catch (const InvalidOperationError &e) {
        refuseWith(QString::fromUtf8(e.what()));
        return;
    }
    m_taken = true;
    accept();
}

void StringDesignDialog::SolveWireClick()
{
    WireDesign w;
    long double target = 0;
    // The first layer's shape and pitch as chosen: the wire is solved for them.
    const LayerRow &first = m_layers[0];
    const bool flat = first.shape->currentIndex() == 1;
    std::optional<long double> pitch;
    try {
        const StringDesign d = read(StringKind::Wound);
        const long double core = coreLinearDensity(d, m_context.densities);
        target = m_target->text().trimmed() == m_targetText && m_context.targetTension > 0.0L
                     ? m_context.targetTension
                     : numberIn(m_target);
        if (!(target > 0.0L))
            throw InvalidOperationError("Target tension (N): enter a number above 0.");
        if (!flat && first.pitch)
            pitch = optionalNumberIn(first.pitch);
        const Metal &metal = m_metals[static_cast<std::size_t>(first.metal->currentIndex())];
        w = designWire(core, d.coreDiameter, metal.density, target, m_context.lengthCm,
                       m_context.frequencyHz, m_context.wireCatalogue, m_context.snap, flat, pitch);
    } catch (const InvalidOperationError &e) {
        QString message = QString::fromUtf8(e.what());
        if (!message.endsWith(QLatin1Char('.')))
            message += QLatin1Char('.');
        refuseWith(message);
        return;
    }
    // One layer of the shape and pitch chosen: what the wire was solved for.
    // A second layer is taken off, and the note says so.
    first.size->setText(w.wireMm ? limitText(*w.wireMm) : RealToDotText(w.exactMm, 6));
    const bool hadSecond = m_layers[1].metal->currentIndex() > 0;
    m_layers[1].metal->setCurrentIndex(0);
    m_layers[1].size->clear();
    const QString kind =
        flat    ? QStringLiteral("exact flat wire")
        : pitch ? QStringLiteral("exact wire at a pitch of %1 mm").arg(shown(*pitch, 2))
                : QStringLiteral("exact wire");
    const QString exact =
        QStringLiteral("For %1 N: %2 %3 mm").arg(shown(target, 2), kind, shown(w.exactMm, 6));
    const QString note =
        w.wireMm
            ? QStringLiteral("%1; stocked %2 mm%3.")
                  .arg(exact, shown(*w.wireMm, gaugeDecimals(*w.wireMm, DiameterUnit::Millimetre)),
                       w.outside ? QStringLiteral(", the end of the wire catalogue") : QString())
            : QStringLiteral("%1: the wire catalogue has none that way, so the wire is the "
                             "exact diameter.")
                  .arg(exact);
    const QString solvedNote =
        hadSecond ? note + QStringLiteral(" The second layer was taken off: the wire is solved "
                                          "for one.")
                  : note;
    // The note stands while the fields hold what was solved.
    m_solved.emplace(read(StringKind::Wound), solvedNote);
    refresh();
}
