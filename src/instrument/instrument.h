#pragma once

#include "instrument/notifier.h"
#include "physics/courses.h"
#include "physics/stringob.h"
#include "report/reportinput.h"
#include "setfile/setcodec.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class SettingsList;
struct InstrumentTemplate;

/// A whole instrument as the list window computes it: up to fourteen courses,
/// each with a note, the material of its fundamental string, an optional
/// octave string and, on courses 7 to 14, a diapason flag; the instrument
/// variables (description, pitch standard, string and diapason lengths); and
/// the tension group (Suggest or Override mode, six tension texts, the adjust
/// percentage).
///
/// It holds two things side by side, as the window shows them: the inputs as
/// the user set them (selections, boxes, lengths, the texts of the tension
/// fields) and the course records that the last recalculation copied from
/// them. Reports, saving and activation read the records; every change of an
/// input copies the inputs into the records (RecalcCourses) and computes the
/// diameter texts again (ShowDiameters). Densities and material names are
/// read from the settings list at the moment of use.
///
/// Operations raise the program's errors where they happen; what an
/// operation had changed before an error stays changed, except opening a set,
/// which is all or nothing.
///
/// Every view listens to the instrument (listen()): after each operation
/// that changed anything (the inputs, the records, the tension texts, or the
/// settings lines an opened set replaces), once the instrument is consistent
/// again, each listener is called once, also when the operation ended in an
/// error. The whole state can be taken as a value (snapshot()) and put back
/// (restore()).
class Instrument : public ReportSource
{
public:
    /// The spin edits' ranges: string length and diapason length in whole
    /// centimetres, the adjust in whole percent.
    struct Range
    {
        int minimum;
        int maximum;
        int step;
        int start;
    };
    static constexpr Range kStringLengthRange{30, 100, 1, 60};
    static constexpr Range kDiapasonLengthRange{65, 200, 1, 100};
    static constexpr Range kAdjustRange{-15, 15, 3, 0};
    /// The six tension fields, in list order (tensionList items 1 to 6).
    enum TensionField
    {
        FirstCourse,
        SecondCourse,
        ThirdCourse,
        Octaves,
        Diapasons,
        DiapasonOctaves,
        kTensionFieldCount
    };
    /// The fields of the stopped courses and octave strings (typed into in
    /// Override mode only) come before the two diapason fields.
    static constexpr int kStoppedTensionFields = 4;
    /// The three drop-down lists of a course.
    enum class List
    {
        Note,
        Material,
        OctaveMaterial
    };
    /// The fill-down tunings.
    enum class Tuning
    {
        Renaissance,
        Baroque,
        FourCourseGuitar,
        FiveCourseGuitar,
        Theorbo,        ///< a e b g d A G F E D C B' A' G' from a, re-entrant
        ThirteenCourse, ///< the Baroque tuning, then G F E D C B' A' below its A
        TenCourse,      ///< the Renaissance tuning, then F E- D C below its G
    };

    /// What the controls of one course row hold.
    struct Row
    {
        int note = -1;           ///< selection of the note list, -1 none
        int material = -1;       ///< selection of the fundamental material list
        int octaveMaterial = -1; ///< selection of the octave material list
        bool diapason = false;   ///< the diapason box (courses 7 to 14 only)
        QString diameter;        ///< the fundamental diameter text
        QString octaveDiameter;  ///< the octave diameter text

        friend bool operator==(const Row &, const Row &) = default;
    };
    /// A tension field: its text and whether the user has typed into it since
    /// the program last wrote it.
    struct Field
    {
        QString text;
        bool typed = false;

        friend bool operator==(const Field &, const Field &) = default;
    };

    /// The template the instrument was started from: its name and the source
    /// of its lengths ("title, address"); both empty when it was not.
    struct Origin
    {
        QString name;
        QString source;

        friend bool operator==(const Origin &, const Origin &) = default;
    };

    /// Everything the instrument holds.
    struct State
    {
        std::array<stringOb, kCourseCount> courses{};
        QStringList matNames;
        QStringList tensionList;
        bool overrideMode = false;
        int tenDecimals = 0;
        bool loadingSet = false;

        std::array<Row, kCourseCount> rows{};
        QStringList listItems;
        int pitchStandard = -1;
        int stringLength = kStringLengthRange.start;
        int diapasonLength = kDiapasonLengthRange.start;
        int adjust = kAdjustRange.start;
        QString description;
        std::array<Field, kTensionFieldCount> fields{};
        Origin origin;

