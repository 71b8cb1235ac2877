// The parts of the real platform that can be looked at without a modal loop.
#include "shell/qtplatform.h"

#include <QComboBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

class TestQtPlatform : public QObject
{
    Q_OBJECT

private slots:
    void fileTypeEntryReadsTheLabelAlone_data();
    void fileTypeEntryReadsTheLabelAlone();
};

void TestQtPlatform::fileTypeEntryReadsTheLabelAlone_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("label");
    QTest::newRow("save") << true << ".set";
    QTest::newRow("open") << false << "set";
}

void TestQtPlatform::fileTypeEntryReadsTheLabelAlone()
{
    QFETCH(bool, save);
    QFETCH(QString, label);
    QTemporaryDir dir;
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the one the program shows here
    prepareFileDialog(dialog, {QStringLiteral("*.set"), label, QStringLiteral("set"), dir.path()},
                      save);
    dialog.show();
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(types->count(), 1);
    QCOMPARE(types->itemText(0), label);
    QCOMPARE(dialog.nameFilters(),
             QStringList{label + QStringLiteral(" (*.set)")}); // still lists *.set only
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("set"));
}

QTEST_MAIN(TestQtPlatform)
#include "tst_qtplatform.moc"
