// A seeded stream of random user actions across both windows, the preview
// and the dialogs, with every box, question and file dialog answered at
// random. After every action, without touching the program's state: no box
// but the program's own messages, every error one of the program's own kinds
// (a refused input, never a fault), the set never left loading, and the
// course records and the shown diameters agree with the controls, unless a
// set was just opened, an input refused or the settings changed; then they
// must agree again once the window has settled.
//   MONKEY_SEED=<n> MONKEY_ACTIONS=<n> tst_monkey   replays a run
#include "guifixture.h"

#include "list/list.h"
#include "physics/errors.h"
#include "physics/numtext.h"
#include "physics/pitch.h"
#include "report/textview.h"
#include "setfile/setcodec.h"
#include "settings/settingslist.h"
#include "shell/dropdownlist.h"
#include "shell/spinedit.h"
#include "single/form1.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

const QStringList kOwnMessages = {
    "invalid entry",       "Invalid Entry!",         "NO TEXT HERE",
    "Pitch out of bounds", "frequency out of range", "No starting pitch!",
    "Incompatible File",   "Are you sure?",          "Filename already in use. Overwrite?"};

// Told once when an opened set names notes or materials the lists lack.
const QString kUnknownEntries = "Some courses of this set name notes or materials that this "
                                "program does not have; they were left empty.";

// The program's refusals: what a user's numbers can raise anywhere, and what
// a file can raise while it is being opened. Any other error is a fault.
const QStringList kInputErrors = {"ConversionError", "DivisionByZeroError", "InvalidOperationError",
                                  "OverflowError"};
const QStringList kFileErrors = {"FileError", "ListIndexError"};

// The least share of actions, in percent, after which the course records
// and the shown diameters must agree with the controls.
constexpr double kCheckedFloor = 80.0;
// Actions in a row that could not be checked before the run mends the
// densities and tensions.
constexpr int kMendAfter = 20;

const QStringList kTexts = {"",    "0",           "1",  "-1",   "35",  "35.00", "1,5",    "abc",
                            "1e9", "99999999999", "-0", " 40 ", "3.7", "12",    "\u266f", "1.36"};

struct KeyChoice
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const KeyChoice kKeys[] = {
    {Qt::Key_Return, Qt::NoModifier},    {Qt::Key_Enter, Qt::NoModifier},
    {Qt::Key_Delete, Qt::NoModifier},    {Qt::Key_Up, Qt::NoModifier},
    {Qt::Key_Down, Qt::NoModifier},      {Qt::Key_Up, Qt::ShiftModifier},
    {Qt::Key_Down, Qt::ShiftModifier},   {Qt::Key_Tab, Qt::NoModifier},
    {Qt::Key_F1, Qt::NoModifier},        {Qt::Key_F2, Qt::NoModifier},
    {Qt::Key_F3, Qt::NoModifier},        {Qt::Key_S, Qt::ControlModifier},
    {Qt::Key_O, Qt::ControlModifier},    {Qt::Key_P, Qt::ControlModifier},
    {Qt::Key_H, Qt::ControlModifier},    {Qt::Key_R, Qt::ControlModifier},
    {Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_Escape, Qt::NoModifier},
    {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_C, Qt::ControlModifier},
};

} // namespace