        friend bool operator==(const State &, const State &) = default;
    };
    /// The instrument's whole state as a value, with the settings lines that
    /// opening a set replaces (densities and names of the materials).
    struct Snapshot
    {
        State state;
        /// Lines 0 to 11 of the settings list, as many as it has.
        QStringList settingsLines;

        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };

    /// The instrument reads densities and material names from \a settings,
    /// and an opened set replaces lines 0 to 11 of it.
    explicit Instrument(SettingsList &settings);

    /// The creation steps: Suggest mode, the material names from the
    /// settings, the default tensions, the pitch standard "440", every course
    /// empty, then one recalculation (no diameters yet).
    void create();
    /// Activation: the material names afresh, the material selections from
    /// the records, every diameter computed again.
    void activate();

    // The course records and the window's state.
    const std::array<stringOb, kCourseCount> &courses() const { return m_s.courses; }
    const QStringList &tensions() const { return m_s.tensionList; }
    const QStringList &materialNames() const { return m_s.matNames; }
    bool isOverrideMode() const { return m_s.overrideMode; }
    int tensionDecimals() const { return m_s.tenDecimals; }
    bool isLoadingSet() const { return m_s.loadingSet; }

    // The inputs, as the controls show them.
    const Row &row(int course) const { return m_s.rows.at(static_cast<std::size_t>(course - 1)); }
    /// The items of all 28 material lists.
    const QStringList &materialItems() const { return m_s.listItems; }
    int pitchStandardIndex() const { return m_s.pitchStandard; }
    /// The text of the pitch-standard list: the selected standard, or empty.
    QString pitchStandardText() const;
    int stringLength() const { return m_s.stringLength; }
    int diapasonLength() const { return m_s.diapasonLength; }
    int adjust() const { return m_s.adjust; }
    const QString &description() const { return m_s.description; }
    const Field &tensionField(int field) const;
    const Origin &origin() const { return m_s.origin; }

    /// \a listener is called after every operation that changed the
    /// instrument, until the subscription goes.
    [[nodiscard]] Subscription listen(std::function<void()> listener)
    {
        return m_changed.listen(std::move(listener));
    }
    /// \a listener is called after a set was saved (true) or opened (false)
    /// at a path, once the instrument holds it and its change was heard.
    [[nodiscard]] Subscription
    listenToSetFiles(std::function<void(const QString &path, bool saved)> listener)
    {
        return m_setFiles.listen(std::move(listener));
    }
    /// The set file last opened or saved, empty before any.
    const QString &setPath() const { return m_setPath; }
    Snapshot snapshot() const;
    /// Puts back a state taken with snapshot(), settings lines included: one
    /// operation, heard once.
    void restore(const Snapshot &snapshot);

    // The list window's operations.
    bool AnyDiapason() const;
    void FillMaterialLists();
    void SetDefaultTensions();
    void ReadTensionFields();
    void RecalcCourses();
    void ShowDiameters();

    // Changes of the inputs, each as the user makes it: the new value, then
    // a recalculation and the diameters shown again.
    void choosePitchStandard(int index);
    void changeStringLength(int value);
    void changeDiapasonLength(int value);
    void changeAdjust(int value);
    /// A choice in one of the course's lists (\a index -1 or beyond the
    /// items: none). A material whose name is empty counts as none.
    void choose(List list, int course, int index);
    /// A key pressed in one of the course's lists, which shows \a shown
    /// (the list's selection is taken first, as the key's recalculation
    /// reads it): Delete clears the selection; every key recalculates,
    /// before its own effect on the list.
    void keyInList(List list, int course, int shown, bool deleteKey);
    /// A click on the diapason box of \a course (7 to 14) that left it \a checked.
    void clickDiapason(int course, bool checked);
    /// The description, as typed or chosen; changes nothing else.
    void setDescription(const QString &text);

    // The tension group.
    /// The mode switch (the button "Overide" / "Suggest").
    void switchTensionMode();
    /// The user's text in a tension field, not yet taken; \a typed false for
    /// a text set from code.
    void typeTension(int field, const QString &text, bool typed = true);
    /// Enter in a tension field: the four stopped fields act in Override mode
    /// only, the diapason fields always. A text that is no number raises
    /// ConversionError and changes nothing; a value of 0 or less becomes "1"
    /// and \a invalidEntry is called before the tension is taken. The adjust
    /// goes back to 0 (the typed text survives it), then the six fields are
    /// read and the table recalculated. Returns false when the key was not
    /// for this field in this mode.
    bool enterTension(int field, const std::function<void()> &invalidEntry = {});
    /// Leaving a tension field: as Enter, without the check of the text.
    bool leaveTensionField(int field);

