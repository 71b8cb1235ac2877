// The course table of the list window: recalculation and display, the
// table's own events, the tension modes, the fill-down tunings and Clear All.

#include "list.h"

#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "settings/settingslist.h"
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

constexpr int kMaterialCount = 6;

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

// Fill-down steps, in places down the note table from one course to the next.
constexpr int kRenaissanceSteps[] = {5, 5, 4, 5, 5};
constexpr int kBaroqueSteps[] = {3, 5, 4, 3, 5};
constexpr int kGuitarSteps[] = {5, 4, 5, 5, 5};

bool isMaterial(int index)
{
    return index >= 0 && index < kMaterialCount;
}

bool isNote(int index)
{
    return index >= 0 && index < kNoteCount;
}

} // namespace

// ---------------------------------------------------------------------------
// State helpers

const QString &TList::tensionText(int k) const
{
    if (k < 0 || k >= tensionList.size())
        throw ListIndexError("tension list index out of bounds");
    return tensionList[k];
}

void TList::setTensionText(int k, const QString &text)
{
    if (k < 0 || k >= tensionList.size())
        throw ListIndexError("tension list index out of bounds");
    tensionList[k] = text;
}

long double TList::adjustedTension(int k) const
{
    const long double factor =
        static_cast<long double>(static_cast<long long>(Adjust2->value()) + 100);
    return textToNumber(tensionText(k)) * factor * 0.01L;
}

// ---------------------------------------------------------------------------
// Operations on the table

bool TList::AnyDiapason() const
{
    for (const stringOb &course : courseList) {
        if (course.isDiap == 1)
            return true;
    }
    return false;
}

void TList::FillMaterialLists()
{
    for (int i = 0; i < kCourseCount; ++i) {
        for (DropDownList *list : {fundMat[i], OctMat[i]}) {
            list->clear();
            list->addItems(matNames);
            list->select(-1);
        }
    }
}

void TList::SetDefaultTensions()
{
    for (int k = 0; k <= 6; ++k)
        tensionList.append(QString::number(k));
    tensionList[5] = QStringLiteral("35");
    tensionList[6] = QStringLiteral("30");
}

void TList::ReadTensionFields()
{
    const QLineEdit *const fields[6] = {ten1, ten2, ten3, tenO, tenD, tenOD};
    for (int k = 1; k <= 6; ++k)
        setTensionText(k, fields[k - 1]->text());
}

void TList::RecalcCourses()
{
    if (loadingSet)
        return;

    QPalette p = Panel4->palette();
    p.setColor(QPalette::Window, Panel4->style()->standardPalette().color(QPalette::Button));
    p.setColor(QPalette::WindowText, windowTextColour(Panel4));
    Panel4->setPalette(p);
    Panel4->setText(QString());

    for (int i = 0; i < kCourseCount; ++i) {
        stringOb &r = courseList[i];
        r.strLen = StringLen2->value();
        r.diapLen = DiapLen->value();
        r.aHz = textToWholeNumber(Ahz2->currentText());

        const int type = i == 0 ? 1 : i == 1 ? 2 : 3;
        if (!overrideMode) {
            r.fundTen = Real6(r.tension(type, Adjust2->value()));
            r.octTen = Real6(r.tension(4, Adjust2->value()));
        } else {
            r.fundTen = Real6(adjustedTension(type));
            r.octTen = Real6(adjustedTension(4));
        }
        r.diapFundTen = Real6(adjustedTension(5));
        r.diapOctTen = Real6(adjustedTension(6));

        r.pitchIdx = pitch[i]->currentIndex();
        r.fundMat = fundMat[i]->currentIndex();
        r.octMat = OctMat[i]->currentIndex();
        if (diapCHk[i])
            r.isDiap = diapCHk[i]->isChecked() ? 1 : 0;
    }

    QLineEdit *const fields[6] = {ten1, ten2, ten3, tenO, tenD, tenOD};
    if (!overrideMode) {
        const stringOb &second = courseList[1];
        for (int type = 1; type <= 4; ++type)
            fields[type - 1]->setText(RealToText(second.tension(type, Adjust2->value()), 0));
        tenD->setText(RealToText(adjustedTension(5), 0));
        tenOD->setText(RealToText(adjustedTension(6), 0));
    } else {
        for (int k = 1; k <= 6; ++k)
            fields[k - 1]->setText(RealToText(adjustedTension(k), tenDecimals));
    }
}

void TList::ShowDiameters()
{
    // A note or material outside the lists (only an odd string-set file can
    // give one) has no selection to show and counts as none.
    for (int i = 0; i < kCourseCount; ++i) {
        const stringOb &r = courseList[i];
        if (!isMaterial(r.fundMat) || !isNote(r.pitchIdx))
            fdia[i]->clear();
        else
            fdia[i]->setText(RealToText(r.Diam(settings()), 2));
    }
    for (int i = 0; i < kCourseCount; ++i) {
        const stringOb &r = courseList[i];
        if (!isMaterial(r.octMat) || !isNote(r.pitchIdx))
            oDia[i]->clear();
        else
            oDia[i]->setText(RealToText(r.Odiam(settings()), 2));
    }
}

// ---------------------------------------------------------------------------
// Input events

void TList::Ahz2Change()
{
    RecalcCourses();
    ShowDiameters();
}

void TList::StringLen2Change()
{
    RecalcCourses();
    ShowDiameters();
}

void TList::DiapLenChange()
{
    RecalcCourses();
    ShowDiameters();
}

void TList::Adjust2Change()
{
    RecalcCourses();
    ShowDiameters();
}

