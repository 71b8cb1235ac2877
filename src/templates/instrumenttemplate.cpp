// The instrument template files: reading, writing and the library of folders.
#include "instrumenttemplate.h"

#include "physics/errors.h"
#include "physics/pitch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>
#include <cstdlib>

namespace {

const QString kFormat = QStringLiteral("mirravo32-template");
constexpr int kVersion = 1;
constexpr int kMaxNutGroups = 4;
constexpr int kMaxCourses = 14;
constexpr int kLowestPitchStandard = 392;
constexpr int kHighestPitchStandard = 466;
constexpr double kMaxLengthMm = 10000;

const QStringList kOriginalKeys = {QStringLiteral("maker"), QStringLiteral("year"),
                                   QStringLiteral("place"), QStringLiteral("collection"),
                                   QStringLiteral("inventory")};

QString element(const QString &array, qsizetype i)
{
    return QStringLiteral("%1[%2]").arg(array).arg(i);
}

QString field(const QString &parent, const QString &key)
{
    return parent.isEmpty() ? key : parent + QLatin1Char('.') + key;
}

/// Reads the values of one file, refusing the first that is wrong with a
/// message naming the file and the field.
class TemplateReader
{
public:
    explicit TemplateReader(const QString &fileName) : m_fileName(fileName) {}

    [[noreturn]] void refuseFile(const QString &what) const
    {
        throw FileError(QStringLiteral("Template %1: %2").arg(m_fileName, what).toStdString());
    }

    [[noreturn]] void refuse(const QString &path, const QString &what) const
    {
        throw FileError(
            QStringLiteral("Template %1: %2: %3").arg(m_fileName, path, what).toStdString());
    }

    QJsonValue value(const QJsonObject &o, const QString &parent, const QString &key) const
    {
        const auto it = o.constFind(key);
        if (it == o.constEnd())
            refuse(field(parent, key), QStringLiteral("missing."));
        return it.value();
    }

    QJsonObject object(const QJsonValue &v, const QString &path) const
    {
        if (!v.isObject())
            refuse(path, QStringLiteral("expected an object."));
        return v.toObject();
    }

    QJsonArray array(const QJsonObject &o, const QString &parent, const QString &key,
                     qsizetype least, qsizetype most, const QString &what) const
    {
        const QJsonValue v = value(o, parent, key);
        if (!v.isArray() || v.toArray().size() < least || v.toArray().size() > most)
            refuse(field(parent, key), what);
        return v.toArray();
    }

    QString text(const QJsonObject &o, const QString &parent, const QString &key,
                 const QString &what, bool mayBeEmpty = false) const
    {
        const QJsonValue v = value(o, parent, key);
        if (!v.isString() || (!mayBeEmpty && v.toString().isEmpty()))
            refuse(field(parent, key), what);
        return v.toString();
    }

    /// A whole number from \a least to \a most.
    int integer(const QJsonObject &o, const QString &parent, const QString &key, int least,
                int most, const QString &what) const
    {
        const QJsonValue v = value(o, parent, key);
        const double d = v.toDouble();
        if (!v.isDouble() || d != std::trunc(d) || d < least || d > most)
            refuse(field(parent, key), what);
        return static_cast<int>(d);
    }

    /// An index into a list of \a count items, each a \a thing.
    int index(const QJsonObject &o, const QString &parent, const QString &key, qsizetype count,
              const QString &thing) const
    {
        return integer(o, parent, key, 0, static_cast<int>(count) - 1,
                       QStringLiteral("enter a %1 index from 0 to %2.").arg(thing).arg(count - 1));
    }

    /// One of \a names, as its index.
    int choice(const QJsonObject &o, const QString &parent, const QString &key,
               const QStringList &names) const
    {
        const QString what =
            QStringLiteral("choose one of %1.").arg(names.join(QStringLiteral(", ")));
        const qsizetype i = names.indexOf(text(o, parent, key, what));
        if (i < 0)
            refuse(field(parent, key), what);
        return static_cast<int>(i);
    }

