// String makers' catalogues: the CSV reader with its refusals, the writer,
// and the folder of imported catalogues.
#include "stringcatalogue.h"

#include "analysis/bass.h"
#include "analysis/table.h"
#include "physics/errors.h"
#include "settings/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace analysis {

namespace {

// The order here is that of kColumnNames, of kLargest and of the cells catalogueCsv writes; itemOf
// loops from Diameter to MaxTension, so those numeric columns must stay together and in that span.
enum Column
{
    Code,
    Kind,
    Material,
    Diameter,
    GutEquivalent,
    ReferenceDensity,
    UnitWeight,
    FlLow,
    FlHigh,
    MaxTension,
    Pack,
    Price,
    ColumnCount,
};

// Matched against the header's cells after trimming and lowering, so "Diameter_MM" names Diameter
// too.
constexpr const char *kColumnNames[ColumnCount] = {"code",
                                                   "kind",
                                                   "material",
                                                   "diameter_mm",
                                                   "gut_equivalent_mm",
                                                   "reference_density",
                                                   "unit_weight_g_m",
                                                   "fl_low",
                                                   "fl_high",
                                                   "max_tension_n",
                                                   "pack",
                                                   "price"};

// The largest value each number column takes: beyond them no string is
// meant, and the figures made from them could overflow.
constexpr long double kLargest[ColumnCount] = {0, 0, 0, 10, 10, 30, 1000, 1000, 1000, 10000, 0, 0};

// The words readCatalogue accepts back; an unlisted value also falls through to "plain".
QString kindWord(StockKind kind)
{
    switch (kind) {
    case StockKind::Wound:
        return QStringLiteral("wound");
    case StockKind::Loaded:
        return QStringLiteral("loaded");
    case StockKind::Plain:
        break;
    }
    return QStringLiteral("plain");
}

// One record of the file: its cells and the line it starts on.
struct Record
{
    QStringList cells;
    // The line the record starts on, counted from firstLine; refusal and duplicate messages cite
    // it.
    int line = 0;
};

// RFC 4180 records: cells separated by commas, a cell that begins with a
// quote may hold commas, doubled quotes and line breaks up to its closing
// quote; a record ends at LF, CR LF or CR. Cells are cut out of the text,
// not built a character at a time: a catalogue may have 200 000 rows.
std::vector<Record> records(const QString &text, int firstLine)
{
    std::vector<Record> out;
    const qsizetype n = text.size();
    const QChar *data = text.constData();
    const auto isEnd = [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    };
    int line = firstLine;
    Record current{{}, line};
    bool any = false; // the record holds anything, an empty quoted cell included
    qsizetype i = 0;
    while (true) {
        QString cell;
        // A quoted cell copies its text in runs between quotes, a doubled quote giving one:
        // "a,""b""",c gives the cells a,"b" and c. Line breaks inside still advance the line
        // count.
        if (i < n && data[i] == QLatin1Char('"')) {
            any = true;
            ++i;
            while (i < n) {
                const qsizetype start = i;
                while (i < n && data[i] != QLatin1Char('"')) {
                    if (data[i] == QLatin1Char('\n'))
                        ++line;
                    ++i;
                }
                cell += QStringView(data + start, i - start);
                if (i + 1 < n && data[i + 1] == QLatin1Char('"')) {
                    cell += QLatin1Char('"');
                    i += 2;
                } else {
                    // An unclosed quote takes the rest of the text into the cell.
                    ++i; // the closing quote, or the end of an unclosed cell
                    break;
                }
            }
        }
        // What follows, to the next separator, as written.
        const qsizetype start = i;
        // Text after a closing quote is kept as written: "ab"cd gives abcd. An unquoted cell is
        // only this part, quotes in it kept as they are.
        while (i < n && !isEnd(data[i]))
            ++i;
        if (i > start)
            cell += QStringView(data + start, i - start);
        current.cells << cell;
        if (i < n && data[i] == QLatin1Char(',')) {
            ++i;
            continue;
        }
        // The end of a record: a line of nothing but separators, as
        // spreadsheets leave, is blank.
        if (any || std::any_of(current.cells.begin(), current.cells.end(),
                               [](const QString &c) { return !c.trimmed().isEmpty(); }))
            out.push_back(std::move(current));
        if (i >= n)
            break;
        // CR LF is one break; a lone CR or LF is one too.
        if (data[i] == QLatin1Char('\r') && i + 1 < n && data[i + 1] == QLatin1Char('\n'))
            ++i;
        ++i;
        ++line;
        current = Record{{}, line};
        any = false;
        // Text ending in a line break adds no empty record after it.
        if (i >= n)
            break;
    }
    return out;
}

// A cell as it was meant: trimmed, and without the ' that the program puts
// before a text a spreadsheet would take for a formula.
QString cellText(const QString &raw)
{
    // "'=SUM" becomes "=SUM"; "'abc" keeps its quote.
    QString t = raw.trimmed();
    if (t.size() > 1 && t.front() == QLatin1Char('\'') &&
        QStringView(u"=+-@\t\r").contains(t.at(1)))
        t.remove(0, 1);
    return t;
}

// A sign, digits with at most one point among or before them, and an
// exponent: what from_chars reads, and nothing of the locale.
bool isDecimal(const QString &text)
{
    // ".5", "5." and "+1e3" pass; ".", "1e", "1.2.3", "0x1", "inf" and "nan" fail.
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        const qsizetype exponent = i;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
            ++i;
        if (i == exponent)
            return false;
    }
    return i == n;
}