    /// Fills the notes of courses 2 and below by the steps of \a tuning from
    /// the note of course 1, then recalculates. False, with nothing changed,
    /// when course 1 has no note.
    bool fillDown(Tuning tuning);
    /// Course 1's fundamental material to every course that has a note; the
    /// octave material of the highest course that has one to every course
    /// below it that has a note (octave strings start part way down a lute);
    /// then recalculates. False, with nothing changed, when course 1 has no
    /// note or no material.
    bool giveMaterialToAll();
    /// Clear All, once the user has confirmed it: every row empty, the
    /// description and the origin empty, Suggest mode, then a recalculation. Lengths, the
    /// pitch standard, the adjust and the tension texts stay.
    void clearAll();
    /// New from Template, once the user chose \a t: what Clear All empties,
    /// then the template's courses (course 15 and beyond left out): notes,
    /// materials by name (listMaterialFor()), an octave string of the
    /// course's material, the diapason box on each course of a nut group
    /// after the first; the string length from group 0 and the diapason
    /// length from the last group in whole centimetres within the spin
    /// edits' ranges; the template's a' when the pitch-standard list has it;
    /// the template's name as the description and as the origin. The set
    /// has no file any more (setPath() empty). Never throws for a template
    /// templateFromJson() accepts.
    void startFromTemplate(const InstrumentTemplate &t);

    // String sets.
    /// Saves the current layout to \a path: the tension fields are read
    /// first; the file is replaced as a whole (a failure leaves it as it was).
    /// The set-file listeners hear of it when it was saved.
    void saveSet(const QString &path);
    /// What opening a set found.
    struct OpenResult
    {
        setfile::Layout layout = setfile::Layout::Incompatible;
        /// Some course named a note or material the lists do not have; it is
        /// shown without it.
        bool unknownEntries = false;
    };
    /// Opens the set at \a path: Suggest mode, the layout by the file's size,
    /// the file read into the records, then put into the inputs and the
    /// diameters shown. An incompatible file is not read: \a incompatible is
    /// called and the set already there is shown again; any other is heard
    /// by the set-file listeners. Any error leaves the
    /// instrument and the settings exactly as they were before the call, and
    /// is raised.
    OpenResult openSet(const QString &path, const std::function<void()> &incompatible = {});
    /// As openSet(), for a file whose whole content is \a bytes.
    OpenResult openSetBytes(const QByteArray &bytes,
                            const std::function<void()> &incompatible = {});

    /// What the reports read: the texts the controls show and the records.
    ReportInput reportInput() const override;

private:
    const QString &tensionText(int k) const;
    void setTensionText(int k, const QString &text);
    long double adjustedTension(int k) const;
    Row &rowAt(int index) { return m_s.rows[static_cast<std::size_t>(index)]; }
    void setField(int field, const QString &text);
    void takeMaterialNames();
    void recalculateAndShow();
    int &selection(List list, int index);
    /// Checks or unchecks a box from code: a changed box runs its click handling.
    void changeDiapasonBox(int course, bool checked);
    void diapasonClicked();
    void confirmTension(int field, bool typed);
    /// Sets a spin edit's value from code; true when it changed.
    static bool setSpinValue(int &value, int newValue);

    /// Opening a set: \a read gives the layout and the bytes.
    OpenResult openWith(const std::function<setfile::Layout(QByteArray &)> &read,
                        const std::function<void()> &incompatible);
    OpenResult putSet(setfile::Layout layout, const QByteArray &bytes,
                      const std::function<void()> &incompatible);
    void ReadCurrentSet(const QByteArray &bytes);
    void ReadLegacySet(const QByteArray &bytes);
    void ApplyLoadedSet();
    bool namesUnknownEntries() const;

    /// Marks one operation: the outermost one tells the listeners, when
    /// the state differs from what it was at its start.
    class Operation
    {
    public:
        explicit Operation(Instrument &instrument);
        ~Operation();
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;

    private:
        Instrument &m_instrument;
    };

    SettingsList &m_settings;
    State m_s;
    Notifier<> m_changed;
    Notifier<const QString &, bool> m_setFiles;
    QString m_setPath;
    int m_depth = 0;
    Snapshot m_before;
};