    std::vector<TemplateSource> sources(const QJsonObject &provenance) const
    {
        const QString parent = QStringLiteral("provenance");
        const QJsonArray list = array(provenance, parent, QStringLiteral("sources"), 1,
                                      kMaxListLength, QStringLiteral("name at least 1 source."));
        std::vector<TemplateSource> result;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString at = element(field(parent, QStringLiteral("sources")), i);
            const QJsonObject o = object(list.at(i), at);
            TemplateSource s;
            s.title = text(o, at, QStringLiteral("title"), QStringLiteral("enter the title."));
            const QString addressWhat = QStringLiteral("enter the full https:// address.");
            s.address = text(o, at, QStringLiteral("address"), addressWhat);
            const QUrl url(s.address, QUrl::StrictMode);
            if (!s.address.startsWith(QStringLiteral("https://")) || !url.isValid() ||
                url.host().isEmpty())
                refuse(field(at, QStringLiteral("address")), addressWhat);
            result.push_back(s);
        }
        return result;
    }

    std::optional<TemplateOriginal> original(const QJsonObject &provenance,
                                             const QString &kind) const
    {
        const QString at = QStringLiteral("provenance.original");
        const QJsonObject o =
            object(value(provenance, QStringLiteral("provenance"), QStringLiteral("original")), at);
        if (o.contains(QStringLiteral("type"))) {
            if (o.size() != 1)
                refuse(at, QStringLiteral("give either the type alone or an instrument."));
            const QString what = QStringLiteral("enter the template's kind, %1.").arg(kind);
            if (text(o, at, QStringLiteral("type"), what) != kind)
                refuse(field(at, QStringLiteral("type")), what);
            return std::nullopt;
        }
        const QString what = QStringLiteral("enter a text, empty where the sources do not say.");
        QStringList values;
        for (const QString &key : kOriginalKeys)
            values << text(o, at, key, what, true);
        return TemplateOriginal{values.at(0), values.at(1), values.at(2), values.at(3),
                                values.at(4)};
    }

    QStringList notes(const QJsonObject &provenance) const
    {
        const QString parent = QStringLiteral("provenance");
        const QJsonArray list = array(provenance, parent, QStringLiteral("notes"), 1,
                                      kMaxListLength, QStringLiteral("write at least 1 note."));
        QStringList result;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!list.at(i).isString() || list.at(i).toString().isEmpty())
                refuse(element(field(parent, QStringLiteral("notes")), i),
                       QStringLiteral("write how the figures were taken."));
            result << list.at(i).toString();
        }
        return result;
    }

    std::vector<TemplateNutGroup> nutGroups(const QJsonObject &root, qsizetype sourceCount) const
    {
        const QJsonArray list =
            array(root, QString(), QStringLiteral("nutGroups"), 1, kMaxNutGroups,
                  QStringLiteral("give 1 to %1 nut groups.").arg(kMaxNutGroups));
        std::vector<TemplateNutGroup> result;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString at = element(QStringLiteral("nutGroups"), i);
            const QJsonObject o = object(list.at(i), at);
            TemplateNutGroup g;
            g.name = text(o, at, QStringLiteral("name"), QStringLiteral("enter the group's name."));
            g.lengthMm = lengthMm(o, at);
            if (!result.empty() && g.lengthMm <= result.back().lengthMm)
                refuse(field(at, QStringLiteral("lengthMm")),
                       QStringLiteral("make each group longer than the one before."));
            g.source =
                index(o, at, QStringLiteral("source"), sourceCount, QStringLiteral("source"));
            result.push_back(g);
        }
        return result;
    }

    std::vector<TemplateCourse> courses(const QJsonObject &root, qsizetype groupCount) const
    {
        const QJsonArray list = array(root, QString(), QStringLiteral("courses"), 1, kMaxCourses,
                                      QStringLiteral("give 1 to %1 courses.").arg(kMaxCourses));
        std::vector<TemplateCourse> result;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString at = element(QStringLiteral("courses"), i);
            const QJsonObject o = object(list.at(i), at);
            TemplateCourse c;
            const QString note = text(o, at, QStringLiteral("note"),
                                      QStringLiteral("enter a note of the program's list."));
            c.note = static_cast<int>(NoteNames().indexOf(note));
            if (c.note < 0)
                refuse(field(at, QStringLiteral("note")),
                       QStringLiteral("%1 is not a note of the program's list.").arg(note));
            c.strings = integer(o, at, QStringLiteral("strings"), 1, 2,
                                QStringLiteral("enter 1 or 2 strings."));
            const QJsonValue octave = value(o, at, QStringLiteral("octave"));
            if (!octave.isBool())
                refuse(field(at, QStringLiteral("octave")), QStringLiteral("enter true or false."));
            c.octave = octave.toBool();
            if (c.octave && c.strings != 2)
                refuse(field(at, QStringLiteral("octave")),
                       QStringLiteral("an octave string needs 2 strings on the course."));
            c.group =
                index(o, at, QStringLiteral("group"), groupCount, QStringLiteral("nut group"));
            if (!result.empty() && c.group < result.back().group)
                refuse(field(at, QStringLiteral("group")),
                       QStringLiteral("list the courses in ascending group order."));
            c.material = choice(o, at, QStringLiteral("material"), templateMaterials());
            result.push_back(c);
        }
        return result;
    }

