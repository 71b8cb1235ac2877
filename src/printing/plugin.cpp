// The printing module's entry: Qt's print support, loaded the first time a
// page is printed.
#include "printing.h"
#include "printservice.h"

#include <QObject>

class PrintPlugin : public QObject, public PrintService
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PrintService_iid)
    Q_INTERFACES(PrintService)

public:
    void printOnDefault(const QString &jobName, const Platform::PageDrawer &draw) override
    {
        printOnDefaultPrinter(jobName, draw);
    }
    bool printOnChosen(const QString &jobName, const Platform::Document &document) override
    {
        return printOnChosenPrinter(jobName, document);
    }
};

#include "plugin.moc"
