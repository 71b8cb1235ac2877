// The settings lines: densities, material names and the hints flag, and their
// file's text.
#include "settingslist.h"

#include "cp1252.h"
#include "savefile.h"
#include "physics/errors.h"
#include "physics/numtext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

const QString &SettingsList::line(int index) const
{
    if (index < 0 || index >= m_lines.size())
        throw ListIndexError("List index out of bounds (" + std::to_string(index) + ")");
    return m_lines.at(index);
}

void SettingsList::setLine(int index, const QString &text)
{
    if (index < 0 || index >= m_lines.size())
        throw ListIndexError("List index out of bounds (" + std::to_string(index) + ")");
    m_lines[index] = text;
}

const QString &SettingsList::materialName(int m) const
{
    return line(nameLine(m));
}

long double SettingsList::materialDensity(int m) const
{
    return textToNumber(line(densityLine(m)));
}

QStringList SettingsList::materialNames() const
{
    QStringList names;
    for (int m = 0; m < kMaterialCount; ++m) {
        try {
            names << materialName(m);
        } catch (const AppError &) {
            names << QString();
        }
    }
    return names;
}

std::array<std::optional<long double>, SettingsList::kMaterialCount>
SettingsList::materialDensities() const
{
    std::array<std::optional<long double>, kMaterialCount> densities{};
    for (int m = 0; m < kMaterialCount; ++m) {
        try {
            densities[static_cast<std::size_t>(m)] = materialDensity(m);
        } catch (const AppError &) {
        }
    }
    return densities;
}

const QStringList &SettingsList::defaultLines()
{
    static const QStringList lines = {QStringLiteral("1.36"),
                                      QStringLiteral("1.12"),
                                      QStringLiteral("1.81"),
                                      QStringLiteral("1.3"),
                                      QStringLiteral("1.36"),
                                      QStringLiteral("1.36"),
                                      QStringLiteral("Gut / gut equiv"),
                                      QStringLiteral("Nylon"),
                                      QStringLiteral("PVF"),
                                      QStringLiteral("Nylgut"),
                                      QStringLiteral("User Def 1"),
                                      QStringLiteral("User Def 2"),
                                      QStringLiteral("1")};
    return lines;
}

SettingsList SettingsList::defaults()
{
    SettingsList list;
    list.m_lines = defaultLines();
    return list;
}

QStringList SettingsList::parse(const QByteArray &bytes)
{
    qsizetype end = bytes.indexOf('\0');
    if (end < 0)
        end = bytes.size();
    QStringList lines;
    const char *data = bytes.constData();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < end) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            lines.append(fromCp1252(data + start, i - start));
            if (c == '\r' && i + 1 < end && data[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < end)
        lines.append(fromCp1252(data + start, end - start));
    return lines;
}

QByteArray SettingsList::serialize(const QStringList &lines)
{
    QByteArray out;
    for (const QString &text : lines) {
        out += toCp1252(text);
        out += "\r\n";
    }
    return out;
}

void SettingsList::load(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw FileError("Cannot open " + path.toStdString() + ": " +
                        file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError("Cannot read " + path.toStdString() + ": " +
                        file.errorString().toStdString());
    m_lines = parse(bytes);
}

void SettingsList::save(const QString &path) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (asSingleLine(m_lines[i]) != m_lines[i])
            throw InvalidOperationError("Settings line " + std::to_string(i) +
                                        " holds a line break or NUL");
    }
    saveFileAtomically(path, serialize(m_lines));
}

QString asSingleLine(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(u'\0'))
            c = QLatin1Char(' ');
    }
    return text;
}

QString programDir()
{
    if (!QCoreApplication::instance())
        return QString();
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool settingsFileExists(const QString &path)
{
    return QFileInfo(path).isFile();
}
