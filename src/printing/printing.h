#pragma once

#include "shell/platform.h"

#include <QString>

/// Prints one page on the current default printer through Qt's print
/// support, without a dialog, as the job \a jobName (the name the printer's
/// queue shows). Throws PrinterError.
void printOnDefaultPrinter(const QString &jobName, const Platform::PageDrawer &draw);

/// Shows the print dialog, then prints \a document in one job on the printer
/// the user chose, as the job \a jobName: laid out for its paper upright, then
/// its pages turned as the layout asks. False when the dialog was cancelled.
/// Throws PrinterError.
bool printOnChosenPrinter(const QString &jobName, const Platform::Document &document);
