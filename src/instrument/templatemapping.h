#pragma once

#include "instrument/instrument.h"
#include "templates/instrumenttemplate.h"

#include <QStringList>

#include <array>

/// The list's material (an index into \a listNames, the names the list's
/// material lists show) for template material \a templateMaterial (0 to 3:
/// gut, nylon, PVF, Nylgut): the first material whose name begins with the
/// template's word, case ignored ("Gut / gut equiv" for "gut"); where no
/// name does, the material of the same place, unless it has no name. -1
/// when there is none. Never throws.
int listMaterialFor(const QStringList &listNames, int templateMaterial);

/// The template material (0 to 3) for the list's material \a listMaterial,
/// the same rule the other way: the template word its name begins with, else
/// the template material of the same place (materials 0 to 3 only). -1 for
/// none or an unnamed material. Never throws.
int templateMaterialFor(const QStringList &listNames, int listMaterial);

/// \a mm in whole centimetres, rounded half away from zero, held within
/// \a range. Never throws.
int wholeCentimetres(long double mm, Instrument::Range range);

/// Strings on each course's fundamental (1 or 2), course 1 first.
using FundamentalStrings = std::array<int, kCourseCount>;

/// The instrument as a template holds it: into \a t go the courses 1 to the
/// last with a note, their notes, materials (templateMaterialFor()),
/// octave strings (a course with an octave material has 2 strings, the
/// second an octave up; any other has \a strings of its course), the nut
/// groups "Fingerboard" (the string length x 10 mm) and, with any diapason,
/// "Diapasons" (the diapason length x 10 mm), and the list's a'. Every
/// source index is 0. Throws FileError, its message naming the course or
/// the list's field, for an instrument without a note, a course without a
/// note above one with a note, a course without a template material, a
/// stopped course below a diapason, a diapason length not longer than the
/// string length, or an a' that is not chosen or outside 392 to 466 Hz.
void putInstrumentIntoTemplate(const Instrument &instrument, const FundamentalStrings &strings,
                               InstrumentTemplate &t);

/// The file name a template named \a name is saved under: its letters and
/// digits in lower case (accents dropped), every other run of characters
/// one "-", and ".json" ("Venere 1592" gives "venere-1592.json"; a name
/// with none gives "template.json"). Never throws.
QString templateFileName(const QString &name);
