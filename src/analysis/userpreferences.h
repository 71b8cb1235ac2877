#pragma once

#include "analysis/preferences.h"

#include <QString>

#include <functional>
#include <optional>

namespace analysis {

/// The analysis's per-user preferences as a session holds them: read from
/// their file when first needed, written back after each change.
class UserPreferences
{
public:
    /// \a file is the per-user ini file; empty: none kept, the defaults are
    /// used. \a catalogueFolder holds the imported catalogues (empty: none
    /// kept), read with the material names \a materialNames gives then.
    explicit UserPreferences(QString file = {}, QString catalogueFolder = {},
                             std::function<QStringList()> materialNames = {})
        : m_file(std::move(file)), m_catalogueFolder(std::move(catalogueFolder)),
          m_materialNames(std::move(materialNames))
    {}

    /// The preferences, read from the file the first time. Never throws: what
    /// the file lacks or holds out of range keeps its default.
    const Preferences &get() const;
    /// The preferences to change; write() keeps the change.
    Preferences &edit() { return held(); }
    /// Writes the preferences as held now into the file; nothing without a
    /// file. Throws FileError when it cannot be written.
    void write();
    /// Where imported catalogues are kept; empty: nowhere.
    const QString &catalogueFolder() const { return m_catalogueFolder; }

private:
    Preferences &held() const;

    QString m_file;
    QString m_catalogueFolder;
    std::function<QStringList()> m_materialNames;
    mutable std::optional<Preferences> m_held;
};

} // namespace analysis
