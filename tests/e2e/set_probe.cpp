// What the end-to-end suite's steps must give, made by the program's own
// code on the offscreen platform: the set file saved after the steps, the
// text report after the set has been cleared and opened again, the text
// report of the cleared window, and the set saved after the opened set was
// filled down in the Baroque tuning.
//   set_probe <expected.set> <expected-report.txt> [<expected-cleared-report.txt>
//             [<expected-baroque.set>]]
#include "guifixture.h"

#include "list/list.h"
#include "report/textreport.h"
#include "shell/dropdownlist.h"

#include <QAction>
#include <QApplication>
#include <QFile>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3 || argc > 5)
        return 2;
    GuiFixture f;
    f.start();
    TList *list = f.program().list.get();
    GuiFixture::activate(list);
    // The suite's steps: g' on course 1, the Renaissance tuning filled down,
    // gut on courses 1 to 6 and a gut octave string on course 1.
    auto *pitch1 = list->findChild<DropDownList *>(QStringLiteral("pitch1"));
    pitch1->setFocus();
    for (int i = 0; i < 13; ++i)
        QTest::keyClick(pitch1, Qt::Key_Down);
    list->findChild<QAction *>(QStringLiteral("N6CourseVT1"))->trigger();
    for (int n = 1; n <= 6; ++n) {
        auto *material = list->findChild<DropDownList *>(QStringLiteral("fundMat%1").arg(n));
        material->setFocus();
        QTest::keyClick(material, Qt::Key_Down);
    }
    auto *octave = list->findChild<DropDownList *>(QStringLiteral("OctMat1"));
    octave->setFocus();
    QTest::keyClick(octave, Qt::Key_Down);

    const QString saved = f.path(QStringLiteral("probe.set"));
    f.platform().fileNames.push_back(saved);
    list->findChild<QAction *>(QStringLiteral("Save1"))->trigger();
    f.platform().answers.push_back(Platform::Answer::Yes);
    list->findChild<QAction *>(QStringLiteral("C1"))->trigger();
    list->CopyTextReport();
    const QString cleared = f.platform().clipboard;
    // Opening after Clear All asks to save the changes first: Discard.
    f.platform().saveChoices.push_back(Platform::SaveChoice::Discard);
    f.platform().fileNames.push_back(saved);
    list->findChild<QAction *>(QStringLiteral("Open1"))->trigger();
    list->CopyTextReport();
    const QString report = f.platform().clipboard;
    const QString baroque = f.path(QStringLiteral("baroque.set"));
    list->findChild<QAction *>(QStringLiteral("N11courseD1"))->trigger();
    f.platform().fileNames.push_back(baroque);
    list->findChild<QAction *>(QStringLiteral("Save1"))->trigger();

    QFile set(saved);
    QFile outSet(QString::fromLocal8Bit(argv[1]));
    QFile outReport(QString::fromLocal8Bit(argv[2]));
    if (!set.open(QIODevice::ReadOnly) || !outSet.open(QIODevice::WriteOnly) ||
        !outReport.open(QIODevice::WriteOnly))
        return 1;
    outSet.write(set.readAll());
    outReport.write(report.toUtf8());
    if (argc >= 4) {
        QFile outCleared(QString::fromLocal8Bit(argv[3]));
        if (!outCleared.open(QIODevice::WriteOnly))
            return 1;
        outCleared.write(cleared.toUtf8());
    }
    if (argc == 5) {
        QFile filled(baroque);
        QFile outFilled(QString::fromLocal8Bit(argv[4]));
        if (!filled.open(QIODevice::ReadOnly) || !outFilled.open(QIODevice::WriteOnly))
            return 1;
        outFilled.write(filled.readAll());
    }
    QStringList boxes;
    for (const auto &b : f.platform().boxes)
        boxes << b.text;
    const bool clean = boxes == QStringList{QStringLiteral("Are you sure?")} &&
                       f.platform().saveQuestions.size() == 1 && f.platform().problems.isEmpty();
    return clean ? 0 : 3;
}