// The number in \a text for \a column, empty for an empty cell. A reason
// for the refusal in \a why otherwise.
std::optional<long double> numberOf(const QString &text, int column, QString &why)
{
    // An empty cell leaves why empty: itemOf tells a missing value from a refused one by why
    // alone.
    if (text.isEmpty())
        return std::nullopt;
    const QString name = QLatin1String(kColumnNames[column]);
    // Unquoted, 0,40 has already been split into two cells; only a quoted one gets here.
    if (text.contains(QLatin1Char(','))) {
        why = QStringLiteral("%1 \"%2\" has a decimal comma: write it with a point (%3)")
                  .arg(name, text, QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
        return std::nullopt;
    }
    long double value = 0.0L;
    if (isDecimal(text)) {
        const QByteArray latin = text.toLatin1();
        // from_chars takes a minus sign but not a plus, so a plus is stepped over.
        const char *begin = latin.constData() + (latin.front() == '+' ? 1 : 0);
        const char *end = latin.constData() + latin.size();
        const auto read = std::from_chars(begin, end, value);
        // "1e5000" passes isDecimal but from_chars reports it out of range.
        if (read.ec != std::errc() || read.ptr != end || !std::isfinite(value)) {
            why = QStringLiteral("%1 \"%2\" is no number").arg(name, text);
            return std::nullopt;
        }
    } else {
        why = QStringLiteral("%1 \"%2\" is no number").arg(name, text);
        return std::nullopt;
    }
    // Zero and negatives are refused; diameter_mm 12 is refused as above 10.
    if (!(value > 0.0L)) {
        why = QStringLiteral("%1 %2 is not above 0").arg(name, text);
        return std::nullopt;
    }
    if (value > kLargest[column]) {
        why = QStringLiteral("%1 %2 is above %3").arg(name, text).arg(double(kLargest[column]));
        return std::nullopt;
    }
    return value;
}

// The material a cell names: the list's names first, then the usual words.
int materialOf(const QString &text, const QStringList &materialNames)
{
    // Only the list's first six names count, blank ones skipped. A list name wins over the words
    // below: a list whose entry 2 is "gut" gives 2, not 0.
    for (qsizetype m = 0; m < materialNames.size() && m < 6; ++m) {
        if (!materialNames.at(m).trimmed().isEmpty() &&
            text.compare(materialNames.at(m).trimmed(), Qt::CaseInsensitive) == 0)
            return static_cast<int>(m);
    }
    static const char *const words[] = {"gut", "nylon", "PVF", "Nylgut"};
    for (int m = 0; m < 4; ++m) {
        if (text.compare(QLatin1String(words[m]), Qt::CaseInsensitive) == 0)
            return m;
    }
    return -1;
}

// The item of \a record, or the reason it is refused.
std::optional<StockItem> itemOf(const Record &record, const std::array<int, ColumnCount> &at,
                                const QStringList &materialNames, const QStringList &metalNames,
                                QString &why)
{
    // A column the header lacks (-1), or one past the record's end, reads as empty.
    const auto cell = [&](int column) {
        const int i = at[static_cast<std::size_t>(column)];
        return i >= 0 && i < record.cells.size() ? cellText(record.cells.at(i)) : QString();
    };
    StockItem item;
    item.line = record.line;
    item.code = cell(Code);
    if (item.code.isEmpty()) {
        why = QStringLiteral("no code");
        return std::nullopt;
    }
    const QString kind = cell(Kind);
    // Compared without case, so "Wound" is taken.
    if (kind.compare(QLatin1String("plain"), Qt::CaseInsensitive) == 0) {
        item.kind = StockKind::Plain;
    } else if (kind.compare(QLatin1String("wound"), Qt::CaseInsensitive) == 0) {
        item.kind = StockKind::Wound;
    } else if (kind.compare(QLatin1String("loaded"), Qt::CaseInsensitive) == 0) {
        item.kind = StockKind::Loaded;
    } else {
        why = kind.isEmpty()
                  ? QStringLiteral("no kind: plain, wound or loaded")
                  : QStringLiteral("unknown kind \"%1\": plain, wound or loaded").arg(kind);
        return std::nullopt;
    }
    item.materialText = cell(Material);
    item.material = materialOf(item.materialText, materialNames);
    if (item.material < 0) {
        // A name that is no material may be a metal; item.material then stays -1.
        const auto metal =
            std::find_if(metalNames.begin(), metalNames.end(), [&](const QString &name) {
                return item.materialText.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
            });
        if (metal == metalNames.end() || item.materialText.isEmpty()) {
            why = item.materialText.isEmpty()
                      ? QStringLiteral("no material")
                      : QStringLiteral("unknown material \"%1\"").arg(item.materialText);
            return std::nullopt;
        }
        if (item.kind != StockKind::Wound) {
            why = QStringLiteral("%1 is a metal: a wire for winding is of kind wound")
                      .arg(item.materialText);
            return std::nullopt;
        }
        item.metal = *metal;
    }
    // Points each numeric column at its field, so one loop reads them all; the first refused cell
    // ends the item.
    std::optional<long double> *numbers[ColumnCount] = {};
    numbers[Diameter] = &item.diameter;
    numbers[GutEquivalent] = &item.gutEquivalent;
    numbers[ReferenceDensity] = &item.referenceDensity;
    numbers[UnitWeight] = &item.unitWeight;
    numbers[FlLow] = &item.flLow;
    numbers[FlHigh] = &item.flHigh;
    numbers[MaxTension] = &item.maxTension;
    for (int c = Diameter; c <= MaxTension; ++c) {
        *numbers[c] = numberOf(cell(c), c, why);
        if (!why.isEmpty())
            return std::nullopt;
    }
    item.pack = cell(Pack);
    item.price = cell(Price);
    // Gut-equivalent needs its density; a density alone is allowed.
    if (item.gutEquivalent && !item.referenceDensity) {
        why = QStringLiteral("gut_equivalent_mm without a reference_density");
        return std::nullopt;
    }
    // The item must give a mass: a unit weight, a gut-equivalent (with its density, already
    // checked), or a diameter when plain or a wire. A wound item with only a diameter is refused.
    const bool weighed = item.unitWeight || item.gutEquivalent ||
                         (item.diameter && (item.kind == StockKind::Plain || item.isWire()));
    if (!weighed) {
        why = item.isWire() ? QStringLiteral("no mass given: a wire needs its diameter_mm")
                            : QStringLiteral("no mass given: diameter_mm (plain), "
                                             "unit_weight_g_m, or gut_equivalent_mm with its "
                                             "reference_density");
        return std::nullopt;
    }
    // Checked only when both bounds are given.
    if (item.flLow && item.flHigh && *item.flLow > *item.flHigh) {
        why = QStringLiteral("fl_low %1 is above fl_high %2").arg(cell(FlLow), cell(FlHigh));
        return std::nullopt;
    }
    return item;
}

// The maker, date and note of a first line "# maker: ...; date: ...".
void readFirstLine(const QString &line, StringCatalogue &catalogue)
{
    // The '#' is dropped and the line split on ';'; a value keeps any ':' after the first, unknown
    // keys are ignored, and a later repeat of a key wins.
    for (const QString &part : line.mid(1).split(QLatin1Char(';'))) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = part.left(colon).trimmed().toLower();
        const QString value = part.mid(colon + 1).trimmed();
        if (key == QLatin1String("maker"))
            catalogue.maker = value;
        else if (key == QLatin1String("date"))
            catalogue.date = value;
        else if (key == QLatin1String("note"))
            catalogue.note = value;
    }
}

