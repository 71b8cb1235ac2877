// One full recalculation and display of the list window with all fourteen
// courses filled, as a change of the string length causes it; and the first
// opening of the list window (F2 in the main window until the list window is
// painted), each time in a freshly started program. Runs one iteration by
// default (so that it stays quick as a test); for a figure, run it by hand
// with e.g. "-iterations 1000". Besides QtTest's mean it prints the median
// time of a single change and of a first opening.

#include "guifixture.h"

#include "list/list.h"
#include "shell/dropdownlist.h"
#include "shell/spinedit.h"
#include "single/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>

class BenchList : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;

private slots:
    void cleanup() { f.stop(); }
    void lengthChangeWithFullTable();
    void firstOpening();
};

void BenchList::lengthChangeWithFullTable()
{
    f.start();
    TList *list = f.program().list.get();
    f.program().form1->ListView1Click();
    GuiFixture::activate(list);
    auto choose = [&](const QString &name, int index) {
        auto *d = f.find<DropDownList>(list, name);
        d->select(index - 1);
        QTest::keyClick(d, Qt::Key_Down);
    };
    for (int n = 1; n <= TList::kCourseCount; ++n) {
        choose(QStringLiteral("pitch%1").arg(n), 10 + 2 * n);
        choose(QStringLiteral("fundMat%1").arg(n), n % 6);
        choose(QStringLiteral("OctMat%1").arg(n), (n + 1) % 6);
    }
    QTest::mouseClick(f.find<QCheckBox>(list, QStringLiteral("diapCHk10")), Qt::LeftButton);
    auto *last = f.find<QLineEdit>(list, QStringLiteral("oDia14"));
    QVERIFY(!last->text().isEmpty());

    SpinEdit *length = f.find<SpinEdit>(list, QStringLiteral("StringLen2"));
    length->setFocus();
    QList<qint64> nanoseconds;
    bool up = true;
    QBENCHMARK
    {
        QElapsedTimer timer;
        timer.start();
        length->stepBy(up ? 1 : -1); // a user's step: recalculation and display
        nanoseconds.append(timer.nsecsElapsed());
        up = !up;
    }
    QVERIFY(!last->text().isEmpty());
    QVERIFY(f.platform().boxes.isEmpty());

    std::sort(nanoseconds.begin(), nanoseconds.end());
    const qint64 median = nanoseconds.at(nanoseconds.size() / 2);
    qInfo("median of %lld changes: %.1f us", static_cast<long long>(nanoseconds.size()),
          static_cast<double>(median) / 1000.0);
}

void BenchList::firstOpening()
{
    QList<qint64> nanoseconds;
    QBENCHMARK
    {
        f.start();
        TForm1 *form = f.program().form1.get();
        TList *list = f.program().list.get();
        QVERIFY(!list->isBuilt()); // start-up made the instrument only
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(form, Qt::Key_F2);
        QCoreApplication::processEvents();
        list->repaint();
        nanoseconds.append(timer.nsecsElapsed());
        QVERIFY(list->isVisible());
        QCOMPARE(QApplication::activeWindow(), list);
        QVERIFY(f.platform().boxes.isEmpty());
        f.stop();
    }
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const qint64 median = nanoseconds.at(nanoseconds.size() / 2);
    qInfo("median of %lld first openings of the list window: %.1f ms",
          static_cast<long long>(nanoseconds.size()), static_cast<double>(median) / 1e6);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchList bench;
    QStringList args = QCoreApplication::arguments();
    if (!args.contains(QStringLiteral("-iterations")))
        args << QStringLiteral("-iterations") << QStringLiteral("1");
    return QTest::qExec(&bench, args);
}

#include "bench_list.moc"