private:
    // No template comes near this; it only bounds a strange file.
    static constexpr qsizetype kMaxListLength = 1000;

    /// The length as written: a number of tenths of a millimetre, kept as
    /// the long double nearest to the decimal.
    long double lengthMm(const QJsonObject &o, const QString &parent) const
    {
        const QString key = QStringLiteral("lengthMm");
        const QJsonValue v = value(o, parent, key);
        const double d = v.toDouble();
        if (!v.isDouble() || !(d > 0 && d <= kMaxLengthMm))
            refuse(field(parent, key),
                   QStringLiteral("enter a length above 0 and at most 10000 mm."));
        const double tenths = std::round(d * 10);
        if (tenths / 10 != d)
            refuse(field(parent, key), QStringLiteral("enter the length to one decimal at most."));
        return static_cast<long double>(tenths) / 10.0L;
    }

    QString m_fileName;
};

/// Writes JSON text as the template files hold it: one member or item a
/// line, indented by 2 spaces a level, empty containers as "[]" and "{}".
class JsonText
{
public:
    void beginObject() { begin('{'); }
    void endObject() { end('}'); }
    void beginArray() { begin('['); }
    void endArray() { end(']'); }

    void key(const char *name)
    {
        nextLine();
        m_out += '"';
        m_out += name;
        m_out += "\": ";
        m_afterKey = true;
    }

    void string(const QString &s)
    {
        beforeValue();
        m_out += '"';
        for (const char c : s.toUtf8()) {
            switch (c) {
            case '"':
                m_out += "\\\"";
                break;
            case '\\':
                m_out += "\\\\";
                break;
            case '\n':
                m_out += "\\n";
                break;
            case '\r':
                m_out += "\\r";
                break;
            case '\t':
                m_out += "\\t";
                break;
            case '\b':
                m_out += "\\b";
                break;
            case '\f':
                m_out += "\\f";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    m_out +=
                        QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16)
                                                  .rightJustified(2, '0');
                else
                    m_out += c;
            }
        }
        m_out += '"';
    }

    void literal(const QByteArray &text)
    {
        beforeValue();
        m_out += text;
    }

    void integer(int n) { literal(QByteArray::number(n)); }
    void boolean(bool b) { literal(b ? "true" : "false"); }

    QByteArray finish() { return m_out + '\n'; }

