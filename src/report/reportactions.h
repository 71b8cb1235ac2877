#pragma once

#include "report/reportinput.h"

class Platform;
class QImage;

/// Puts the text report of \a input on the clipboard, replacing its content.
void copyReportToClipboard(Platform &platform, const ReportInput &input);

/// Prints the string list on one page of the default printer. Throws
/// PrinterError when there is no printer or the job is refused.
void printStringList(Platform &platform, const ReportInput &input, bool noteFontInUse);

/// Draws the string list on \a image, scaled to its size (the image is not
/// cleared first).
void drawStringList(QImage &image, const ReportInput &input, bool noteFontInUse);
