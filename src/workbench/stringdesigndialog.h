#pragma once

#include "analysis/bass.h"
#include "analysis/stringdesign.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class WorkbenchHost;
namespace analysis {
class Study;
}

/// Everything the string design dialog reads, given by its caller.
struct StringDesignContext
{
    QString stringName;                    ///< "Course 9, G": shown in the title
    QStringList materialNames;             ///< the six materials' names
    analysis::MaterialDensities densities; ///< g/cm³, as the settings give them
    /// The materials' limits and the warning ratio, for the core's check.
    analysis::MaterialLimits limits = analysis::defaultMaterialLimits();
    long double warningRatio = analysis::kDefaultWarningRatio;
    std::vector<analysis::Metal> metals = analysis::defaultMetals(); ///< copper first
    analysis::GaugeCatalogue wireCatalogue = analysis::defaultWireCatalogue();
    analysis::Snap snap = analysis::Snap::Nearest;
    long double frequencyHz = 0; ///< the string's pitch
    long double lengthCm = 0;    ///< and vibrating length, its nut group's
    /// N as the list states it; SolveWire's default target, the string's
    /// present tension.
    long double targetTension = 0;
    /// What the list gives the string: its material and diameter (mm).
    int plainMaterial = 0;
    long double plainDiameter = 0;
};

/// What the dialog reads for the string \a now of \a study's rows, whose
/// plain figures (as the list makes it) are \a plain.
StringDesignContext designContext(const analysis::Study &study, const analysis::StringFigures &now,
                                  const analysis::StringFigures &plain);

/// How one string of the analysis is made: plain, wound on a core, weighed,
/// or as its maker publishes it; the figures it comes to, live; and the wire
/// that winds a bass to a tension.
class StringDesignDialog : public QDialog
{
    Q_OBJECT

public:
    StringDesignDialog(WorkbenchHost &host, const analysis::StringDesign &design,
                       StringDesignContext context, QWidget *parent = nullptr);

    /// What OK took; the input when the dialog was cancelled.
    const analysis::StringDesign &design() const { return m_design; }
    bool taken() const { return m_taken; }

    void OkClick();
    void SolveWireClick();

protected:
    /// F1: the help on bass strings.
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct LayerRow
    {
        QComboBox *metal = nullptr;
        QComboBox *shape = nullptr;
        QLineEdit *size = nullptr;
        QLineEdit *pitch = nullptr; ///< the first layer's only
    };

    /// A number field named \a name, added to \a form (when given) under
    /// \a caption, which refusals name it by.
    QLineEdit *addField(QFormLayout *form, const char *name, const QString &caption);
    void fill(const analysis::StringDesign &design);
    /// The design of \a kind the fields hold. Throws InvalidOperationError
    /// naming a field whose text is no number.
    analysis::StringDesign read(analysis::StringKind kind) const;
    /// The number in \a field, 0 when it is empty.
    long double numberIn(const QLineEdit *field) const;
    std::optional<long double> optionalNumberIn(const QLineEdit *field) const;
    /// The figures of \a design; a plain string's from the list.
    analysis::DesignFigures figures(const analysis::StringDesign &design) const;
    void refresh();
    void refuseWith(const QString &message);

    WorkbenchHost &m_host;
    StringDesignContext m_context;
    analysis::StringDesign m_design;
    bool m_taken = false;
    std::vector<analysis::Metal> m_metals; ///< the table's and the design's own
    /// Each field with the caption its refusals name.
    std::vector<std::pair<QString, QLineEdit *>> m_fields;
    /// What SolveWire made of the wound fields, and its note.
    std::optional<std::pair<analysis::StringDesign, QString>> m_solved;

    QComboBox *m_kind = nullptr;
    std::array<QGroupBox *, 4> m_groups{}; ///< by kind
    QComboBox *m_coreMaterial = nullptr;
    QLineEdit *m_coreDtex = nullptr;
    QLineEdit *m_coreDiameter = nullptr;
    std::array<LayerRow, 2> m_layers{};
    QLineEdit *m_target = nullptr;
    QString m_targetText; ///< the string's own tension as first shown
    QLineEdit *m_pieceMass = nullptr;
    QLineEdit *m_pieceLength = nullptr;
    QLineEdit *m_measured = nullptr;
    /// The material a weighed or published string is judged by, "not
    /// named" first: one box in each group.
    std::array<QComboBox *, 2> m_loadedMaterial{};
    QRadioButton *m_byEquivalent = nullptr;
    QRadioButton *m_byWeight = nullptr;
    QLineEdit *m_gutEquivalent = nullptr;
    QLineEdit *m_referenceDensity = nullptr;
    QLineEdit *m_unitWeight = nullptr;
    QComboBox *m_weightUnit = nullptr;
    QLabel *m_figures = nullptr;
};
