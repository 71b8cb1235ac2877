#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QDialogButtonBox;
class SettingsList;
class WorkbenchHost;

/// The name of material \a m (0 to 5) as the settings name it now, or
/// "Material n" when the settings lack the line. Never throws.
QString materialName(const SettingsList &settings, int m);
/// Refuses an input the way the program's own checks do: the alert, then a
/// warning box with \a text.
void refuse(WorkbenchHost &host, const QString &text);
/// The OK and Cancel buttons of an analysis dialog ("OkButton",
/// "CancelButton"): OK runs \a ok under the program's guard, Cancel rejects.
QDialogButtonBox *okCancelButtons(QDialog &dialog, WorkbenchHost &host, std::function<void()> ok);
