// String makers' catalogues: the reader and its refusals, the writer, the
// shipped examples, the import into a session and the stock check of every
// string.
#include "support/courses.h"
#include "support/near.h"
#include "support/testfiles.h"
#include "analysis/bass.h"
#include "analysis/stockcheck.h"
#include "analysis/stringcatalogue.h"
#include "analysis/study.h"
#include "physics/numtext.h"
#include "settings/settingslist.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace analysis;

namespace {

// Metal names handed to every read: a row whose material is one of them is taken as a winding wire
// only when its kind is wound, and as a refused row otherwise.
const QStringList kMetals = {QStringLiteral("copper"), QStringLiteral("silver")};

// The material list is read again from the default settings on each call; the tests rely on its
// order, with gut at index 0, nylon at 1 and the names at 3 and 4.
QStringList names()
{
    return SettingsList::defaults().materialNames();
}

// Reads the bytes as though they came from a file called maker.csv, so every whole-file refusal
// message in badInput begins with that name.
CatalogueReading read(const QByteArray &bytes)
{
    return readCatalogue(bytes, QStringLiteral("maker.csv"), names(), kMetals);
}

// A gut g' at 60 cm with 35 N typed in the list: 35.68 N physical, 0.3885 mm.
Subject gutTreble()
{
    Subject s;
    s.courses = withGutTreble(plainCourses());
    // The first course gets no octave string, so it gives the study a single row, row 0, which is
    // the string the tests snap.
    s.courses[0].octMat = -1;
    // This is the list tension; the study turns it into 35.68 N physical, which
    // plainStringAgainstTheCatalogue checks.
    s.courses[0].fundTen = Real6(35.0L);
    s.settings = SettingsList::defaults();
    s.pitchStandard = 440;
    s.stringLength = 60;
    s.diapasonLength = 100;
    return s;
}

// A session whose preferences and catalogues live in a temporary folder.
struct Session
{
    // Members are built in the order they are declared, so dir exists before make() asks it for
    // paths, and subject is in place before the study's source can return it.
    QTemporaryDir dir;
    Subject subject = gutTreble();
    std::unique_ptr<Study> study = make();

    // The source lambda returns subject each time the study calls it, so a test can edit s.subject
    // and then call instrumentChanged() to feed in new courses. Assigning s.study = s.make() opens
    // a fresh session over the same folder.
    std::unique_ptr<Study> make()
    {
        return std::make_unique<Study>([this] { return subject; },
                                       dir.filePath(QStringLiteral("analysis.ini")),
                                       dir.filePath(QStringLiteral("catalogues")));
    }
    // Writes the bytes into the temporary folder and returns the path. Import names the catalogue
    // after the file's base name, so maker.csv becomes "maker" and gut.csv becomes "gut".
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QLatin1String(name));
        writeAll(path, bytes);
        return path;
    }
    // Finds the column by its header text, then the row by its index in the study's table. A
    // missing header stops the whole run with qFatal instead of failing a single check.
    QString cell(int row, const QString &header) const
    {
        const Table &t = study->table();
        const qsizetype c = t.headers.indexOf(header);
        if (c < 0)
            qFatal("no column %s", qPrintable(header));
        return t.cells.at(static_cast<std::size_t>(row)).at(c);
    }
};

// Three plain gut gauges. The treble's 0.3885 mm lies between the last two, 0.0085 mm above G038
// and 0.0115 mm below G040.
const QByteArray kGut = "code,kind,material,diameter_mm\n"
                        "G036,plain,gut,0.36\n"
                        "G038,plain,gut,0.38\n"
                        "G040,plain,gut,0.40\n";

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // With test mode on, QStandardPaths resolves to test locations, so nothing the sessions write
    // touches the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void readsWhatTheMakerWrote();
    void badInput_data();
    void badInput();
    void writtenBackAsRead();
    void shippedExamples();
    void importReportsEveryBadRowAndKeepsTheRest();
    void importIsKeptAndChosen();
    void plainStringAgainstTheCatalogue_data();
    void plainStringAgainstTheCatalogue();
    void halfwayBetweenTwoGauges_data();
    void halfwayBetweenTwoGauges();
    void designedStringsByWeight();
    void wireSolveTakesTheCatalogueWires();
};