private:
    void begin(char open)
    {
        beforeValue();
        m_out += open;
        m_empty.push_back(true);
    }

    void end(char close)
    {
        const bool empty = m_empty.back();
        m_empty.pop_back();
        if (!empty) {
            m_out += '\n';
            m_out += QByteArray(2 * qsizetype(m_empty.size()), ' ');
        }
        m_out += close;
    }

    /// A member or item starts a line of its own, after a comma when it is
    /// not the first.
    void nextLine()
    {
        if (!m_empty.back())
            m_out += ',';
        m_empty.back() = false;
        m_out += '\n';
        m_out += QByteArray(2 * qsizetype(m_empty.size()), ' ');
    }

    void beforeValue()
    {
        if (m_afterKey)
            m_afterKey = false;
        else if (!m_empty.empty())
            nextLine();
    }

    QByteArray m_out;
    std::vector<bool> m_empty; ///< per open container: nothing written in it yet
    bool m_afterKey = false;
};

/// A length in tenths, always with its one decimal ("585.0").
QByteArray lengthText(long double mm)
{
    const long long tenths = std::llround(mm * 10.0L);
    const long long whole = std::llabs(tenths) / 10;
    const long long tenth = std::llabs(tenths) % 10;
    return (tenths < 0 ? QByteArray("-") : QByteArray()) + QByteArray::number(whole) + '.' +
           QByteArray::number(tenth);
}

QString nameOf(const QStringList &names, int i)
{
    return i >= 0 && i < names.size() ? names.at(i) : QString();
}

} // namespace

const QStringList &templateKinds()
{
    static const QStringList kinds = {
        QStringLiteral("renaissance lute"), QStringLiteral("baroque lute"),
        QStringLiteral("theorbo"),          QStringLiteral("archlute"),
        QStringLiteral("liuto attiorbato"), QStringLiteral("German theorbo"),
        QStringLiteral("baroque guitar"),   QStringLiteral("viol")};
    return kinds;
}

const QStringList &templateMaterials()
{
    static const QStringList materials = {QStringLiteral("gut"), QStringLiteral("nylon"),
                                          QStringLiteral("PVF"), QStringLiteral("Nylgut")};
    return materials;
}

