#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QByteArray;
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

/// Asks for a file name of \a extension (\a typeLabel in the dialog; the
/// name proposed \a name, else the set's or the description's), beside the
/// set when there is one, then whether to replace a file of that name;
/// nothing when the user says no, or \a accepts (when given) says the name
/// is not one to write.
std::optional<QString> askExportPath(WorkbenchHost &host, const QString &extension,
                                     const QString &typeLabel,
                                     const std::function<bool(const QString &)> &accepts,
                                     const QString &name = {});
/// Writes \a bytes' result atomically: a failed write is reported and leaves
/// any previous file whole.
void writeExport(WorkbenchHost &host, const QString &path,
                 const std::function<QByteArray()> &bytes);