void TestCatalogue::readsWhatTheMakerWrote()
{
    // Columns in another order, a column the program does not know, quoted
    // cells with a comma and doubled quotes, a blank line, a code a
    // spreadsheet would have taken for a formula as the writer quotes it.
    const QByteArray bytes = "\xEF\xBB\xBF# maker: Corde \"Example\"; date: 2026-03-01\r\n"
                             "material,kind,code,colour,unit_weight_g_m,diameter_mm,"
                             "gut_equivalent_mm,reference_density,fl_low,fl_high,max_tension_n,"
                             "pack,price\r\n"
                             "NYLON,plain,N040,white,,0.40,,,,,,,\r\n"
                             "\r\n"
                             "gut,loaded,L130,red,,,1.30,1.30,20,60,,\"3 strings, 1 m\",\r\n"
                             "Nylgut,wound,W1,,3.865,1.10,,,,,90,\"the \"\"long\"\" one\",4.50\r\n"
                             "copper,wound,\"'=CU015\",,,0.15,,,,,,,\r\n";
    const CatalogueReading r = read(bytes);
    // The unknown colour column, the blank line and the empty cells raise no refusal.
    QCOMPARE(r.refusals, QStringList{});
    // The maker comes from the opening comment line, with its inner quotes kept as they were
    // written.
    QCOMPARE(r.catalogue.maker, QStringLiteral("Corde \"Example\""));
    QCOMPARE(r.catalogue.date, QStringLiteral("2026-03-01"));
    // The blank line gives no item, so four data rows give four items.
    QCOMPARE(r.catalogue.items.size(), std::size_t(4));
    const StockItem &nylon = r.catalogue.items[0];
    QCOMPARE(nylon.code, QStringLiteral("N040"));
    // Material names are matched without regard to case: NYLON resolves to index 1.
    QCOMPARE(nylon.material, 1);
    QCOMPARE(nylon.diameter, std::optional<long double>(0.40L));
    QCOMPARE(nylon.line, 3);
    const StockItem &loaded = r.catalogue.items[1];
    QCOMPARE(loaded.kind, StockKind::Loaded);
    QCOMPARE(loaded.line, 5);
    QCOMPARE(loaded.flLow, std::optional<long double>(20.0L));
    QCOMPARE(loaded.pack, QStringLiteral("3 strings, 1 m"));
    // 1.30 mm at 1.30 g/cm³: 1.7255 g/m.
    QCOMPARE(RealToDotText(*itemLinearDensity(loaded, std::nullopt) * 1000.0L, 4),
             QStringLiteral("1.7255"));
    const StockItem &wound = r.catalogue.items[2];
    // This row's material resolves to index 3 in the default list.
    QCOMPARE(wound.material, 3);
    QCOMPARE(wound.pack, QStringLiteral("the \"long\" one"));
    QCOMPARE(wound.maxTension, std::optional<long double>(90.0L));
    // The unit weight gives the mass, whatever the outside.
    QCOMPARE(*itemLinearDensity(wound, 1.3L), 3.865L / 1000.0L);
    const StockItem &wire = r.catalogue.items[3];
    // On reading, the surrounding quotes are removed along with the apostrophe that guards a
    // formula-like code.
    QCOMPARE(wire.code, QStringLiteral("=CU015"));
    // A copper row of kind wound is read as a wire, and its metal keeps the name given in kMetals.
    QVERIFY(wire.isWire());
    QCOMPARE(wire.metal, QStringLiteral("copper"));
    // A material as the list names it, whatever it is called.
    QStringList renamed = names();
    // Only the names handed to the reader change. The row's "catgut b" matches the renamed entry
    // at index 4, whatever its case.
    renamed[4] = QStringLiteral("Catgut B");
    const CatalogueReading own =
        readCatalogue("code,kind,material,diameter_mm\nB1,plain,catgut b,0.5\n",
                      QStringLiteral("own.csv"), renamed, kMetals);
    QCOMPARE(own.catalogue.items.at(0).material, 4);
}

