#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

/// The settings lines shared by every window: densities of materials 0 to 5
/// (lines 0 to 5, decimal text in g/cm3), their names (lines 6 to 11) and the
/// hints flag (line 12). A well-formed list has 13 lines, but the list holds
/// whatever the file gave and is never filled up or cut.
class SettingsList
{
public:
    /// Materials 0 to 5: gut, nylon, PVF, Nylgut and two named by the user.
    static constexpr int kMaterialCount = 6;
    /// Line of the density of material 0; material m has its density on line m.
    static constexpr int kFirstDensityLine = 0;
    /// Line of the name of material 0; material m has its name on line 6 + m.
    static constexpr int kFirstNameLine = kFirstDensityLine + kMaterialCount;
    /// Lines of the names of the two user-defined materials (4 and 5).
    static constexpr int kUserNameLine1 = kFirstNameLine + 4;
    static constexpr int kUserNameLine2 = kFirstNameLine + 5;
    /// The hints flag: "1" is on, anything else off.
    static constexpr int kHintsLine = kFirstNameLine + kMaterialCount;

    /// The line that holds the density of material \a m (0 to 5).
    static constexpr int densityLine(int m) { return kFirstDensityLine + m; }
    /// The line that holds the name of material \a m (0 to 5).
    static constexpr int nameLine(int m) { return kFirstNameLine + m; }

    /// The name of material \a m (0 to 5) as its line holds it. Throws
    /// ListIndexError when the list has no such line.
    const QString &materialName(int m) const;
    /// The density of material \a m (0 to 5) in g/cm3: its line read as a
    /// number. Throws ListIndexError when the list has no such line,
    /// ConversionError when the line holds no number.
    long double materialDensity(int m) const;
    /// The six materials' names: empty where the list lacks the line.
    /// Never throws.
    QStringList materialNames() const;
    /// The six materials' densities in g/cm3: none where the list lacks the
    /// line or the line holds no number. Never throws.
    std::array<std::optional<long double>, kMaterialCount> materialDensities() const;

    /// Text of line \a index. Throws ListIndexError outside 0 to count() - 1.
    const QString &line(int index) const;
    /// Replaces line \a index. Throws ListIndexError outside 0 to count() - 1.
    void setLine(int index, const QString &text);

    int count() const { return static_cast<int>(m_lines.size()); }
    void clear() { m_lines.clear(); }
    void append(const QString &text) { m_lines.append(text); }
    const QStringList &lines() const { return m_lines; }

    /// The 13 built-in lines.
    static const QStringList &defaultLines();
    /// A list holding the 13 built-in lines.
    static SettingsList defaults();

    /// Splits file bytes into lines: a line ends at CR LF, a lone CR or a lone
    /// LF, a last line without an ending counts, a NUL ends the text. Bytes
    /// are Windows-1252.
    static QStringList parse(const QByteArray &bytes);
    /// Every line followed by CR LF, in Windows-1252.
    static QByteArray serialize(const QStringList &lines);

    /// Replaces the list by the lines of the file at \a path. Throws FileError
    /// when it cannot be read; the list is then left as it was.
    void load(const QString &path);
    /// Writes the whole list to \a path, replacing the file atomically. Throws
    /// FileError; a failed write leaves the previous file whole. A line holding
    /// CR, LF or NUL would split or end a line of the file: such a list is
    /// refused with InvalidOperationError before the file is touched.
    void save(const QString &path) const;

private:
    QStringList m_lines;
};

/// \a text with every CR, LF and NUL turned into a blank: what may stand on
/// one settings line. Never throws.
QString asSingleLine(QString text);

/// The settings file's name, next to the program.
inline QString settingsFileName()
{
    return QStringLiteral("pelloq32.ini");
}

/// The directory of the running program's own file, ending with "/"; empty
/// when no application object exists.
QString programDir();

/// True when a file (not a directory) exists at \a path.
bool settingsFileExists(const QString &path);
