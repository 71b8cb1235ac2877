// The list window showing its instrument, and the commands that change many
// rows at once: the fill-down tunings and Clear All.

#include "list.h"

#include "document/instrumentundo.h"
#include "shell/dropdownlist.h"
#include "shell/shell.h"
#include "shell/spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

#include <span>

namespace {

void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text})
        p.setColor(role, colour);
    w->setPalette(p);
}

QColor windowTextColour(const QWidget *w)
{
    return w->style()->standardPalette().color(QPalette::Active, QPalette::WindowText);
}

void showSelection(DropDownList *list, int index)
{
    if (list->currentIndex() != index)
        list->select(index);
}

void showText(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

void showValue(SpinEdit *spin, int value)
{
    if (spin->value() != value)
        spin->setValue(value);
}

} // namespace

void TList::showInstrument()
{
    if (!isBuilt())
        return;
    ++m_shows;
    m_showing = true;
    const Instrument &in = m_instrument;
    showSelection(Ahz2, in.pitchStandardIndex());
    showValue(StringLen2, in.stringLength());
    showValue(DiapLen, in.diapasonLength());
    showValue(Adjust2, in.adjust());
    if (instname->currentText() != in.description()) {
        instname->setCurrentIndex(-1);
        instname->setEditText(in.description());
    }

    // The material lists are refilled only when their items changed.
    const QStringList &items = in.materialItems();
    bool sameItems = fundMat[0]->count() == items.size();
    for (int k = 0; sameItems && k < items.size(); ++k)
        sameItems = fundMat[0]->itemText(k) == items[k];
    for (int i = 0; i < kCourseCount; ++i) {
        if (!sameItems) {
            for (DropDownList *list : {fundMat[i], OctMat[i]}) {
                list->clear();
                list->addItems(items);
                list->select(-1);
            }
        }
        const Instrument::Row &row = in.row(i + 1);
        showSelection(pitch[i], row.note);
        showSelection(fundMat[i], row.material);
        showSelection(OctMat[i], row.octaveMaterial);
        if (diapCHk[i] && diapCHk[i]->isChecked() != row.diapason) {
            const QSignalBlocker blocker(diapCHk[i]);
            diapCHk[i]->setChecked(row.diapason);
        }
        showText(fdia[i], row.diameter);
        showText(oDia[i], row.octaveDiameter);
    }

    showTensionMode();
    for (int k = 0; k < Instrument::kTensionFieldCount; ++k) {
        QLineEdit *field = m_tensionFields[static_cast<std::size_t>(k)];
        showText(field, in.tensionField(k).text);
        field->setModified(in.tensionField(k).typed);
    }
    m_showing = false;
}

void TList::showTensionMode()
{
    const bool override = m_instrument.isOverrideMode();
    if (override == m_shownOverride)
        return;
    m_shownOverride = override;
    const std::span<QLineEdit *const> stopped =
        std::span(m_tensionFields).first(Instrument::kStoppedTensionFields);
    if (override) {
        Button1->setText(QStringLiteral("Suggest"));
        setTextColour(Label3, QColor(255, 0, 0));
        Label3->setText(QStringLiteral("Enter tension"));
        for (QLineEdit *field : stopped) {
            field->setReadOnly(false);
            setTextColour(field, QColor(255, 0, 0));
        }
    } else {
        Button1->setText(QStringLiteral("Overide"));
        setTextColour(Label3, windowTextColour(Label3));
        Label3->setText(QStringLiteral("Suggested Tension (N)"));
        for (QLineEdit *field : stopped) {
            field->setReadOnly(true);
            setTextColour(field, windowTextColour(field));
        }
    }
}

void TList::RecalcCourses()
{
    showAfter([this] { m_instrument.RecalcCourses(); });
}

void TList::ShowDiameters()
{
    showAfter([this] { m_instrument.ShowDiameters(); });
}

void TList::N6CourseVT1Click(QObject *sender)
{
    Instrument::Tuning tuning = Instrument::Tuning::Renaissance;
    if (sender == N11courseD1)
        tuning = Instrument::Tuning::Baroque;
    else if (sender == N4course1)
        tuning = Instrument::Tuning::FourCourseGuitar;
    else if (sender == N5course1)
        tuning = Instrument::Tuning::FiveCourseGuitar;
    else if (sender == TheorboTuning1)
        tuning = Instrument::Tuning::Theorbo;
    else if (sender == Lute13Tuning1)
        tuning = Instrument::Tuning::ThirteenCourse;
    else if (sender == Lute10Tuning1)
        tuning = Instrument::Tuning::TenCourse;
    bool filled = false;
    {
        const InstrumentUndo::Step step(m_undo, QStringLiteral("Fill Down"));
        filled = m_instrument.fillDown(tuning);
    }
    if (!filled) {
        m_shell.platform().messageBox(Platform::Box::Warning, QString(),
                                      QStringLiteral("No starting pitch!"));
    }
}

void TList::MaterialAll1Click()
{
    const InstrumentUndo::Step step(m_undo, QStringLiteral("Material to all courses"));
    m_instrument.giveMaterialToAll();
}

void TList::C1Click()
{
    if (m_shell.platform().messageBox(Platform::Box::QuestionStop, QStringLiteral("Clear All"),
                                      QStringLiteral("Are you sure?")) != Platform::Answer::Yes)
        return;
    if (!askToSaveChanges())
        return;
    const InstrumentUndo::Step step(m_undo, QStringLiteral("Clear All"));
    m_instrument.clearAll();
}
