// What the analysis window and its dialogs share: material names, refusals,
// the OK and Cancel row.
#include "workbenchshared.h"

#include "analysis/analysis.h"
#include "physics/errors.h"
#include "settings/settingslist.h"
#include "workbench/workbenchhost.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QString materialName(const SettingsList &settings, int m)
{
    try {
        return settings.materialName(m);
    } catch (const AppError &) {
        return QStringLiteral("Material %1").arg(m + 1);
    }
}

void refuse(WorkbenchHost &host, const QString &text)
{
    AlertSound(host.platform().sound());
    host.platform().messageBox(Platform::Box::Warning, QString(), text);
}

QDialogButtonBox *okCancelButtons(QDialog &dialog, WorkbenchHost &host, std::function<void()> ok)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     [&host, ok = std::move(ok)] { host.guarded(ok); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}
