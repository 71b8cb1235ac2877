#pragma once

#include "shell/platform.h"

/// Prints one page on the current default printer through Qt's print
/// support, without a dialog. Throws PrinterError.
void printOnDefaultPrinter(const Platform::PageDrawer &draw);

/// Shows the print dialog, then prints \a document in one job on the printer
/// the user chose: laid out for its paper upright, then its pages turned as
/// the layout asks. False when the dialog was cancelled. Throws PrinterError.
bool printOnChosenPrinter(const Platform::Document &document);
