// The analysis module beside the program, loaded when first asked for.
#include "workbenchloader.h"

#include "physics/errors.h"
#include "workbench/workbenchhost.h"

QString WorkbenchModule::file(const QString &programDir)
{
    return programDir + QStringLiteral("libmirravo32_workbench.so");
}

WorkbenchModule::WorkbenchModule(const QString &programDir) : m_loader(file(programDir))
{
    // Its windows live until the program ends: never unloaded under them.
    m_loader.setLoadHints(QLibrary::PreventUnloadHint);
}

WorkbenchFactory &WorkbenchModule::factory()
{
    auto *factory = qobject_cast<WorkbenchFactory *>(m_loader.instance());
    if (!factory)
        throw AppError("Cannot load the analysis module: " + m_loader.errorString().toStdString());
    return *factory;
}
