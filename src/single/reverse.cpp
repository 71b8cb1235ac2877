// The single-string window's reverse mode: a diameter typed gives its note.
#include "form1.h"

#include "physics/numtext.h"
#include "physics/pitch.h"
#include "physics/reversepitch.h"
#include "shell/dropdownlist.h"
#include "shell/shell.h"
#include "shell/spinedit.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

// The reverse calculation: a typed diameter gives the note that the string
// reaches at the working tension and length.

namespace {

// The caption of the reverse calculation for the four fixed materials.
const char *const kReverseCaption[4] = {"GUT STRING", "NYLON STRING", "FLOURO STRING",
                                        "NYLGUT STRING"};

// Only the letters a to z change; everything else stays as it is.
QString upperAscii(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return text;
}

void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, colour);
    w->setPalette(p);
}

void resetTextColour(QWidget *w)
{
    QPalette p = w->palette();
    const QPalette standard = w->style()->standardPalette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, standard.color(QPalette::Active, QPalette::WindowText));
    w->setPalette(p);
}

} // namespace

void TForm1::EnterDiamfindpitch1Click()
{
    const QColor blue(0, 0, 255);
    const QColor red(255, 0, 0);
    if (!isReverseMode()) {
        EnterDiamfindpitch1->setChecked(true);
        Reversecalculation1->setChecked(true);
        for (QLineEdit *field : m_diameters)
            field->setReadOnly(false);
        setTextColour(Label2, blue);
        setTextColour(pitch, blue);
        setWindowTitle(QStringLiteral("Enter diameter, find pitch"));
        setTextColour(GroupBox7, red);
        for (QLineEdit *field : m_diameters)
            setTextColour(field, red);
    } else {
        EnterDiamfindpitch1->setChecked(false);
        Reversecalculation1->setChecked(false);
        for (QLineEdit *field : m_diameters)
            field->setReadOnly(true);
        resetTextColour(Label2);
        resetTextColour(pitch);
        setWindowTitle(appTitle());
        resetTextColour(GroupBox7);
        for (QLineEdit *field : m_diameters)
            resetTextColour(field);
        Recalculate();
    }
}

void TForm1::gutDiamKeyDown(QLineEdit *field)
{
    if (!isReverseMode())
        return;
    const int k = static_cast<int>(std::find(m_diameters.begin(), m_diameters.end(), field) -
                                   m_diameters.begin());
    if (textToNumber(field->text()) <= 0.0L) {
        field->setText(QStringLiteral("1"));
        m_shell.alertBox(Platform::Box::Warning, QStringLiteral("Invalid Entry!"));
        return;
    }
    const SettingsList &settings = m_settings.list();
    const long double rho = settings.materialDensity(k);
    const long double d = textToNumber(field->text());
    const long double T = tensEdit->value();
    const long double a = textToWholeNumber(ahz->currentText());
    const long double L = StrLen->value();
    const long double index = nearestNoteIndex(frequencyOfDiameter(d, rho, T, L), a);

    // The note is selected first; the caption's name line is read after it.
    if (index < 0.0L || index >= kNoteCount) {
        m_shell.alertBox(Platform::Box::Warning, QStringLiteral("frequency out of range"));
    } else {
        pitch->select(static_cast<int>(index));
    }
    Label21->setText(k < 4 ? QLatin1String(kReverseCaption[k])
                           : upperAscii(settings.materialName(k)) + QStringLiteral(" STRING"));
}
