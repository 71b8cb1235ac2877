// Tests of the instrument templates: the shipped files, the reader's refusals, the library.
#include "templates/instrumenttemplate.h"

#include "physics/errors.h"
#include "physics/numtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

namespace {

const QString kShipped = QStringLiteral(MIRRAVO_TEMPLATE_DIR);
const QString kVenere = QStringLiteral("venere-1592.json");

QByteArray shippedBytes(const QString &fileName)
{
    QFile file(kShipped + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

/// The message templateFromJson() throws for \a json, or an empty text.
QString refusal(const QByteArray &json, const QString &fileName)
{
    try {
        templateFromJson(json, fileName);
    } catch (const FileError &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// A good file with one change made by \a edit.
template <typename Edit> QByteArray editedVenere(Edit edit)
{
    QJsonObject root = QJsonDocument::fromJson(shippedBytes(kVenere)).object();
    edit(root);
    return QJsonDocument(root).toJson();
}

/// Sets \a key of element \a i of the array \a arrayKey of \a parent.
void setInArray(QJsonObject &parent, const QString &arrayKey, qsizetype i, const QString &key,
                const QJsonValue &value)
{
    QJsonArray array = parent.value(arrayKey).toArray();
    QJsonObject item = array.at(i).toObject();
    if (value.isUndefined())
        item.remove(key);
    else
        item.insert(key, value);
    array.replace(i, item);
    parent.insert(arrayKey, array);
}

} // namespace

class TstTemplates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shippedFile_data();
    void shippedFile();
    void library();
    void figures_data();
    void figures();
    void writtenReadsBack();
    void refused_data();
    void refused();
    void folderWithBadFiles();
    void folders_data();
    void folders();
};

void TstTemplates::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("MirravoTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_templates"));
    QVERIFY2(QDir(kShipped).exists(), qPrintable(kShipped));
    QVERIFY(!shippedBytes(kVenere).isEmpty());
}

void TstTemplates::shippedFile_data()
{
    QTest::addColumn<QString>("fileName");
    const QStringList names =
        QDir(kShipped).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

// Each shipped file reads, every index and source holds together, and the
// writer gives back its bytes.
void TstTemplates::shippedFile()
{
    QFETCH(QString, fileName);
    const QByteArray bytes = shippedBytes(fileName);
    QVERIFY(!bytes.isEmpty());
    const QString message = refusal(bytes, fileName);
    QVERIFY2(message.isEmpty(), qPrintable(message));
    const InstrumentTemplate t = templateFromJson(bytes, fileName);

    const auto sources = int(t.sources.size());
    std::set<int> indexed = {t.pitchSource, t.tuningSource};
    for (const TemplateNutGroup &g : t.nutGroups)
        indexed.insert(g.source);
    for (const int i : indexed)
        QVERIFY2(i >= 0 && i < sources, qPrintable(QString::number(i)));
    for (const TemplateCourse &c : t.courses)
        QVERIFY(c.group >= 0 && c.group < int(t.nutGroups.size()));

    static const QRegularExpression citation(QStringLiteral("\\b[Ss]ource (\\d+)\\b"));
    for (const QString &note : t.notes) {
        for (const QRegularExpressionMatch &m : citation.globalMatch(note)) {
            const int cited = m.captured(1).toInt();
            QVERIFY2(cited < sources, qPrintable(note));
            indexed.insert(cited);
        }
    }
    for (int i = 0; i < sources; ++i)
        QVERIFY2(indexed.count(i) == 1,
                 qPrintable(QStringLiteral("source %1 neither indexed nor cited").arg(i)));

    QCOMPARE(templateJson(t), bytes);
}

void TstTemplates::library()
{
    const TemplateLibrary library = loadTemplates({kShipped});
    QCOMPARE(library.refused, QStringList());
    QVERIFY(library.templates.size() >= 20);

    QSet<QString> names;
    QSet<QString> kinds;
    for (const InstrumentTemplate &t : library.templates) {
        QVERIFY2(!names.contains(t.name), qPrintable(t.name));
        names.insert(t.name);
        kinds.insert(t.kind);
    }
    QCOMPARE(kinds.size(), templateKinds().size());
    for (const QString &kind : templateKinds())
        QVERIFY2(kinds.contains(kind), qPrintable(kind));
}

void TstTemplates::figures_data()
{
    QTest::addColumn<int>("aHz");
    QTest::addColumn<QString>("workingIndex");
    QTest::newRow("440") << 440 << QStringLiteral("229.3");
    QTest::newRow("415") << 415 << QStringLiteral("216.3");
}

void TstTemplates::figures()
{
    QFETCH(int, aHz);
    QFETCH(QString, workingIndex);
    const TemplateLibrary library = loadTemplates({kShipped});
    const auto venere = std::find_if(
        library.templates.begin(), library.templates.end(),
        [](const InstrumentTemplate &t) { return t.name == QStringLiteral("Venere 1592"); });
    QVERIFY(venere != library.templates.end());
    QCOMPARE(venere->courses.size(), std::size_t(7));
    QCOMPARE(venere->courses.front().group, 0);
    QVERIFY(venere->nutGroups.front().lengthMm == 585.0L);
    QCOMPARE(RealToDotText(chanterelleWorkingIndex(*venere, aHz), 1), workingIndex);
}

// Texts that JSON must escape, and a type instead of an original, come back
// from the writer as they went in.
void TstTemplates::writtenReadsBack()
{
    InstrumentTemplate t = templateFromJson(shippedBytes(kVenere), kVenere);
    t.name = QStringLiteral("A \"quoted\" name \\ with a backslash");
    t.notes << QStringLiteral("Two lines\nand a tab\there, a\u0001control, Musée and ♭.");
    t.original.reset();
    t.nutGroups.front().lengthMm = 749.3L;
    const QByteArray written = templateJson(t);
    const QString message = refusal(written, kVenere);
    QVERIFY2(message.isEmpty(), qPrintable(message));
    QVERIFY(templateFromJson(written, kVenere) == t);
    QVERIFY(written.contains("\"type\": \"renaissance lute\""));
    QVERIFY(written.contains("\"lengthMm\": 749.3,"));
}

void TstTemplates::refused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("field");

    const QString lengthMm = QStringLiteral("lengthMm");
    const auto length = [&lengthMm](const QJsonValue &v) {
        return editedVenere(
            [&](QJsonObject &r) { setInArray(r, QStringLiteral("nutGroups"), 0, lengthMm, v); });
    };
    const auto course = [](const QString &key, const QJsonValue &v) {
        return editedVenere(
            [&](QJsonObject &r) { setInArray(r, QStringLiteral("courses"), 0, key, v); });
    };
    const auto top = [](const QString &key, const QJsonValue &v) {
        return editedVenere([&](QJsonObject &r) {
            if (v.isUndefined())
                r.remove(key);
            else
                r.insert(key, v);
        });
    };
    const auto source = [](const QString &key, const QJsonValue &v) {
        return editedVenere([&](QJsonObject &r) {
            QJsonObject provenance = r.value(QStringLiteral("provenance")).toObject();
            setInArray(provenance, QStringLiteral("sources"), 0, key, v);
            r.insert(QStringLiteral("provenance"), provenance);
        });
    };
    const auto courses = [](int count) {
        return editedVenere([count](QJsonObject &r) {
            const QJsonValue first = r.value(QStringLiteral("courses")).toArray().at(0);
            QJsonArray list;
            for (int i = 0; i < count; ++i)
                list.append(first);
            r.insert(QStringLiteral("courses"), list);
        });
    };
    const QString group = QStringLiteral("nutGroups[0].lengthMm");

    QTest::newRow("not JSON") << shippedBytes(kVenere).left(200) << QString();
    QTest::newRow("an array") << QByteArray("[1, 2]") << QString();
    QTest::newRow("another format")
        << top(QStringLiteral("format"), QStringLiteral("other")) << QStringLiteral("format");
    QTest::newRow("version 2") << top(QStringLiteral("version"), 2) << QStringLiteral("version");
    QTest::newRow("kind lute") << top(QStringLiteral("kind"), QStringLiteral("lute"))
                               << QStringLiteral("kind");
    QTest::newRow("0 courses") << courses(0) << QStringLiteral("courses");
    QTest::newRow("15 courses") << courses(15) << QStringLiteral("courses");
    QTest::newRow("length 0") << length(0) << group;
    QTest::newRow("length -5") << length(-5) << group;
    QTest::newRow("length 10001") << length(10001) << group;
    QTest::newRow("length long") << length(QStringLiteral("long")) << group;
    QTest::newRow("length 585.25") << length(585.25) << group;
    QTest::newRow("note h'") << course(QStringLiteral("note"), QStringLiteral("h'"))
                             << QStringLiteral("courses[0].note");
    QTest::newRow("strings 3") << course(QStringLiteral("strings"), 3)
                               << QStringLiteral("courses[0].strings");
    QTest::newRow("octave on a single") << editedVenere([](QJsonObject &r) {
        setInArray(r, QStringLiteral("courses"), 0, QStringLiteral("strings"), 1);
        setInArray(r, QStringLiteral("courses"), 0, QStringLiteral("octave"), true);
    }) << QStringLiteral("courses[0].octave");
    QTest::newRow("group index 5")
        << course(QStringLiteral("group"), 5) << QStringLiteral("courses[0].group");
    QTest::newRow("source index 9")
        << top(QStringLiteral("pitchSource"), 9) << QStringLiteral("pitchSource");
    QTest::newRow("source without address")
        << source(QStringLiteral("address"), QJsonValue(QJsonValue::Undefined))
        << QStringLiteral("provenance.sources[0].address");
    QTest::newRow("source over http")
        << source(QStringLiteral("address"), QStringLiteral("http://luteshop.co.uk/venere/"))
        << QStringLiteral("provenance.sources[0].address");
    QTest::newRow("no provenance")
        << top(QStringLiteral("provenance"), QJsonValue::Undefined) << QStringLiteral("provenance");
}

// Each fault is refused with a message naming the file and the field.
void TstTemplates::refused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, field);
    const QString message = refusal(json, kVenere);
    const QString prefix = field.isEmpty()
                               ? QStringLiteral("Template venere-1592.json: not ")
                               : QStringLiteral("Template venere-1592.json: %1: ").arg(field);
    QVERIFY2(message.startsWith(prefix), qPrintable(message));
    QVERIFY2(message.size() > prefix.size() + 1 && message.endsWith(QLatin1Char('.')),
             qPrintable(message));
}