void TestCatalogue::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refused");      // the whole file's message, empty when read
    QTest::addColumn<QStringList>("refusals"); // rows left out
    QTest::addColumn<int>("kept");
    const QByteArray head = "code,kind,material,diameter_mm,gut_equivalent_mm,reference_density,"
                            "unit_weight_g_m,fl_low,fl_high\n"
                            "G1,plain,gut,0.40\n";
    const auto row = [&](const char *name, const char *line, const char *why) {
        QTest::newRow(name) << head + QByteArray(line) + '\n'
                            << QString()
                            << QStringList{QStringLiteral("Line 3: ") + QLatin1String(why)} << 1;
    };
    // A whole-file case expects the file name, the reason and "; nothing was imported.", with no
    // row refusals and no items.
    const auto whole = [](const char *name, const QByteArray &bytes, const char *why) {
        QTest::newRow(name) << bytes
                            << QStringLiteral("maker.csv ") + QLatin1String(why) +
                                   QStringLiteral("; nothing was imported.")
                            << QStringList{} << 0;
    };
    // The length is given explicitly because these bytes contain NUL characters, and a QByteArray
    // built from a plain C string would stop at the first of them.
    whole("not CSV", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
          "is not a CSV text file (UTF-8)");
    whole("not UTF-8", "code,kind,material\nG\xe9,plain,gut\n", "is not a CSV text file (UTF-8)");
    whole("empty", "", "is empty");
    // Lines holding only whitespace and line ends count as an empty file.
    whole("blank lines", "\r\n  \r\n", "is empty");
    // A comment line with nothing after it leaves the file without a header row.
    whole("first line only", "# maker: nobody\n", "has no header row (code, kind, material, ...)");
    whole("no material column", "code,kind,diameter_mm\nG1,plain,0.40\n",
          "is not a string catalogue: its header row must name the columns code, kind and "
          "material");
    // The spaces alone reach kMaxCatalogueBytes, so head pushes the file past the size limit.
    whole("10 MB", head + QByteArray(kMaxCatalogueBytes, ' '), "is larger than 10 MB");
    // Each "x\n" row is 2 bytes, so the file is about 2 MB and stays under the size limit but goes
    // over the row limit.
    whole("a million rows", head + QByteArray("x\n").repeated(1000000),
          "has more than 200 000 rows");
    // Diameters must be above 0 and at most 10 mm, as these four rows check from both ends.
    row("negative diameter", "G2,plain,gut,-0.40", "diameter_mm -0.40 is not above 0");
    row("zero diameter", "G2,plain,gut,0", "diameter_mm 0 is not above 0");
    row("diameter in words", "G2,plain,gut,thin", "diameter_mm \"thin\" is no number");
    row("a diameter of no string", "G2,plain,gut,25", "diameter_mm 25 is above 10");
    row("kind braided", "G2,braided,gut,0.40", "unknown kind \"braided\": plain, wound or loaded");
    // A loaded row cannot take its mass from a diameter: according to the message, a diameter
    // gives mass only for a plain row.
    row("no mass", "G2,loaded,gut,0.40",
        "no mass given: diameter_mm (plain), unit_weight_g_m, "
        "or gut_equivalent_mm with its reference_density");
    row("gut-equivalent alone", "G2,loaded,gut,,1.30",
        "gut_equivalent_mm without a reference_density");
    row("reference density 0", "G2,loaded,gut,,1.30,0", "reference_density 0 is not above 0");
    row("decimal comma quoted", "G2,plain,gut,\"0,40\"",
        "diameter_mm \"0,40\" has a decimal comma: write it with a point (0.40)");
    // An unquoted decimal comma splits 0,40 into two cells. Together with the trailing commas this
    // gives 11 cells against a 9-column header, so the row is refused.
    row("decimal comma splitting the row", "G2,plain,gut,0,40,,,,,,",
        "more cells than the header names (a decimal comma such as 0,40 splits a number: write "
        "0.40)");
    row("duplicate code", "G1,plain,gut,0.42", "code G1 is already on line 2");
    // The empty cells place 250 and 200 in the fl_low and fl_high columns.
    row("fl_low above fl_high", "G2,plain,gut,0.40,,,,250,200", "fl_low 250 is above fl_high 200");
    row("unknown material", "G2,plain,silk,0.40", "unknown material \"silk\"");
    row("a metal that is not wound", "G2,plain,copper,0.40",
        "copper is a metal: a wire for winding is of kind wound");
    row("no code", ",plain,gut,0.40", "no code");
}

void TestCatalogue::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refused);
    QFETCH(QStringList, refusals);
    QFETCH(int, kept);
    // A whole-file refusal arrives as a thrown FileError, and a row refusal comes back in the
    // reading. If the read returns when refused is not empty, the QVERIFY2 fails the case.
    try {
        const CatalogueReading r = read(bytes);
        QVERIFY2(refused.isEmpty(), "read a file that is to be refused whole");
        QCOMPARE(r.refusals, refusals);
        QCOMPARE(static_cast<int>(r.catalogue.items.size()), kept);
    } catch (const FileError &e) {
        QCOMPARE(QString::fromStdString(e.what()), refused);
    }
}