QString numberText(const std::optional<long double> &value)
{
    if (!value)
        return {};
    char buffer[64];
    // to_chars writes the shortest text from_chars reads back to the same value, with a point
    // whatever the locale.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, *value);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

FileError refused(const QString &fileName, const QString &why)
{
    return FileError(
        QStringLiteral("%1 %2; nothing was imported.").arg(fileName, why).toStdString());
}

} // namespace

// Whole-file faults throw before any item is kept; a refused row only adds a "Line n: reason" to
// reading.refusals while the rest is imported.
CatalogueReading readCatalogue(const QByteArray &bytes, const QString &fileName,
                               const QStringList &materialNames, const QStringList &metalNames)
{
    if (bytes.size() > kMaxCatalogueBytes)
        throw refused(fileName, QStringLiteral("is larger than 10 MB"));
    if (bytes.trimmed().isEmpty())
        throw refused(fileName, QStringLiteral("is empty"));
    // Counted before anything is parsed: a file of too many rows is not read.
    if (bytes.count('\n') > kMaxCatalogueRows + 2)
        throw refused(fileName, QStringLiteral("has more than 200 000 rows"));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // A NUL byte is valid UTF-8, so it is refused on its own.
    if (utf8.hasError() || bytes.contains('\0'))
        throw refused(fileName, QStringLiteral("is not a CSV text file (UTF-8)"));
    // A byte order mark would stick to the header's first name and hide code.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    CatalogueReading reading;
    if (text.startsWith(QLatin1Char('#'))) {
        qsizetype end = text.indexOf(QLatin1Char('\n'));
        if (end < 0)
            end = text.size();
        readFirstLine(text.left(end).trimmed(), reading.catalogue);
        // The line break left behind still counts the first line.
        text.remove(0, end);
    }
    std::vector<Record> all = records(text, 1);
    if (all.empty())
        throw refused(fileName, QStringLiteral("has no header row (code, kind, material, ...)"));
    std::array<int, ColumnCount> at;
    at.fill(-1);
    const Record &header = all.front();
    // Unknown headers are ignored; a name given twice maps to its first column.
    for (qsizetype i = 0; i < header.cells.size(); ++i) {
        const QString name = header.cells.at(i).trimmed().toLower();
        for (int c = 0; c < ColumnCount; ++c) {
            if (name == QLatin1String(kColumnNames[c]) && at[static_cast<std::size_t>(c)] < 0)
                at[static_cast<std::size_t>(c)] = static_cast<int>(i);
        }
    }
    if (at[Code] < 0 || at[Kind] < 0 || at[Material] < 0)
        throw refused(fileName, QStringLiteral("is not a string catalogue: its header row must "
                                               "name the columns code, kind and material"));
    // The records after the header, blank ones already dropped.
    if (static_cast<qsizetype>(all.size()) - 1 > kMaxCatalogueRows)
        throw refused(fileName, QStringLiteral("has more than 200 000 rows"));

    // Codes compare with case; only accepted items are entered, so a refused row's code does not
    // block a later one.
    QHash<QString, int> codes; // code -> line
    codes.reserve(static_cast<qsizetype>(all.size()));
    reading.catalogue.items.reserve(all.size());
    for (std::size_t r = 1; r < all.size(); ++r) {
        const Record &record = all[r];
        QString why;
        std::optional<StockItem> item;
        // Fewer cells than the header names are allowed: the missing ones read as empty.
        if (record.cells.size() > header.cells.size())
            why = QStringLiteral("more cells than the header names (a decimal comma such as "
                                 "0,40 splits a number: write 0.40)");
        else
            item = itemOf(record, at, materialNames, metalNames, why);
        if (item) {
            const auto known = codes.constFind(item->code);
            if (known != codes.constEnd()) {
                // The second row of a code is refused, naming the line of the first.
                why = QStringLiteral("code %1 is already on line %2").arg(item->code).arg(*known);
                item.reset();
            } else {
                codes.insert(item->code, item->line);
            }
        }
        if (item)
            reading.catalogue.items.push_back(std::move(*item));
        else
            reading.refusals << QStringLiteral("Line %1: %2").arg(record.line).arg(why);
    }
    return reading;
}

