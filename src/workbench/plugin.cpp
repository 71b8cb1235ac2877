// The module's entry: the analysis window with its chart, loaded the first
// time the analysis is asked for, so that the charts library stays off the
// program's start-up.
#include "workbench.h"
#include "workbenchhost.h"

#include <QObject>

class WorkbenchPlugin : public QObject, public WorkbenchFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WorkbenchFactory_iid)
    Q_INTERFACES(WorkbenchFactory)

public:
    QWidget *createWorkbench(WorkbenchHost &host) override { return new Workbench(host); }
};

#include "plugin.moc"