void TestCatalogue::writtenBackAsRead()
{
    StringCatalogue c;
    c.name = QStringLiteral("mine");
    c.maker = QStringLiteral("A maker");
    c.date = QStringLiteral("2026-12-01");
    // A code beginning with "=" would run as a formula in a spreadsheet. The next two items cover
    // codes beginning with "+" and "@".
    StockItem formula;
    formula.code = QStringLiteral("=SUM(A1)");
    formula.materialText = QStringLiteral("gut");
    formula.material = 0;
    formula.diameter = 0.385L;
    formula.pack = QStringLiteral("1 m, \"long\"");
    StockItem plus = formula;
    plus.code = QStringLiteral("+G036");
    plus.diameter = 0.36L;
    plus.price = QStringLiteral("-3");
    StockItem loaded;
    loaded.code = QStringLiteral("@L1");
    loaded.kind = StockKind::Loaded;
    loaded.materialText = QStringLiteral("Gut / gut equiv");
    loaded.material = 0;
    loaded.gutEquivalent = 1.3L;
    loaded.referenceDensity = 1.3L;
    loaded.flLow = 30.5L;
    loaded.flHigh = 60.0L;
    loaded.maxTension = 75.0L;
    c.items = {formula, plus, loaded};
    // Writing the catalogue back to CSV is the step under test; the checks below look at the text,
    // then read it again.
    const QByteArray csv = catalogueCsv(c);
    // No cell a spreadsheet would run.
    QVERIFY(csv.contains("\"'=SUM(A1)\""));
    QVERIFY(csv.contains("\"'+G036\""));
    QVERIFY(csv.contains("\"'@L1\""));
    // A cell that reads as a number is left alone, so the writer guards only text that a
    // spreadsheet would evaluate.
    QVERIFY(csv.contains(",-3\r\n")); // a plain number stays a number
    CatalogueReading back = read(csv);
    QCOMPARE(back.refusals, QStringList{});
    // The reader takes the name from the file name it is given, so the name is copied across and
    // the comparison ignores it.
    back.catalogue.name = c.name;
    for (std::size_t i = 0; i < c.items.size(); ++i)
        c.items[i].line = static_cast<int>(i) + 3;
    QCOMPARE(back.catalogue, c);
}

