#include <QTest>
class TestShell : public QObject
{
    Q_OBJECT private slots : void placeholder() {}
};
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
