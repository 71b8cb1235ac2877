// The program's entry: the application object, the program's style, start-up.
#include "app/program.h"
#include "shell/programstyle.h"
#include "shell/qtplatform.h"
#include "shell/shell.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(appTitle());
    QApplication::setOrganizationName(QStringLiteral("Vardune"));
    useProgramStyle();
    QtPlatform platform;
    Shell shell(platform);
    Program program(shell);
    program.showMainWindow();
    return QApplication::exec();
}
