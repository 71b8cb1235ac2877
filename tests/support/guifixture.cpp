// The program started offscreen in a folder of its own, for the GUI tests.
#include "guifixture.h"

#include "testfiles.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>

#include "single/form1.h"

void GuiFixture::start(const std::optional<QByteArray> &settingsFile)
{
    m_dir = std::make_unique<QTemporaryDir>();
    if (settingsFile)
        writeFile(QStringLiteral("pelloq32.ini"), *settingsFile);
    m_platform = std::make_unique<FakePlatform>();
    if (beforeStart)
        beforeStart(*m_platform);
    m_shell = std::make_unique<Shell>(*m_platform, dir());
    m_program = std::make_unique<Program>(*m_shell);
    m_program->showMainWindow();
    activate(m_program->form1.get());
}

void GuiFixture::stop()
{
    if (m_platform && ignoreBoxesAtExit)
        m_platform->takeBoxes();
    const bool ignoreLate = ignoreBoxesAtExit;
    m_program.reset();
    if (m_platform && ignoreLate)
        m_platform->takeBoxes();
    ignoreBoxesAtExit = false;
    beforeStart = nullptr;
    QStringList problems = m_platform ? m_platform->problems : QStringList();
    if (m_platform && !m_platform->saveChoices.empty())
        problems << QStringLiteral("save questions scripted but never asked");
    const auto boxes = m_platform ? m_platform->boxes : QList<FakePlatform::BoxRecord>();
    m_shell.reset();
    m_platform.reset();
    m_dir.reset();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    QStringList texts;
    for (const auto &b : boxes)
        texts << b.text;
    QVERIFY2(texts.isEmpty(), qPrintable(QStringLiteral("boxes nobody expected: ") +
                                         texts.join(QStringLiteral(", "))));
}

QByteArray GuiFixture::readFile(const QString &name) const
{
    return readAll(path(name));
}

void GuiFixture::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile f(path(name));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    f.write(bytes);
}

void GuiFixture::activate(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
}

void GuiFixture::retype(QWidget *widget, const QString &text)
{
    widget->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->selectAll();
    else
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
        } else { // what a keyboard layout with that letter sends
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }
}