class TestMonkey : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;
    QRandomGenerator rng;
    QStringList setFiles;
    QString lastAction;

    int pick(int n) { return static_cast<int>(rng.bounded(static_cast<quint32>(n))); }

    TList *list() { return f.program().list.get(); }
    TForm1 *form() { return f.program().form1.get(); }

    void makeFiles()
    {
        // A valid set, one of the older layout, and broken ones.
        auto write = [&](const QString &name, const QByteArray &bytes) {
            f.writeFile(name, bytes);
            setFiles << f.path(name);
        };
        QByteArray legacy;
        for (int r = 0; r < setfile::kLegacyRecordCount; ++r) {
            setfile::LegacySetRecord rec;
            rec.texts = {QStringLiteral("60"), QStringLiteral("2"), QStringLiteral("Lute"),
                         QStringLiteral("1")};
            if (r > 0)
                rec.texts = {QString::number(r - 1), QString::number((r % 7) - 1),
                             QString::number(r % 6), QStringLiteral("35")};
            legacy += setfile::encodeLegacySetRecord(rec);
        }
        write(QStringLiteral("legacy.set"), legacy);
        write(QStringLiteral("short-legacy.set"), legacy.left(15330));
        QByteArray noise(1624, '\0');
        for (char &c : noise)
            c = static_cast<char>(pick(256));
        write(QStringLiteral("noise.set"), noise);
        write(QStringLiteral("tiny.set"), QByteArray(100, 'x'));
        write(QStringLiteral("empty.set"), QByteArray());
        setFiles << f.path(QStringLiteral("missing.set"));
        setFiles << f.path(QStringLiteral("saved.set")); // made by the program's own saves
    }

    void answerAtRandom()
    {
        FakePlatform &p = f.platform();
        p.answerer = [this](const QString &) {
            return pick(2) ? Platform::Answer::Yes : Platform::Answer::No;
        };
        p.anyFileName = [this](bool save) -> std::optional<QString> {
            if (pick(5) == 0)
                return std::nullopt;
            if (save)
                return pick(2) ? f.path(QStringLiteral("saved.set"))
                               : f.path(QStringLiteral("other.set"));
            setOpened = true;
            return setFiles.at(pick(static_cast<int>(setFiles.size())));
        };
        p.anyModal = [this](QDialog &d) {
            for (int i = 0, n = pick(4); i < n; ++i) {
                const auto edits = d.findChildren<QLineEdit *>();
                if (!edits.isEmpty() && pick(2))
                    GuiFixture::retype(edits.at(pick(static_cast<int>(edits.size()))),
                                       kTexts.at(pick(static_cast<int>(kTexts.size()))));
                const auto boxes = d.findChildren<QCheckBox *>();
                if (!boxes.isEmpty() && pick(4) == 0)
                    QTest::mouseClick(boxes.first(), Qt::LeftButton);
                const auto buttons = d.findChildren<QPushButton *>();
                if (!buttons.isEmpty() && d.isVisible())
                    QTest::mouseClick(buttons.at(pick(static_cast<int>(buttons.size()))),
                                      Qt::LeftButton);
            }
        };
    }

    QWidget *window()
    {
        QWidget *windows[] = {form(), list(), f.program().textView.get()};
        QWidget *w = windows[pick(3)];
        // A user acts in the active window: keys typed into a window that
        // is not active would reach fields that never lose the focus.
        if (QApplication::activeWindow() != w)
            GuiFixture::activate(w);
        return w;
    }

    template <class T> T *anyOf(QWidget *w)
    {
        QList<T *> all;
        for (T *c : w->findChildren<T *>()) {
            if (c->isVisible() && c->isEnabled())
                all << c;
        }
        return all.isEmpty() ? nullptr : all.at(pick(static_cast<int>(all.size())));
    }

    void act()
    {
        QWidget *w = window();
        switch (pick(6)) {
        case 0: { // a click
            QWidget *target = nullptr;
            if (pick(2))
                target = anyOf<QCheckBox>(w);
            if (!target)
                target = anyOf<QPushButton>(w);
            if (target && target->objectName() == QStringLiteral("Button1") && w == form() &&
                pick(20))
                return; // the five-second tone, now and then
            if (target) {
                lastAction = QStringLiteral("click %1").arg(target->objectName());
                QTest::mouseClick(target, Qt::LeftButton);
            }
            break;
        }
        case 1:
        case 2: { // a key in a control
            QWidget *target =
                pick(3) ? static_cast<QWidget *>(anyOf<QComboBox>(w)) : anyOf<QLineEdit>(w);
            if (!target)
                target = w;
            const KeyChoice k = kKeys[pick(std::size(kKeys))];
            lastAction = QStringLiteral("key %1+%2 in %3")
                             .arg(k.modifiers)
                             .arg(k.key)
                             .arg(target->objectName());
            target->setFocus();
            QTest::keyClick(target, k.key, k.modifiers);
            break;
        }
        case 3: { // text typed into an edit field or a spin edit
            QWidget *target =
                pick(2) ? static_cast<QWidget *>(anyOf<QAbstractSpinBox>(w)) : anyOf<QLineEdit>(w);
            if (!target)
                break;
            const QString text = kTexts.at(pick(static_cast<int>(kTexts.size())));
            lastAction = QStringLiteral("type '%1' in %2").arg(text, target->objectName());
            GuiFixture::retype(target, text);
            if (pick(2))
                QTest::keyClick(target, Qt::Key_Return);
            break;
        }
        case 4: { // a choice in a drop-down list
            auto *target = anyOf<QComboBox>(w);
            if (!target || target->count() == 0)
                break;
            lastAction = QStringLiteral("choose in %1").arg(target->objectName());
            target->setFocus();
            const int steps = pick(8);
            for (int i = 0; i < steps; ++i)
                QTest::keyClick(target, pick(2) ? Qt::Key_Down : Qt::Key_Up);
            break;
        }
        case 5: { // a menu command
            QList<QAction *> actions;
            for (QAction *a : w->findChildren<QAction *>()) {
                // The string analysis is a window of its own with its own tests.
                if (!a->isSeparator() && !a->menu() && a->objectName() != QStringLiteral("Exit1") &&
                    a->objectName() != QStringLiteral("Analysis1") && !a->objectName().isEmpty())
                    actions << a;
            }
            if (actions.isEmpty())
                break;
            QAction *a = actions.at(pick(static_cast<int>(actions.size())));
            lastAction = QStringLiteral("menu %1").arg(a->objectName());
            a->trigger();
            break;
        }
        }
    }

    QMap<QString, int> seen;    // boxes by text, for the closing line
    QMap<QString, int> refused; // the program's own errors by kind
    // Why the course records may stand apart from the controls for now:
    // a set was opened (its records stay until the next recalculation), an
    // input was refused part way, or the settings changed (the window shows
    // new densities when it is next activated). Cleared once they agree again.
    QStringList pending;
    QStringList settingsSeen;
    bool setOpened = false; ///< an open dialog returned a file during this action
    int checked = 0;
    QMap<QString, int> unchecked; // actions whose records could not be held to the controls
    int unsettledFor = 0;         // actions since the window last agreed with its controls
    int mended = 0;

    // What a user does after a run of errors: sets sound densities (an
    // opened set may have brought any text), comes back to the list window
    // (which then shows them) and types sound tensions into the tension
    // fields, confirming each. Random actions seldom do all this, and a
    // table that cannot be computed leaves nothing to check.
    void mend()
    {
        ++mended;
        lastAction = QStringLiteral("mend densities and tensions");
        GuiFixture::activate(form());
        f.platform().modalScripts.push_back([](QDialog &d) {
            for (int i = 1; i <= 6; ++i)
                GuiFixture::retype(d.findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(i)),
                                   QStringLiteral("1.3"));
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("Button1")),
                              Qt::LeftButton);
        });
        form()->findChild<QAction *>(QStringLiteral("SetDensities1"))->trigger();
        GuiFixture::activate(list());
        for (const char *name : {"ten1", "ten2", "ten3", "tenO", "tenD", "tenOD"}) {
            auto *field = f.find<QLineEdit>(list(), QLatin1String(name));
            if (field->isReadOnly())
                continue;
            GuiFixture::retype(field, QStringLiteral("30"));
            QTest::keyClick(field, Qt::Key_Return);
        }
    }

    // The course records hold what the controls show: note, materials,
    // diapason boxes, lengths and pitch standard.
    QString recordsMismatch()
    {
        const int strLen = f.find<SpinEdit>(list(), QStringLiteral("StringLen2"))->value();
        const int diapLen = f.find<SpinEdit>(list(), QStringLiteral("DiapLen"))->value();
        const QString ahz = f.find<QComboBox>(list(), QStringLiteral("Ahz2"))->currentText();
        for (int n = 1; n <= TList::kCourseCount; ++n) {
            const stringOb &r = list()->courses()[n - 1];
            if (r.strLen != strLen || r.diapLen != diapLen ||
                QString::number(r.aHz) != ahz.trimmed())
                return QStringLiteral(
                           "course %1's lengths or pitch standard differ from the window's")
                    .arg(n);
            const int pitch =
                f.find<QComboBox>(list(), QStringLiteral("pitch%1").arg(n))->currentIndex();
            const int fund =
                f.find<QComboBox>(list(), QStringLiteral("fundMat%1").arg(n))->currentIndex();
            const int oct =
                f.find<QComboBox>(list(), QStringLiteral("OctMat%1").arg(n))->currentIndex();
            if (r.pitchIdx != pitch || r.fundMat != fund || r.octMat != oct)
                return QStringLiteral("course %1 does not match its controls").arg(n);
            if (n >= TList::kFirstDiapason) {
                const bool box =
                    f.find<QCheckBox>(list(), QStringLiteral("diapCHk%1").arg(n))->isChecked();
                if ((r.isDiap == 1) != box)
                    return QStringLiteral("course %1's diapason flag does not match its box")
                        .arg(n);
            }
        }
        return {};
    }

    // Every diameter field shows the diameter of its course record, and
    // nothing where the course has no note or no material. Reads only: the
    // diameters are computed on copies of the records.
    QString diametersMismatch()
    {
        const SettingsList &settings = form()->settings();
        for (int n = 1; n <= TList::kCourseCount; ++n) {
            const stringOb r = list()->courses()[n - 1];
            const QString fdia = f.find<QLineEdit>(list(), QStringLiteral("fdia%1").arg(n))->text();
            const QString odia = f.find<QLineEdit>(list(), QStringLiteral("oDia%1").arg(n))->text();
            const bool note = r.pitchIdx >= 0 && r.pitchIdx < kNoteCount;
            constexpr int materials = 6;
            try {
                const bool fundShown = note && r.fundMat >= 0 && r.fundMat < materials;
                const bool octShown = note && r.octMat >= 0 && r.octMat < materials;
                if (fdia != (fundShown ? RealToText(r.Diam(settings), 2) : QString()))
                    return QStringLiteral("course %1 shows '%2' as its diameter").arg(n).arg(fdia);
                if (odia != (octShown ? RealToText(r.Odiam(settings), 2) : QString()))
                    return QStringLiteral("course %1 shows '%2' as its octave diameter")
                        .arg(n)
                        .arg(odia);
            } catch (const AppError &e) {
                return QStringLiteral("course %1 shows diameters that cannot be computed (%2)")
                    .arg(n)
                    .arg(QString::fromLocal8Bit(e.what()));
            }
        }
        return {};
    }

    QString checkInvariants()
    {
        bool refusedInput = false;
        for (const auto &box : f.platform().takeBoxes()) {
            ++seen[box.text];
            if (!kOwnMessages.contains(box.text) && box.text != kUnknownEntries)
                return QStringLiteral("a box that is not the program's own: ") + box.text;
        }
        for (const auto &error : f.platform().takeErrors()) {
            if (!kInputErrors.contains(error.kind) &&
                !(setOpened && kFileErrors.contains(error.kind)))
                return QStringLiteral("an error that should not happen: %1 (%2), shown as '%3'")
                    .arg(error.kind, error.what, error.box);
            ++refused[error.kind];
            refusedInput = true;
        }
        if (!f.platform().problems.isEmpty())
            return f.platform().problems.join(QStringLiteral("; "));
        if (list()->isLoadingSet())
            return QStringLiteral("the window was left loading a set");

        if (setOpened)
            pending << QStringLiteral("a set was opened");
        if (refusedInput)
            pending << QStringLiteral("an input was refused");
        if (form()->settings().lines() != settingsSeen) {
            settingsSeen = form()->settings().lines();
            pending << QStringLiteral("the settings changed");
        }
        setOpened = false;
        pending.removeDuplicates();
        pending.sort();

        QString broken = diametersMismatch();
        if (broken.isEmpty())
            broken = recordsMismatch();
        if (broken.isEmpty()) {
            pending.clear();
            unsettledFor = 0;
            ++checked;
            return {};
        }
        if (pending.isEmpty())
            return broken;
        ++unsettledFor;
        ++unchecked[pending.join(QStringLiteral(" and "))];
        return {};
    }

