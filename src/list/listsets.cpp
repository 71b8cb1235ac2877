// The list window's string sets (open and save) and what it hands to the
// reports: the text report, the preview and the printed list.

#include "list.h"

#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "report/reportactions.h"
#include "report/textview.h"
#include "setfile/setcodec.h"
#include "settings/settingslist.h"
#include "shell/dropdownlist.h"
#include "shell/shell.h"
#include "shell/spinedit.h"
#include "single/form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>

namespace {

// The dialog settings of both string-set commands; only the one file-type
// label differs.
Platform::FileDialog setFileDialog(const QString &setDir, const QString &typeLabel)
{
    QString directory = setDir;
    if (directory.size() > 1 && directory.endsWith(QLatin1Char('/')))
        directory.chop(1);
    return {QStringLiteral("*.set"), typeLabel, QStringLiteral("set"), directory};
}

// Clears a flag when it goes out of scope, on every path.
class FlagScope
{
public:
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

void TList::Open1Click()
{
    OpenStringSet();
}

void TList::Save1Click()
{
    SaveStringSet();
}

void TList::SaveStringSet()
{
    const std::optional<QString> path = m_shell.platform().saveFileName(
        setFileDialog(m_shell.setFileDirectory(), QStringLiteral(".set")));
    if (!path)
        return;
    if (QFileInfo::exists(*path) &&
        m_shell.platform().messageBox(Platform::Box::QuestionWarning, QString(),
                                      QStringLiteral("Filename already in use. Overwrite?")) !=
            Platform::Answer::Yes)
        return;
    ReadTensionFields();
    // Every text is converted before the file is touched, and the file is
    // replaced as a whole: a failed save leaves the previous file as it was.
    setfile::saveCurrentSet(*path, courseList, tensionList, settings(), instname->currentText());
}

void TList::OpenStringSet()
{
    const std::optional<QString> path = m_shell.platform().openFileName(
        setFileDialog(m_shell.setFileDirectory(), QStringLiteral("set")));
    if (!path)
        return;
    // While the set is put into the controls their change events must not
    // copy the controls into the records; cleared on every way out.
    const FlagScope loading(loadingSet);
    if (overrideMode)
        Button1Click();
    switch (setfile::detectFileLayout(*path)) {
    case setfile::Layout::Current:
        ReadCurrentSet(*path);
        break;
    case setfile::Layout::Legacy:
        ReadLegacySet(*path);
        break;
    case setfile::Layout::Incompatible:
        m_shell.alertBox(Platform::Box::Error, QStringLiteral("Incompatible File"));
        break;
    }
    ApplyLoadedSet();
    ShowDiameters();
}

void TList::ReadCurrentSet(const QString &path)
{
    const QByteArray bytes = setfile::readSetFileBytes(path);
    for (int k = 0; k < kCourseCount; ++k) {
        courseList[k].init();
        const setfile::SetRecord r = setfile::readSetRecord(bytes, k);
        courseList[k] = r.course;
        if (k <= 6) {
            setTensionText(k, RealToText(r.tension.toLongDouble(), tenDecimals));
            if (k == 0 && setfile::isOverrideFlag(r.tension))
                Button1Click();
        }
        if (k == setfile::kDescriptionRecord)
            setDescription(r.text);
        if (k < setfile::kStoredSettingsLines)
            settings().setLine(k, r.text);
    }
}

void TList::ReadLegacySet(const QString &path)
{
    const QByteArray bytes = setfile::readSetFileBytes(path);
    const setfile::LegacyInstrument inst =
        setfile::applyLegacyInstrument(setfile::readLegacySetRecord(bytes, 0), courseList[0]);
    setDescription(inst.description);
    if (inst.overrideMode)
        Button1Click();
    for (int r = 1; r <= kCourseCount; ++r) {
        const setfile::LegacySetRecord rec = setfile::readLegacySetRecord(bytes, r);
        if (r <= 5)
            setTensionText(r, rec.texts[3]);
        if (r == 6)
            courseList[0].diapLen = textToWholeNumber(rec.texts[3]);
        setfile::applyLegacyCourse(rec, courseList[r - 1]);
    }
    for (int k = 0; k < kCourseCount; ++k)
        setfile::completeLegacyCourse(courseList[k], k, tensionList, courseList[0]);
}

void TList::ApplyLoadedSet()
{
    const stringOb &first = courseList[0];
    takeMaterialNames();
    FillMaterialLists();

    const int standard = PitchStandards().indexOf(QString::number(first.aHz));
    if (standard >= 0)
        Ahz2->select(standard);

    // The spin edits keep within their ranges; a changed value runs its
    // change handling, which only shows the diameters while loading.
    if (StringLen2->setValue(
            std::clamp(first.strLen, StringLen2->minimum(), StringLen2->maximum())))
        StringLen2Change();
    if (DiapLen->setValue(std::clamp(first.diapLen, DiapLen->minimum(), DiapLen->maximum())))
        DiapLenChange();

    QLineEdit *const fields[6] = {ten1, ten2, ten3, tenO, tenD, tenOD};
    if (!overrideMode) {
        for (int type = 1; type <= 4; ++type)
            fields[type - 1]->setText(RealToText(first.tension(type, Adjust2->value()), 0));
        tenD->setText(RealToText(first.diapFundTen.toLongDouble(), 0));
        tenOD->setText(RealToText(first.diapOctTen.toLongDouble(), 0));
    } else {
        for (int j = 1; j <= 6; ++j)
            fields[j - 1]->setText(RealToText(adjustedTension(j), tenDecimals));
    }

    // A note or material outside the lists leaves its list without a selection.
    for (int i = 0; i < kCourseCount; ++i) {
        const stringOb &r = courseList[i];
        fundMat[i]->select(r.fundMat);
        OctMat[i]->select(r.octMat);
        pitch[i]->select(r.pitchIdx);
        if (diapCHk[i])
            setDiapasonBox(i + 1, r.isDiap != 0);
    }
    loadingSet = false;
}

// ---------------------------------------------------------------------------
// Reports

ReportInput TList::reportInput() const
{
    ReportInput in;
    in.description = instname->currentText();
    in.pitchStandard = Ahz2->currentText();
    in.stringLength = StringLen2->value();
    in.diapasonLength = DiapLen->value();
    for (int i = 0; i < kCourseCount; ++i) {
        ReportCourse &c = in.courses[i];
        c.hasNote = pitch[i]->currentIndex() != -1;
        c.noteText = c.hasNote ? pitch[i]->currentText() : QString();
        c.fundMatText = fundMat[i]->currentIndex() != -1 ? fundMat[i]->currentText() : QString();
        c.hasOctave = OctMat[i]->currentIndex() != -1;
        c.octMatText = c.hasOctave ? OctMat[i]->currentText() : QString();
        c.fundDiamText = fdia[i]->text();
        c.octDiamText = oDia[i]->text();
        c.record = courseList[i];
    }
    in.anyDiapason = AnyDiapason();
    return in;
}

void TList::CopyTextReport()
{
    copyReportToClipboard(m_shell.platform(), reportInput());
}

void TList::DrawStringList(QObject *target)
{
    TTextView *preview = m_shell.textView;
    if (preview && preview->isPreviewTarget(target)) {
        drawStringList(preview->previewImage(), reportInput(), m_shell.form1->hasNoteFont());
        preview->updateImage();
    } else {
        printStringList(m_shell.platform(), reportInput(), m_shell.form1->hasNoteFont());
    }
}

void TList::Print1Click()
{
    DrawStringList(Print1);
}