// Name and size are checked before anything is read, so a directory or a file over the limit is
// never loaded into memory.
CatalogueReading readCatalogueFile(const QString &path, const QStringList &materialNames,
                                   const QStringList &metalNames)
{
    const QFileInfo info(path);
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("%1 cannot be read; nothing was imported.")
                            .arg(info.fileName())
                            .toStdString());
    if (file.size() > kMaxCatalogueBytes)
        throw refused(info.fileName(), QStringLiteral("is larger than 10 MB"));
    CatalogueReading reading =
        readCatalogue(file.readAll(), info.fileName(), materialNames, metalNames);
    // The file name without its last suffix, "gut.plain.csv" giving "gut.plain": the name
    // importedCatalogue matches and keepCatalogue writes back.
    reading.catalogue.name = info.completeBaseName();
    return reading;
}

QByteArray catalogueCsv(const StringCatalogue &catalogue)
{
    QByteArray out;
    QStringList first;
    if (!catalogue.maker.isEmpty())
        first << QStringLiteral("maker: ") + catalogue.maker;
    if (!catalogue.date.isEmpty())
        first << QStringLiteral("date: ") + catalogue.date;
    if (!catalogue.note.isEmpty())
        first << QStringLiteral("note: ") + catalogue.note;
    // The comment line is written only when maker, date or note is set; lines end in CR LF.
    if (!first.isEmpty())
        out += (QStringLiteral("# ") + first.join(QStringLiteral("; "))).toUtf8() + "\r\n";
    QStringList header;
    // Every column, in readCatalogue's order, so the file reads back with the same items; an
    // absent number is an empty cell.
    for (const char *name : kColumnNames)
        header << QLatin1String(name);
    out += header.join(QLatin1Char(',')).toUtf8() + "\r\n";
    for (const StockItem &item : catalogue.items) {
        const QStringList cells = {item.code,
                                   kindWord(item.kind),
                                   item.materialText,
                                   numberText(item.diameter),
                                   numberText(item.gutEquivalent),
                                   numberText(item.referenceDensity),
                                   numberText(item.unitWeight),
                                   numberText(item.flLow),
                                   numberText(item.flHigh),
                                   numberText(item.maxTension),
                                   item.pack,
                                   item.price};
        QStringList escaped;
        for (const QString &cell : cells)
            escaped << csvField(cell);
        out += escaped.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return out;
}

// Unit weight wins: 2.5 g/m gives 0.0025 per metre, kg/m. Then gut-equivalent at its own density,
// then the diameter at the density passed; a failed conversion gives nothing.
std::optional<long double> itemLinearDensity(const StockItem &item,
                                             std::optional<long double> density)
{
    try {
        if (item.unitWeight)
            return *item.unitWeight / 1000.0L;
        if (item.gutEquivalent && item.referenceDensity)
            return linearDensityOfEquivalent(*item.gutEquivalent, *item.referenceDensity);
        if (item.diameter && density)
            return linearDensityOfEquivalent(*item.diameter, *density);
    } catch (const AppError &) {
    }
    return std::nullopt;
}

QString userCatalogueFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Empty when Qt has no writable data location; loadCatalogues then returns nothing.
    return data.isEmpty() ? QString() : data + QStringLiteral("/catalogues");
}

std::vector<SharedCatalogue> loadCatalogues(const QString &folder, const QStringList &materialNames,
                                            const QStringList &metalNames)
{
    std::vector<SharedCatalogue> out;
    if (folder.isEmpty())
        return out;
    const QDir dir(folder);
    // Only .csv files, sorted by name; a file that cannot be read or is refused is skipped, and
    // the per-row refusals are dropped.
    for (const QString &name : dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        try {
            out.push_back(std::make_shared<const StringCatalogue>(
                readCatalogueFile(dir.filePath(name), materialNames, metalNames).catalogue));
        } catch (const AppError &) {
        }
    }
    return out;
}

void keepCatalogue(const QString &folder, const StringCatalogue &catalogue)
{
    if (!QDir().mkpath(folder))
        throw FileError("Cannot make the folder " + folder.toStdString());
    // The file takes catalogue.name, so loading it again gives back the same name.
    saveFileAtomically(folder + QLatin1Char('/') + catalogue.name + QStringLiteral(".csv"),
                       catalogueCsv(catalogue));
}

} // namespace analysis