void TList::pitch1Change()
{
    RecalcCourses();
    ShowDiameters();
}

void TList::fundMat1Change(DropDownList *sender)
{
    // An item with an empty text (an unnamed material) counts as none.
    if (sender->currentIndex() != -1 && sender->currentText().isEmpty())
        sender->select(-1);
    RecalcCourses();
    ShowDiameters();
}

void TList::fundMat1KeyDown(DropDownList *sender, int key)
{
    if (key == Qt::Key_Delete)
        sender->select(-1);
    // Every key recalculates, before its own effect on the list.
    RecalcCourses();
    ShowDiameters();
}

void TList::setDiapasonBox(int course, bool checked)
{
    QCheckBox *box = diapCHk[course - 1];
    if (box->isChecked() == checked)
        return;
    {
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
    diapCHk7Click();
}

void TList::diapCHk7Click()
{
    // While course 7 is a diapason, every lower course is one too.
    if (diapCHk[kFirstDiapason - 1]->isChecked()) {
        for (int n = kFirstDiapason; n <= kCourseCount; ++n)
            setDiapasonBox(n, true);
    }
    RecalcCourses();
    ShowDiameters();
}

// ---------------------------------------------------------------------------
// Tension modes

void TList::Button1Click()
{
    QLineEdit *const stopped[4] = {ten1, ten2, ten3, tenO};
    if (!overrideMode) {
        setTensionText(0, QStringLiteral("1"));
        tenDecimals = 2;
        Button1->setText(QStringLiteral("Suggest"));
        setTextColour(Label3, QColor(255, 0, 0));
        Label3->setText(QStringLiteral("Enter tension"));
        overrideMode = true;
        for (QLineEdit *field : stopped) {
            field->setReadOnly(false);
            setTextColour(field, QColor(255, 0, 0));
        }
        // The values on show become the entered ones; nothing is recalculated.
        ReadTensionFields();
    } else {
        setTensionText(0, QStringLiteral("0"));
        tenDecimals = 0;
        Button1->setText(QStringLiteral("Overide"));
        setTextColour(Label3, windowTextColour(Label3));
        Label3->setText(QStringLiteral("Suggested Tension (N)"));
        overrideMode = false;
        for (QLineEdit *field : stopped) {
            field->setReadOnly(true);
            setTextColour(field, windowTextColour(field));
        }
        RecalcCourses();
        ShowDiameters();
    }
}

void TList::confirmTension(QLineEdit *field, bool typed)
{
    // Resetting the adjust recalculates and rewrites the six fields from the
    // stored tensions; what the user typed into this field is put back, so
    // that it takes effect now and not only on a second entry.
    const QString text = field->text();
    if (Adjust2->setValue(0)) {
        Adjust2Change();
        if (typed)
            field->setText(text);
    }
    ReadTensionFields();
    RecalcCourses();
    ShowDiameters();
}

void TList::enterTension(QLineEdit *field)
{
    bool typed = field->isModified();
    if (textToNumber(field->text()) <= 0.0L) {
        field->setText(QStringLiteral("1"));
        typed = true;
        m_shell.alertBox(Platform::Box::Warning, QStringLiteral("Invalid Entry!"));
    }
    confirmTension(field, typed);
}

void TList::ten1KeyDown(QLineEdit *sender, int key)
{
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !overrideMode)
        return;
    enterTension(sender);
}

void TList::tenDKeyDown(QLineEdit *sender, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    enterTension(sender);
}

void TList::ten1Exit(QLineEdit *sender)
{
    if (!overrideMode)
        return;
    confirmTension(sender, sender->isModified());
}

void TList::tenDExit(QLineEdit *sender)
{
    confirmTension(sender, sender->isModified());
}

// ---------------------------------------------------------------------------
// Fill-down tunings and Clear All

void TList::N6CourseVT1Click(QObject *sender)
{
    if (pitch[0]->currentIndex() == -1) {
        m_shell.platform().messageBox(Platform::Box::Warning, QString(),
                                      QStringLiteral("No starting pitch!"));
        return;
    }
    std::span<const int> steps;
    if (sender == N6CourseVT1)
        steps = kRenaissanceSteps;
    else if (sender == N11courseD1)
        steps = kBaroqueSteps;
    else if (sender == N4course1)
        steps = std::span<const int>(kGuitarSteps).first(3);
    else if (sender == N5course1)
        steps = std::span<const int>(kGuitarSteps).first(4);

    // Once a course runs past the last note, it and the courses after it in
    // this fill are left without a note.
    bool pastTheEnd = false;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const int next = pitch[k]->currentIndex() + steps[k];
        pastTheEnd = pastTheEnd || next >= kNoteCount;
        pitch[k + 1]->select(pastTheEnd ? -1 : next);
    }
    RecalcCourses();
    ShowDiameters();
}

void TList::C1Click()
{
    if (m_shell.platform().messageBox(Platform::Box::QuestionStop, QStringLiteral("Clear All"),
                                      QStringLiteral("Are you sure?")) != Platform::Answer::Yes)
        return;
    for (int i = 0; i < kCourseCount; ++i) {
        pitch[i]->select(-1);
        fundMat[i]->select(-1);
        OctMat[i]->select(-1);
        fdia[i]->clear();
        oDia[i]->clear();
        if (diapCHk[i])
            setDiapasonBox(i + 1, false);
    }
    setDescription(QString());
    if (overrideMode)
        Button1Click();
    RecalcCourses();
    ShowDiameters();
}

void TList::setDescription(const QString &text)
{
    instname->setCurrentIndex(-1);
    instname->setEditText(text);
}
