#pragma once

#include "report/reportinput.h"

#include <QString>

/// The string list as plain text for the clipboard: a header with the
/// description, pitch standard and string length (and the diapason length
/// when input.anyDiapason), then one line per course that has a note, each
/// beginning with CR LF, with note, materials, tensions (one decimal) and
/// diameter texts; a diapason course is marked "(diap)". Lines are separated
/// by CR LF and the text ends right after the last course line. Nothing is
/// cut, whatever the lengths of the texts. Raises no error: every tension
/// comes from a six-byte real, which RealToText always formats.
QString buildTextReport(const ReportInput &input);
