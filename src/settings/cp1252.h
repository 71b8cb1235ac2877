#pragma once

#include <QByteArray>
#include <QString>

/// Texts in the program's files are in the Windows-1252 code page, as written
/// by earlier versions of the program. Characters the code page lacks are
/// written as "?".
QByteArray toCp1252(const QString &text);
QString fromCp1252(const QByteArray &bytes);
QString fromCp1252(const char *data, qsizetype size);
