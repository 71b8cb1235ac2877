// Latency of the windows' recalculations, with the whole program started on
// the fake platform: one main-window Recalculate.
#include "guifixture.h"

#include "single/form1.h"

class BenchWindows : public QObject
{
    Q_OBJECT

private:
    GuiFixture f;

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void mainWindowRecalculate()
    {
        TForm1 *form = f.program().form1.get();
        QBENCHMARK
        {
            form->Recalculate();
        }
    }
};

QTEST_MAIN(BenchWindows)
#include "bench_windows.moc"
