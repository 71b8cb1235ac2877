#pragma once

#include "shell/platform.h"

/// Prints one page on the current default printer through Qt's print
/// support, without a dialog. Throws PrinterError.
void printOnDefaultPrinter(const Platform::PageDrawer &draw);

/// Shows the print dialog, then prints one page on the printer the user
/// chose; false when the dialog was cancelled. Throws PrinterError.
bool printOnChosenPrinter(const Platform::PageDrawer &draw);
