#pragma once

#include "shell/platform.h"

#include <QString>
#include <QtPlugin>

/// The printing module's one entry. Qt's print support lives in a module
/// beside the program, loaded the first time a page is printed, so that it
/// stays off the start-up.
class PrintService
{
public:
    virtual ~PrintService() = default;
    /// As printOnDefaultPrinter.
    virtual void printOnDefault(const QString &jobName, const Platform::PageDrawer &draw) = 0;
    /// As printOnChosenPrinter.
    virtual bool printOnChosen(const QString &jobName, const Platform::Document &document) = 0;
};

#define PrintService_iid "org.vardune.Mirravo32.PrintService/3.0"
Q_DECLARE_INTERFACE(PrintService, PrintService_iid)
