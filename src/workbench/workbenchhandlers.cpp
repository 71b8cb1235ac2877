// The string analysis window's handlers: the user's choices handed to the
// session, the dialogs of the materials, gauges, strings and nuts, and the
// reference.
#include "workbench.h"

#include "gaugecataloguedialog.h"
#include "materiallimitsdialog.h"
#include "metalsdialog.h"
#include "nutgroupsdialog.h"
#include "planwindow.h"
#include "stringdesigndialog.h"
#include "studyundo.h"
#include "workbenchhost.h"
#include "workbenchshared.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

using namespace analysis;

void Workbench::workAhzChange()
{
    // The a' stepped or typed in one go, until the field is left, is one step.
    const StudyUndo::Step step(m_undo, workAhz);
    if (!m_showing)
        m_study.setAnalysedAt(workAhz->value());
}

void Workbench::bassFiguresChange()
{
    if (!m_showing)
        m_study.setBassFigures(bassFigures->isChecked());
}

void Workbench::repitchModeChange()
{
    m_study.setRetune(repitchMode->currentIndex() == 1 ? Retune::KeepGauges : Retune::KeepTensions);
}

void Workbench::unitChange()
{
    const auto tension = static_cast<TensionUnit>(tensionUnit->currentIndex());
    const auto diameter = static_cast<DiameterUnit>(diameterUnit->currentIndex());
    m_study.setTensionUnit(tension);
    m_study.setDiameterUnit(diameter);
}

void Workbench::profileModeChange()
{
    m_study.setProfileMode(static_cast<ProfileMode>(profileMode->currentIndex()));
}

void Workbench::profileFieldExit(QLineEdit *field)
{
    const auto i = static_cast<std::size_t>(
        std::find(m_profileFields.begin(), m_profileFields.end(), field) - m_profileFields.begin());
    if (i >= m_profileFields.size())
        return;
    const auto which = static_cast<ProfileField>(i);
    try {
        m_study.setProfileText(which, field->text());
    } catch (const Refusal &refusal) {
        field->setText(limitText(m_study.profileValue(which))); // nothing changes
        refuse(m_host, refusal.message());
    }
}

void Workbench::chartSeriesChange()
{
    m_study.setChartMeasure(static_cast<Measure>(chartSeries->currentIndex()));
}

void Workbench::chartFieldExit(QLineEdit *field)
{
    const bool distance = field == feelDistance;
    try {
        if (distance)
            m_study.setFeelDistance(field->text());
        else
            m_study.setJumpThreshold(field->text());
    } catch (const Refusal &refusal) {
        const Preferences &p = m_study.preferences();
        field->setText(limitText(distance ? p.feelDistanceCm : p.jumpPercent)); // nothing changes
        refuse(m_host, refusal.message());
    }
}

void Workbench::tensionEdited(QTableWidgetItem *item)
{
    const Table &table = m_study.table();
    if (m_showing || item->column() != table.tensionColumn)
        return;
    const auto r = static_cast<std::size_t>(item->row());
    try {
        m_study.setCustomTension(item->row(), item->text());
    } catch (const Refusal &refusal) {
        if (r < table.cells.size()) {
            const QSignalBlocker quiet(analysisTable);
            item->setText(table.cells[r].at(table.tensionColumn));
        }
        refuse(m_host, refusal.message());
    }
}

void Workbench::gaugeChoiceChange()
{
    // Both read before either is taken: taking one shows the session again.
    const auto snap = static_cast<Snap>(snapMode->currentIndex());
    const int equivalent = equivMaterial->currentIndex() - 1;
    m_study.setSnap(snap);
    m_study.setEquivalentMaterial(equivalent);
}

void Workbench::stringsChange(int course, int strings)
{
    if (!m_showing)
        m_study.setStrings(course, strings);
}

