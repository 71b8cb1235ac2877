#include <QTest>
class TestSpinEdit : public QObject
{
    Q_OBJECT private slots : void placeholder() {}
};
QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"
