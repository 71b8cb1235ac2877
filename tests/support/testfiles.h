#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

/// The whole file at \a path; empty when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

/// Writes \a bytes as the whole file at \a path; fails the test when it cannot.
inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}