// Refused files are left out, each with its message; the other files, and a
// later folder's template of the same name, are kept in order.
void TstTemplates::folderWithBadFiles()
{
    QTemporaryDir shipped;
    QTemporaryDir user;
    QVERIFY(shipped.isValid() && user.isValid());
    const QByteArray good = shippedBytes(kVenere);
    const QByteArray bad = editedVenere([](QJsonObject &r) {
        setInArray(r, QStringLiteral("nutGroups"), 0, QStringLiteral("lengthMm"), 0);
    });
    QVERIFY(writeFile(shipped.filePath(QStringLiteral("good.json")), good));
    QVERIFY(writeFile(shipped.filePath(QStringLiteral("bad.json")), bad));
    // Whitespace is valid JSON: only the size refuses it.
    QVERIFY(writeFile(shipped.filePath(QStringLiteral("big.json")),
                      good + QByteArray(kTemplateMaxBytes + 1 - good.size(), ' ')));
    QVERIFY(writeFile(shipped.filePath(QStringLiteral("notes.txt")), "not a template"));
    QVERIFY(writeFile(user.filePath(QStringLiteral("a-copy.json")), good));

    const TemplateLibrary one = loadTemplates({shipped.path()});
    QCOMPARE(one.templates.size(), std::size_t(1));
    QVERIFY(one.templates.front() == templateFromJson(good, kVenere));
    QCOMPARE(one.refused,
             QStringList({QStringLiteral("Template bad.json: nutGroups[0].lengthMm: enter a length "
                                         "above 0 and at most 10000 mm."),
                          QStringLiteral("Template big.json: larger than 1 MiB.")}));

    const TemplateLibrary both =
        loadTemplates({shipped.path(), user.path(), shipped.filePath(QStringLiteral("none"))});
    QCOMPARE(both.templates.size(), std::size_t(2));
    QVERIFY(both.templates.at(0) == both.templates.at(1));
    QCOMPARE(both.refused, one.refused);
}

void TstTemplates::folders_data()
{
    QTest::addColumn<QString>("programDirectory");
    QTest::newRow("plain") << QStringLiteral("/opt/mirravo32");
    QTest::newRow("with separator") << QStringLiteral("/opt/mirravo32/");
}

void TstTemplates::folders()
{
    QFETCH(QString, programDirectory);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!user.isEmpty());
    QCOMPARE(templateFolders(programDirectory),
             QStringList({QStringLiteral("/opt/mirravo32/templates"),
                          user + QStringLiteral("/templates")}));
}

QTEST_GUILESS_MAIN(TstTemplates)
#include "tst_templates.moc"