InstrumentTemplate templateFromJson(const QByteArray &json, const QString &fileName)
{
    const TemplateReader r(fileName);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        r.refuseFile(
            QStringLiteral("not JSON (%1 at byte %2).").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        r.refuseFile(QStringLiteral("not a JSON object."));
    const QJsonObject root = document.object();

    const QJsonValue format = r.value(root, QString(), QStringLiteral("format"));
    if (format.toString() != kFormat)
        r.refuse(QStringLiteral("format"), QStringLiteral("not an instrument template."));
    const QJsonValue version = r.value(root, QString(), QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != kVersion)
        r.refuse(QStringLiteral("version"),
                 QStringLiteral("this program reads version %1 only.").arg(kVersion));

    InstrumentTemplate t;
    t.name = r.text(root, QString(), QStringLiteral("name"),
                    QStringLiteral("enter the template's name."));
    t.kind = templateKinds().at(r.choice(root, QString(), QStringLiteral("kind"), templateKinds()));

    // The provenance first: every index below points into its sources.
    const QJsonObject provenance = r.object(r.value(root, QString(), QStringLiteral("provenance")),
                                            QStringLiteral("provenance"));
    t.sources = r.sources(provenance);
    t.original = r.original(provenance, t.kind);
    t.notes = r.notes(provenance);

    const auto sourceCount = qsizetype(t.sources.size());
    const QString source = QStringLiteral("source");
    t.pitchStandard = r.integer(root, QString(), QStringLiteral("pitchStandard"),
                                kLowestPitchStandard, kHighestPitchStandard,
                                QStringLiteral("enter a whole number of Hz from %1 to %2.")
                                    .arg(kLowestPitchStandard)
                                    .arg(kHighestPitchStandard));
    t.pitchSource = r.index(root, QString(), QStringLiteral("pitchSource"), sourceCount, source);
    t.nutGroups = r.nutGroups(root, sourceCount);
    t.courses = r.courses(root, qsizetype(t.nutGroups.size()));
    t.tuningSource = r.index(root, QString(), QStringLiteral("tuningSource"), sourceCount, source);
    return t;
}

InstrumentTemplate readTemplateFile(const QString &path)
{
    const TemplateReader r(QFileInfo(path).fileName());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        r.refuseFile(QStringLiteral("cannot be opened."));
    // One byte more than taken tells a larger file, whatever its size says.
    const QByteArray bytes = file.read(kTemplateMaxBytes + 1);
    if (bytes.size() > kTemplateMaxBytes)
        r.refuseFile(QStringLiteral("larger than 1 MiB."));
    return templateFromJson(bytes, QFileInfo(path).fileName());
}

QByteArray templateJson(const InstrumentTemplate &t)
{
    JsonText j;
    j.beginObject();
    j.key("format");
    j.string(kFormat);
    j.key("version");
    j.integer(kVersion);
    j.key("name");
    j.string(t.name);
    j.key("kind");
    j.string(t.kind);
    j.key("pitchStandard");
    j.integer(t.pitchStandard);
    j.key("pitchSource");
    j.integer(t.pitchSource);
    j.key("nutGroups");
    j.beginArray();
    for (const TemplateNutGroup &g : t.nutGroups) {
        j.beginObject();
        j.key("name");
        j.string(g.name);
        j.key("lengthMm");
        j.literal(lengthText(g.lengthMm));
        j.key("source");
        j.integer(g.source);
        j.endObject();
    }
    j.endArray();
    j.key("courses");
    j.beginArray();
    for (const TemplateCourse &c : t.courses) {
        j.beginObject();
        j.key("note");
        j.string(nameOf(NoteNames(), c.note));
        j.key("strings");
        j.integer(c.strings);
        j.key("octave");
        j.boolean(c.octave);
        j.key("group");
        j.integer(c.group);
        j.key("material");
        j.string(nameOf(templateMaterials(), c.material));
        j.endObject();
    }
    j.endArray();
    j.key("tuningSource");
    j.integer(t.tuningSource);
    j.key("provenance");
    j.beginObject();
    j.key("original");
    j.beginObject();
    if (t.original) {
        const TemplateOriginal &o = *t.original;
        j.key("maker");
        j.string(o.maker);
        j.key("year");
        j.string(o.year);
        j.key("place");
        j.string(o.place);
        j.key("collection");
        j.string(o.collection);
        j.key("inventory");
        j.string(o.inventory);
    } else {
        j.key("type");
        j.string(t.kind);
    }
    j.endObject();
    j.key("sources");
    j.beginArray();
    for (const TemplateSource &s : t.sources) {
        j.beginObject();
        j.key("title");
        j.string(s.title);
        j.key("address");
        j.string(s.address);
        j.endObject();
    }
    j.endArray();
    j.key("notes");
    j.beginArray();
    for (const QString &note : t.notes)
        j.string(note);
    j.endArray();
    j.endObject();
    j.endObject();
    return j.finish();
}

TemplateLibrary loadTemplates(const QStringList &folders)
{
    TemplateLibrary library;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        const QStringList names =
            dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        for (const QString &name : names) {
            try {
                library.templates.push_back(readTemplateFile(dir.filePath(name)));
            } catch (const FileError &e) {
                library.refused << QString::fromStdString(e.what());
            }
        }
    }
    return library;
}

QStringList templateFolders(const QString &programDirectory)
{
    const QString sub = QStringLiteral("/templates");
    QString program = programDirectory;
    while (program.endsWith(QLatin1Char('/')) && program.size() > 1)
        program.chop(1);
    QStringList folders = {program + sub};
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!user.isEmpty())
        folders << user + sub;
    return folders;
}

long double chanterelleWorkingIndex(const InstrumentTemplate &t, int aHz)
{
    if (t.courses.empty())
        throw ListIndexError("The template has no course.");
    const TemplateCourse &first = t.courses.front();
    if (first.group < 0 || first.group >= static_cast<int>(t.nutGroups.size()))
        throw ListIndexError("Course 1 of the template has no nut group.");
    const long double f = pitchFrequency(aHz, first.note);
    const long double lengthM =
        t.nutGroups[static_cast<std::size_t>(first.group)].lengthMm / 1000.0L;
    return f * lengthM;
}