void Workbench::MaterialLimitsClick()
{
    const Preferences &prefs = m_study.preferences();
    MaterialLimitsDialog dialog(m_host, prefs.limits, prefs.warningRatio, prefs.elasticities, this);
    m_host.platform().execModal(dialog);
    if (!dialog.taken())
        return;
    m_study.setLimits(dialog.limits(), dialog.warningRatio());
    m_study.setBassPreferences(prefs.metals, dialog.elasticities(), prefs.bassWarnings);
}

void Workbench::MetalsAndWireClick()
{
    const Preferences &prefs = m_study.preferences();
    MetalsDialog dialog(m_host, prefs.metals, prefs.wireCatalogue, prefs.bassWarnings, this);
    m_host.platform().execModal(dialog);
    if (!dialog.taken())
        return;
    m_study.setWireCatalogue(dialog.wires());
    m_study.setBassPreferences(dialog.metals(), m_study.preferences().elasticities,
                               dialog.warnings());
}

void Workbench::PlanChangeClick()
{
    if (!m_planWindow)
        m_planWindow = new PlanWindow(m_host, this);
    m_planWindow->show();
    m_planWindow->raise();
    m_planWindow->activateWindow();
}

void Workbench::NutGroupsClick()
{
    NutGroupsDialog dialog(
        m_host, m_study.nutGroups(), listNutGroups(m_study.subject()),
        [this](const NutGroups &groups) { m_study.checkNutGroups(groups); }, this);
    m_host.platform().execModal(dialog);
    if (!dialog.taken())
        return;
    // One step of the undo.
    m_study.setNutGroups(dialog.groups());
}

void Workbench::DesignStringClick()
{
    const int row = analysisTable->currentRow();
    if (row < 0) {
        refuse(m_host, QStringLiteral("Choose a string in the table first."));
        return;
    }
    designString(row);
}

void Workbench::designString(int row)
{
    const std::vector<StringFigures> &rows = m_study.rows();
    const std::vector<StringFigures> &plain = m_study.plainRows();
    if (row < 0 || row >= static_cast<int>(rows.size()) || row >= static_cast<int>(plain.size()))
        return;
    // Copies: the session computes its rows anew as soon as anything changes,
    // the window's activation under the dialog included.
    const StringFigures now = rows[static_cast<std::size_t>(row)];
    const StringFigures asPlain = plain[static_cast<std::size_t>(row)];
    if (!asPlain.computed) {
        refuse(
            m_host,
            QStringLiteral("Course %1 cannot be computed: see the list window.").arg(now.course));
        return;
    }
    const StringDesignContext context = designContext(m_study, now, asPlain);
    StringDesignDialog dialog(m_host, m_study.design(now.course, now.octave), context, this);
    m_host.platform().execModal(dialog);
    if (!dialog.taken())
        return;
    try {
        m_study.setDesign(now.course, now.octave, dialog.design());
    } catch (const Refusal &refusal) {
        refuse(m_host, refusal.message());
    }
}

void Workbench::CompareWithClick()
{
    const QString current = m_host.currentSetPath();
    const QString folder =
        current.isEmpty() ? m_host.documentsFolder() : QFileInfo(current).absolutePath();
    const std::optional<QString> path = m_host.platform().openFileName(
        {QStringLiteral("*.set"), QStringLiteral("SET"), QStringLiteral("set"), folder});
    if (!path)
        return;
    try {
        const QStringList warnings = m_study.compareWith(*path);
        for (const QString &warning : warnings)
            m_host.platform().messageBox(Platform::Box::Warning, QString(), warning);
    } catch (const Refusal &refusal) {
        refuse(m_host, refusal.message());
    }
}

void Workbench::PinReferenceClick()
{
    m_study.pinReference();
}

void Workbench::ClearReferenceClick()
{
    m_study.clearReference();
}

void Workbench::GaugeCatalogueClick()
{
    GaugeCatalogueDialog dialog(m_host, m_study.preferences().catalogues, this);
    m_host.platform().execModal(dialog);
    if (!dialog.taken())
        return;
    m_study.setCatalogues(dialog.catalogues(), dialog.stock(), dialog.wireStock());
}