private slots:
    void cleanup() { f.stop(); }

    void randomActions()
    {
        const quint32 seed = qEnvironmentVariableIsSet("MONKEY_SEED")
                                 ? qEnvironmentVariable("MONKEY_SEED").toUInt()
                                 : QRandomGenerator::global()->generate();
        const int count = qEnvironmentVariableIsSet("MONKEY_ACTIONS")
                              ? qEnvironmentVariableIntValue("MONKEY_ACTIONS")
                              : 20000;
        qInfo("monkey: seed %u, %d actions (replay with MONKEY_SEED=%u)", seed, count, seed);
        rng.seed(seed);
        f.start();
        makeFiles();
        answerAtRandom();
        settingsSeen = form()->settings().lines();
        GuiFixture::activate(list());
        for (int i = 0; i < count; ++i) {
            lastAction.clear();
            if (unsettledFor >= kMendAfter)
                mend();
            else
                act();
            const QString broken = checkInvariants();
            if (!broken.isEmpty()) {
                f.ignoreBoxesAtExit = true;
                QFAIL(qPrintable(QStringLiteral("seed %1, action %2 (%3): %4")
                                     .arg(seed)
                                     .arg(i)
                                     .arg(lastAction, broken)));
            }
        }
        const auto tally = [](const QMap<QString, int> &counts) {
            QStringList out;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                out << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
            return out.join(QStringLiteral(", "));
        };
        const double share = count > 0 ? 100.0 * checked / count : 100.0;
        qInfo("monkey: %d actions done, seed %u; boxes: %s", count, seed, qPrintable(tally(seen)));
        qInfo("monkey: refused inputs: %s", qPrintable(tally(refused)));
        qInfo("monkey: %d of %d actions checked against the controls (%.1f%%), %d times mended "
              "after %d unchecked in a row; not checked: %s",
              checked, count, share, mended, kMendAfter, qPrintable(tally(unchecked)));
        // Most actions leave the window settled; a run that could hold only a
        // few of them to the controls proves little.
        QVERIFY2(share >= kCheckedFloor,
                 qPrintable(QStringLiteral("only %1% of the actions were checked (seed %2)")
                                .arg(share, 0, 'f', 1)
                                .arg(seed)));
        f.ignoreBoxesAtExit = true;
    }
};

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
