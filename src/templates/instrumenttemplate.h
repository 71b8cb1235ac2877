#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

/// The kinds of instrument a template may be, in the order of the template
/// documentation: "renaissance lute" ... "viol".
const QStringList &templateKinds();

/// The materials a template may suggest for a course, by index: "gut",
/// "nylon", "PVF", "Nylgut".
const QStringList &templateMaterials();

/// A vibrating length shared by some of the courses (the fingerboard, a bass
/// rider, the diapasons).
struct TemplateNutGroup
{
    QString name;
    long double lengthMm = 0; ///< above 0, at most 10000, to one decimal
    int source = 0;           ///< index into InstrumentTemplate::sources

    friend bool operator==(const TemplateNutGroup &, const TemplateNutGroup &) = default;
};

/// One course, course 1 (the chanterelle) first.
struct TemplateCourse
{
    int note = 0;        ///< index into NoteNames()
    int strings = 1;     ///< 1 or 2
    bool octave = false; ///< the second string an octave above; only with 2 strings
    int group = 0;       ///< index into InstrumentTemplate::nutGroups
    int material = 0;    ///< index into templateMaterials()

    friend bool operator==(const TemplateCourse &, const TemplateCourse &) = default;
};

/// The surviving instrument a template follows. Empty texts where the
/// sources do not say.
struct TemplateOriginal
{
    QString maker;
    QString year;
    QString place;
    QString collection;
    QString inventory;

    friend bool operator==(const TemplateOriginal &, const TemplateOriginal &) = default;
};

/// A source a template names: its title and its https:// address.
struct TemplateSource
{
    QString title;
    QString address;

    friend bool operator==(const TemplateSource &, const TemplateSource &) = default;
};

/// A historical instrument, or a documented type, that a maker can start
/// from: courses, tuning, stringing, lengths, pitch, and the source of each
/// figure. Every index points into the template's own lists.
struct InstrumentTemplate
{
    QString name;
    QString kind;          ///< one of templateKinds()
    int pitchStandard = 0; ///< a' in Hz, 392 to 466
    int pitchSource = 0;
    std::vector<TemplateNutGroup> nutGroups; ///< 1 to 4, each longer than the one before
    std::vector<TemplateCourse> courses;     ///< 1 to 14, in ascending group order
    int tuningSource = 0;
    /// The instrument followed; none when the template is a type of
    /// instrument (its "type" is then the kind).
    std::optional<TemplateOriginal> original;
    std::vector<TemplateSource> sources; ///< at least 1
    QStringList notes;                   ///< how the figures were taken, at least 1

    friend bool operator==(const InstrumentTemplate &, const InstrumentTemplate &) = default;
};

/// The largest template file read.
inline constexpr qint64 kTemplateMaxBytes = 1 << 20;

/// Reads a template file's bytes; \a fileName only names it in messages.
/// Throws FileError ("Template <file>: <field>: <what is wrong>.") for bytes
/// that are not JSON, another format or version, or any value missing, of
/// another type or out of its range: a kind not in templateKinds(), a pitch
/// standard outside 392 to 466, no nut group or more than 4, a length not a
/// number above 0 and at most 10000 mm with at most one decimal, or not longer
/// than the group before, no course or more than 14, a note not in
/// NoteNames(), strings other than 1 or 2, an octave string on a single
/// course, a group or source index out of range, groups out of order, a source
/// without a title or an https:// address, no note, no provenance.
InstrumentTemplate templateFromJson(const QByteArray &json, const QString &fileName);

/// The template file at \a path (at most kTemplateMaxBytes). Throws FileError
/// naming the file for a file that cannot be opened, is larger, or that
/// templateFromJson() refuses.
InstrumentTemplate readTemplateFile(const QString &path);

/// The template as a file: the keys in the documented order, 2-space
/// indentation, UTF-8 without escapes beyond JSON's own, lengths with one
/// decimal, a final newline. A file read by templateFromJson() and written
/// again gives back its bytes. Never throws.
QByteArray templateJson(const InstrumentTemplate &t);

/// The templates of some folders, and the files left out.
struct TemplateLibrary
{
    std::vector<InstrumentTemplate> templates;
    QStringList refused; ///< one message per file refused, naming it
};

/// Every "*.json" file in each of \a folders in turn, each folder's sorted by
/// file name. A file that is refused is left out and its message added to
/// refused; a folder that does not exist gives nothing. Templates of the same
/// name are all kept, in folder order. Never throws.
TemplateLibrary loadTemplates(const QStringList &folders);

/// The folders templates are read from: the shipped ones in
/// "<programDirectory>/templates", then the user's own in the application's
/// data folder ("<AppDataLocation>/templates"), when there is one. Needs the
/// application's organisation and name set.
QStringList templateFolders(const QString &programDirectory);

/// f·L of course 1 at pitch standard \a aHz: the frequency of its note
/// (pitchFrequency()) times its group's length in metres, in Hz·m. Throws
/// ListIndexError for a template without courses or with a group index out
/// of range, and what pitchFrequency() throws.
long double chanterelleWorkingIndex(const InstrumentTemplate &t, int aHz);