void TestCatalogue::shippedExamples()
{
    // The folder of shipped examples is fixed when the tests are built, through
    // MIRRAVO_CATALOGUE_DIR.
    const QDir dir(QStringLiteral(MIRRAVO_CATALOGUE_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 3);
    for (const QString &name : files) {
        const CatalogueReading r = readCatalogueFile(dir.filePath(name), names(), kMetals);
        // On failure, the message names the file and lists its refused rows.
        QVERIFY2(r.refusals.isEmpty(), qPrintable(name + r.refusals.join(QLatin1Char(' '))));
        QVERIFY2(r.catalogue.note.contains(QStringLiteral("built from published steps")),
                 qPrintable(name));
        // No shipped example carries a price.
        for (const StockItem &item : r.catalogue.items)
            QVERIFY2(item.price.isEmpty(), qPrintable(item.code));
        CatalogueReading back = read(catalogueCsv(r.catalogue));
        back.catalogue.name = r.catalogue.name;
        // The line numbers are copied from the first reading, since the written file need not lay
        // its rows out the same way.
        for (std::size_t i = 0; i < back.catalogue.items.size(); ++i)
            back.catalogue.items[i].line = r.catalogue.items[i].line;
        QCOMPARE(back.catalogue, r.catalogue);
    }
    // The synthetic-gut range: 0.36 to 0.70 by 0.02, to 1.00 by 0.03, to 1.12 by 0.04.
    const CatalogueReading range = readCatalogueFile(
        dir.filePath(QStringLiteral("synthetic-gut-range.csv")), names(), kMetals);
    QStringList gauges;
    // plainGauges(…, 3) gathers the plain gauges for material 3 and sorts them, and the test
    // prints each one to two decimals.
    for (long double d : plainGauges(range.catalogue, 3).gauges())
        gauges << RealToDotText(d, 2);
    QCOMPARE(gauges.join(QLatin1Char(' ')),
             QStringLiteral("0.36 0.38 0.40 0.42 0.44 0.46 0.48 0.50 0.52 0.54 0.56 0.58 0.60 "
                            "0.62 0.64 0.66 0.68 0.70 0.73 0.76 0.79 0.82 0.85 0.88 0.91 0.94 "
                            "0.97 1.00 1.04 1.08 1.12"));
}

void TestCatalogue::importReportsEveryBadRowAndKeepsTheRest()
{
    Session s;
    const QString path = s.file("maker.csv", "code,kind,material,diameter_mm,unit_weight_g_m\n"
                                             "G036,plain,gut,0.36\n"
                                             "G038,plain,gut,-0.38\n"
                                             "G040,plain,gut,0.40\n"
                                             "B1,braided,gut,0.50\n"
                                             "L1,loaded,gut\n"
                                             "W1,wound,nylon,1.1,3.865\n");
    // As long as at least one row reads, the import returns the refusals instead of throwing.
    const QStringList refusals = s.study->importCatalogue(path);
    QCOMPARE(refusals, (QStringList{QStringLiteral("Line 3: diameter_mm -0.38 is not above 0"),
                                    QStringLiteral("Line 5: unknown kind \"braided\": plain, "
                                                   "wound or loaded"),
                                    QStringLiteral("Line 6: no mass given: diameter_mm (plain), "
                                                   "unit_weight_g_m, or gut_equivalent_mm with "
                                                   "its reference_density")}));
    const SharedCatalogue kept = importedCatalogue(s.study->preferences(), QStringLiteral("maker"));
    QVERIFY(kept);
    QCOMPARE(kept->items.size(), std::size_t(3));
    // Chosen at once for gut and nylon, the materials its rows name.
    QCOMPARE(s.study->preferences().stockNames[0], QStringLiteral("maker"));
    QCOMPARE(s.study->preferences().stockNames[1], QStringLiteral("maker"));
    QCOMPARE(s.study->preferences().stockNames[2], QString());
    // A file with no good row is refused whole and changes nothing.
    const QString bad = s.file("bad.csv", "code,kind,material\nB1,braided,gut\n");
    // When no row reads, importCatalogue throws a Refusal whose message puts the whole-file
    // sentence first and each row refusal on its own line after it.
    try {
        s.study->importCatalogue(bad);
        QFAIL("imported a file without a good row");
    } catch (const Refusal &r) {
        QCOMPARE(r.message(), QStringLiteral("bad.csv has no row that could be read; nothing was "
                                             "imported.\nLine 2: unknown kind \"braided\": "
                                             "plain, wound or loaded"));
    }
    // The refused file leaves the catalogue list unchanged.
    QCOMPARE(s.study->catalogueNames(), QStringList{QStringLiteral("maker")});
}

void TestCatalogue::importIsKeptAndChosen()
{
    Session s;
    // The import also chooses gut for material 0, so row 0 at once shows G038, the gauge nearest
    // its 0.3885 mm.
    s.study->importCatalogue(s.file("gut.csv", kGut));
    QCOMPARE(s.cell(0, QStringLiteral("Code")), QStringLiteral("G038"));
    // Kept in the user's folder and chosen in the preferences file: a new
    // session finds both.
    QVERIFY(QFileInfo::exists(s.dir.filePath(QStringLiteral("catalogues/gut.csv"))));
    // The new study reads the same preferences file and catalogues folder.
    s.study = s.make();
    QCOMPARE(s.study->catalogueNames(), QStringList{QStringLiteral("gut")});
    QCOMPARE(s.study->preferences().stockNames[0], QStringLiteral("gut"));
    QCOMPARE(s.cell(0, QStringLiteral("Code")), QStringLiteral("G038"));
    // catalogueFile returns the kept file's bytes, and these read back to all three items.
    QCOMPARE(read(s.study->catalogueFile(QStringLiteral("gut"))).catalogue.items.size(),
             std::size_t(3));
    // The exports say where the gauges come from.
    const auto header = s.study->exportHeader();
    const auto said = std::find_if(header.begin(), header.end(), [](const auto &line) {
        return line.first == QStringLiteral("String catalogues");
    });
    QVERIFY(said != header.end());
    // The value gives the material's name from the list, then the catalogue chosen for it.
    QCOMPARE(said->second, QStringLiteral("Gut / gut equiv: gut"));
    // Back to the rule: no code column.
    s.study->setStock({}, QString());
    QVERIFY(!s.study->table().headers.contains(QStringLiteral("Code")));
    QCOMPARE(s.cell(0, QStringLiteral("Gauge (mm)")), QStringLiteral("0.38"));
    // Choosing a catalogue that does not exist is refused.
    QVERIFY_THROWS_EXCEPTION(Refusal, s.study->setStock({QStringLiteral("none such")}, QString()));
}

void TestCatalogue::plainStringAgainstTheCatalogue_data()
{
    QTest::addColumn<Snap>("snap");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("tension"); // N, physical
    QTest::addColumn<QString>("change");  // %
    QTest::addColumn<QString>("tensionCell");
    QTest::addColumn<QString>("changeCell");
    // 0.3885 mm: 0.0085 above G038, 0.0115 below G040.
    QTest::newRow("nearest") << Snap::Nearest << "G038"
                             << "34.13"
                             << "-4.34"
                             << "34.1"
                             << "-4.3";
    // (0.40 / 0.3885)² is about 1.060, which gives about 37.8 N, roughly 6 % more.
    QTest::newRow("next thicker") << Snap::NextThicker << "G040"
                                  << "37.82"
                                  << "5.99"
                                  << "37.8"
                                  << "6.0";
    QTest::newRow("next thinner") << Snap::NextThinner << "G038"
                                  << "34.13"
                                  << "-4.34"
                                  << "34.1"
                                  << "-4.3";
}

void TestCatalogue::plainStringAgainstTheCatalogue()
{
    QFETCH(Snap, snap);
    QFETCH(QString, code);
    QFETCH(QString, tension);
    QFETCH(QString, change);
    QFETCH(QString, tensionCell);
    QFETCH(QString, changeCell);
    Session s;
    s.study->importCatalogue(s.file("gut.csv", kGut));
    // Changing the snap makes the rows, the stock matches, the table and the order read below
    // follow it.
    s.study->setSnap(snap);
    const StringFigures &row = s.study->rows().at(0);
    QCOMPARE(RealToDotText(row.diameter, 4), QStringLiteral("0.3885"));
    QCOMPARE(RealToDotText(row.tension, 2), QStringLiteral("35.68"));
    const StockMatch &m = s.study->figures().stock.at(0);
    QCOMPARE(m.stockItem()->code, code);
    QCOMPARE(RealToDotText(m.tension, 2), tension);
    QCOMPARE(RealToDotText(m.difference, 2), change);
    if (snap != Snap::NextThicker) // the list's convention: 34.13 x 0.981
        QCOMPARE(RealToDotText(m.tension * kListPerPhysicalTension, 2), QStringLiteral("33.48"));
    // The table: the item's code beside its tension and change.
    QCOMPARE(s.cell(0, QStringLiteral("Code")), code);
    QCOMPARE(s.cell(0, QStringLiteral("At gauge (N)")), tensionCell);
    QCOMPARE(s.cell(0, QStringLiteral("Gauge change (%)")), changeCell);
    const qsizetype codeAt = s.study->table().headers.indexOf(QStringLiteral("Code"));
    // The Code column sits directly after the Gauge change (%) column.
    QCOMPARE(s.study->table().headers.at(codeAt - 1), QStringLiteral("Gauge change (%)"));
    QVERIFY(!s.study->table().warned.at(0));
    // The order buys it by the code, at the item's size and tension, from
    // the catalogue, which its totals count apart.
    const OrderLine &line = s.study->order().at(0);
    QCOMPARE(line.catalogueCode, code);
    QCOMPARE(line.supply, QStringLiteral("gut"));
    // The code's characters after its first two are the gauge's hundredths: "G038".mid(2) is "38",
    // which gives "0.38".
    QCOMPARE(RealToDotText(*line.gauge, 2), QStringLiteral("0.") + code.mid(2));
    QCOMPARE(RealToDotText(*line.tension, 2), tension);
    const std::vector<QStringList> texts = s.study->orderTexts(true);
    QCOMPARE(texts.front().last(), code);
    QCOMPARE(texts.size(), std::size_t(2)); // one source: its count is the total
}

void TestCatalogue::halfwayBetweenTwoGauges_data()
{
    QTest::addColumn<Snap>("snap");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("change");
    // 0.41 mm between 0.40 and 0.42: (0.42 / 0.41)² and (0.40 / 0.41)².
    QTest::newRow("nearest, halfway to the thicker") << Snap::Nearest << "NG042"
                                                     << "4.9";
    // (0.40 / 0.41)² is about 0.952, a change of -4.8 %.
    QTest::newRow("next thinner") << Snap::NextThinner << "NG040"
                                  << "-4.8";
}

void TestCatalogue::halfwayBetweenTwoGauges()
{
    QFETCH(Snap, snap);
    QFETCH(QString, code);
    QFETCH(QString, change);
    // The preferences are built by hand with no Study. stockNames is indexed by material, so entry
    // 3 chooses the range for the row's material 3.
    Preferences p;
    const QString path = QDir(QStringLiteral(MIRRAVO_CATALOGUE_DIR))
                             .filePath(QStringLiteral("synthetic-gut-range.csv"));
    p.imported = {std::make_shared<const StringCatalogue>(
        readCatalogueFile(path, names(), kMetals).catalogue)};
    p.stockNames[3] = QStringLiteral("synthetic-gut-range");
    StringFigures row;
    row.computed = true;
    row.material = 3;
    row.diameter = 0.41L;
    row.tension = 40.0L;
    row.workingIndex = 200.0L;
    const std::vector<StringFigures> rows{row};
    // The order matters: the rows are snapped to the chosen catalogues first, and checkStock then
    // matches each row against those snapped gauges.
    const std::vector<SnappedGauge> gauges = snapRows(rows, gaugeCataloguesOf(p), snap);
    const std::vector<StockMatch> m = checkStock(rows, gauges, p, snap);
    QCOMPARE(m.at(0).stockItem()->code, code);
    QCOMPARE(RealToDotText(m.at(0).difference, 1), change);
}

void TestCatalogue::designedStringsByWeight()
{
    // Course 7 G at 60 cm (58.8 Hz·m), a published string of 3.865 g/m.
    Session s;
    // The subject is edited, then instrumentChanged() makes the study read it again through the
    // session's source.
    s.subject.courses[6].pitchIdx = note("G");
    s.subject.courses[6].fundMat = 1;
    s.subject.courses[6].fundTen = Real6(28.0L);
    s.study->instrumentChanged();
    StringDesign published;
    published.kind = StringKind::Published;
    published.unitWeight = 3.865L;
    s.study->setDesign(7, false, published);
    // W2 is nearest by weight (√4 against √3 and the loaded string's √1.73);
    // L1, a loaded gut-equivalent of 1.30 mm at 1.30 g/cm³, is made for f·L
    // 60 to 90 only.
    s.study->importCatalogue(s.file("bass.csv",
                                    "code,kind,material,unit_weight_g_m,gut_equivalent_mm,"
                                    "reference_density,diameter_mm,fl_low,fl_high,max_tension_n\n"
                                    "W1,wound,nylon,3.0,,,1.02,,,\n"
                                    "W2,wound,nylon,4.0,,,1.10,,,55\n"
                                    "L1,loaded,nylon,,1.30,1.30,,60,90,\n"));
    const int r = 1; // the G after course 1
    const StringFigures &row = s.study->rows().at(r);
    QCOMPARE(row.course, 7);
    // 53.45 N is the physical tension the published 3.865 g/m string needs at this pitch and
    // length.
    QCOMPARE(RealToDotText(row.tension, 2), QStringLiteral("53.45"));
    StockMatch m = s.study->figures().stock.at(r);
    QCOMPARE(m.stockItem()->code, QStringLiteral("W2"));
    // 53.45 x 4 / 3.865 = 55.32 N: over W2's 55 N.
    QCOMPARE(RealToDotText(m.tension, 2), QStringLiteral("55.32"));
    QVERIFY(m.overCap);
    QVERIFY(!m.outsideWindow);
    QCOMPARE(s.cell(r, QStringLiteral("Code")), QStringLiteral("W2 (over its tension cap)"));
    QCOMPARE(s.cell(r, QStringLiteral("Gauge (mm)")), QStringLiteral("1.10"));
    QCOMPARE(s.cell(r, QStringLiteral("At gauge (N)")), QStringLiteral("55.3"));
    // The change is 55.32 / 53.45, about 1.035, which is shown as 3.5 %.
    QCOMPARE(s.cell(r, QStringLiteral("Gauge change (%)")), QStringLiteral("3.5"));
    // Ordered as the maker sells it: W2, 1.10 mm, 4 g/m, at its tension.
    const OrderLine &line = s.study->order().at(r);
    QCOMPARE(line.course, 7);
    QCOMPARE(line.catalogueCode, QStringLiteral("W2"));
    QCOMPARE(line.supply, QStringLiteral("bass"));
    // The construction gives the kind, the material and the unit weight to three decimals.
    QCOMPARE(line.construction, QStringLiteral("wound nylon, 4.000 g/m"));
    QCOMPARE(RealToDotText(*line.gauge, 2), QStringLiteral("1.10"));
    QCOMPARE(RealToDotText(*line.tension, 2), QStringLiteral("55.32"));
    // Counted apart from the plain gut: per catalogue, then in all.
    const std::vector<QStringList> texts = s.study->orderTexts(true);
    // A per-source subtotal line is recognised by its empty first cell and by the source's name in
    // column 4.
    const auto sourceLine = [&texts](const QString &source) {
        return std::find_if(texts.begin(), texts.end(), [&source](const QStringList &l) {
            return l.at(0).isEmpty() && l.at(4) == source;
        });
    };
    QVERIFY(sourceLine(QStringLiteral("bass")) != texts.end());
    QCOMPARE(sourceLine(QStringLiteral("bass"))->at(7), QStringLiteral("2"));
    QCOMPARE(texts.back().at(0), QStringLiteral("Total"));
    // Going over the cap marks the row as warned, puts the cap in the status column and explains
    // it in the tooltip.
    QVERIFY(s.study->table().warned.at(r));
    QVERIFY(s.study->table()
                .cells.at(r)
                .at(s.study->table().statusColumn)
                .contains(QStringLiteral("over W2's cap")));
    QVERIFY(s.study->table().tooltips.at(r).contains(
        QStringLiteral("above the 55.0 N its maker allows")));
    // The next thinner by weight is W1; the loaded string L1 is lighter still.
    s.study->setSnap(Snap::NextThinner);
    m = s.study->figures().stock.at(r);
    QCOMPARE(m.stockItem()->code, QStringLiteral("W1"));
    // Tension scales with unit weight, and 3.0 / 3.865 is about 0.776, a change of -22.4 %. W1 has
    // no cap, so the row carries no warning.
    QCOMPARE(RealToDotText(m.difference, 1), QStringLiteral("-22.4"));
    QVERIFY(!s.study->table().warned.at(r));
    // A lighter string takes L1 and works below its window.
    published.unitWeight = 1.8L;
    s.study->setDesign(7, false, published);
    m = s.study->figures().stock.at(r);
    // At 1.8 g/m the loaded L1, about 1.73 g/m, is nearer than W1's 3.0 g/m, but this string's f·L
    // of 58.8 is below L1's window of 60 to 90.
    QCOMPARE(m.stockItem()->code, QStringLiteral("L1"));
    QVERIFY(m.outsideWindow);
    QCOMPARE(s.cell(r, QStringLiteral("Code")), QStringLiteral("L1 (f·L outside its window)"));
    QCOMPARE(s.cell(r, QStringLiteral("Gauge (mm)")), QString()); // no outside given
    QVERIFY(s.study->table().tooltips.at(r).contains(
        QStringLiteral("L1 is made for an f·L from 60 to 90 Hz·m; this string works at 58.8 "
                       "Hz·m.")));
}

void TestCatalogue::wireSolveTakesTheCatalogueWires()
{
    Session s;
    // Before any import, the wire gauges are the default wire catalogue.
    QCOMPARE(s.study->wireGauges(), defaultWireCatalogue());
    s.study->importCatalogue(s.file("wire.csv", "code,kind,material,diameter_mm\n"
                                                "CU015,wound,copper,0.15\n"
                                                "CU018,wound,Copper,0.18\n"
                                                "AG016,wound,silver,0.16\n"));
    // The file's wound metal rows make it the wire stock, named after the file; "Copper" is
    // accepted in any case.
    QCOMPARE(s.study->preferences().wireStockName, QStringLiteral("wire"));
    // No string material named: the gauges stay the rule's.
    QCOMPARE(s.study->preferences().stockNames[0], QString());
    const std::vector<long double> wires = s.study->wireGauges().gauges();
    // The copper and silver wires are merged and sorted by diameter.
    QCOMPARE(wires, (std::vector<long double>{0.15L, 0.16L, 0.18L}));
    // The solve snaps to them: a wire of 0.1755 mm exactly would be 0.18,
    // where the default list has 0.17 and 0.18 to choose from.
    const long double core = solidLinearDensity(0.60L, 1140.0L);
    // The tension is built from a winding of exactly 0.1755 mm, so designWire's exact answer must
    // come back as 0.1755.
    const long double mu = core + roundWireLinearDensity(0.1755L, 8960.0L, 0.60L);
    const long double tension = siTension(mu, 60, 98.0L);
    const WireDesign w = designWire(core, 0.60L, 8960.0L, tension, 60, 98.0L, s.study->wireGauges(),
                                    Snap::NextThinner);
    QCOMPARE(RealToDotText(w.exactMm, 4), QStringLiteral("0.1755"));
    // Snapping next thinner from 0.1755 mm among 0.15, 0.16 and 0.18 gives 0.16.
    QCOMPARE(w.wireMm, std::optional<long double>(0.16L));
}

// The test's main runs without a GUI application.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
