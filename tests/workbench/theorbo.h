#pragma once

#include "guifixture.h"

#include "list/list.h"
#include "physics/pitch.h"
#include "shell/dropdownlist.h"
#include "single/form1.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QTest>

/// Starts the program with the analysis module beside it, as it is
/// installed (\a module: the built module's path), and fills the list window
/// as a user makes a 14-course theorbo: a on course 1 in gut, an octave
/// string from course 4 on, Fill Down "Theorbo", Material to all courses,
/// and the diapason boxes of courses 7 to 14 checked. That gives 25 strings:
/// 14 fundamentals and 11 octave strings.
inline void startWithTheorbo(GuiFixture &f, const char *module)
{
    f.start();
    QVERIFY(QFile::copy(QString::fromLocal8Bit(module),
                        f.path(QStringLiteral("libmirravo32_workbench.so"))));
    TList *list = f.program().list.get();
    f.program().form1->ListView1Click();
    GuiFixture::activate(list);
    auto choose = [&](const QString &name, int index) {
        auto *d = f.find<DropDownList>(list, name);
        d->setFocus();
        d->select(index - 1);
        QTest::keyClick(d, Qt::Key_Down);
    };
    choose(QStringLiteral("pitch1"), static_cast<int>(NoteNames().indexOf(QStringLiteral("a"))));
    choose(QStringLiteral("fundMat1"), 0);
    list->findChild<QAction *>(QStringLiteral("TheorboTuning1"))->trigger();
    choose(QStringLiteral("OctMat4"), 0);
    list->findChild<QAction *>(QStringLiteral("MaterialAll1"))->trigger();
    for (int n = 7; n <= TList::kCourseCount; ++n)
        QTest::mouseClick(f.find<QCheckBox>(list, QStringLiteral("diapCHk%1").arg(n)),
                          Qt::LeftButton);
    QVERIFY(f.platform().boxes.isEmpty());
}
