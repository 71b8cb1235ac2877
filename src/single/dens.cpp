// The densities dialog: the six densities typed, taken, or kept as defaults.
#include "dens.h"

#include "physics/errors.h"
#include "physics/numtext.h"
#include "settings/settingsfile.h"
#include "shell/shell.h"
#include "shell/windowframe.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
QPushButton *button(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setAutoDefault(false); // no button answers Enter
    b->setDefault(false);
    return b;
}
} // namespace

TDens::TDens(Shell &shell, SettingsFile &settings, std::function<void()> showSettings,
             QWidget *parent)
    : QDialog(parent), m_shell(shell), m_settings(settings), m_showSettings(std::move(showSettings))
{
    setObjectName(QStringLiteral("Dens"));
    useDesignFace(*this);
    setWindowTitle(appTitle());
    setModal(true);
    resize(323, 244);

    auto *GroupBox1 = new QGroupBox(QStringLiteral("Set Density Constants"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *fill = new QVBoxLayout(this); // the group fills the window
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(GroupBox1);
    const char *const labels[6] = {"Gut / Gut equiv", "Nylon",          "Flouro / PVF",
                                   "NylGut",          "User defined 1", "User defined 2"};
    for (int i = 0; i < 6; ++i) {
        auto *l = new QLabel(QLatin1String(labels[i]), GroupBox1);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        l->move(16, 32 + 32 * i);
        auto *e = new QLineEdit(QStringLiteral("Edit%1").arg(i + 1), GroupBox1);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setGeometry(104, 24 + 32 * i, 49, 21);
        m_edits[i] = e;
    }
    auto *Panel1 = new QFrame(GroupBox1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(168, 24, 129, 185);
    auto *Button1 = button(Panel1, "Button1", QStringLiteral("Set"), {16, 16, 97, 25});
    auto *Button2 = button(Panel1, "Button2", QStringLiteral("Cancel"), {16, 48, 97, 25});
    auto *Button3 = button(Panel1, "Button3", QStringLiteral("Restore Defaults"), {16, 80, 97, 25});
    setDef = new QCheckBox(QStringLiteral("Set As Defaults"), Panel1);
    setDef->setObjectName(QStringLiteral("setDef"));
    setDef->setGeometry(16, 136, 110, 17);

    setTabOrder(m_edits[0], m_edits[1]);
    for (int i = 1; i < 5; ++i)
        setTabOrder(m_edits[i], m_edits[i + 1]);
    setTabOrder(m_edits[5], setDef);
    setTabOrder(setDef, Button3);
    setTabOrder(Button3, Button2);
    setTabOrder(Button2, Button1);

    connect(Button1, &QPushButton::clicked, this, m_shell.slot(this, &TDens::Button1Click));
    connect(Button2, &QPushButton::clicked, this, m_shell.slot(this, &TDens::Button2Click));
    connect(Button3, &QPushButton::clicked, this, m_shell.slot(this, &TDens::Button3Click));
}

void TDens::FormCreate()
{
    // The size follows the panel's place in the group box, halves to even.
    const int height = static_cast<int>(std::nearbyint((24 + 185) * 1.2));
    const int width = static_cast<int>(std::nearbyint((168 + 129) * 1.05));
    fixOuterSize(*this, {width, height}, true);
}

void TDens::FormActivate()
{
    const SettingsList &settings = m_settings.list();
    for (int i = 0; i < SettingsList::kMaterialCount; ++i)
        m_edits[i]->setText(settings.line(SettingsList::densityLine(i)));
}

void TDens::showEvent(QShowEvent *event)
{
    m_shell.guarded([this] { FormActivate(); });
    QDialog::showEvent(event);
}

void TDens::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return; // Esc does not cancel
    QDialog::keyPressEvent(event);
}

void TDens::Button1Click()
{
    for (int k = 1; k <= SettingsList::kMaterialCount; ++k) {
        long double value = 0;
        try {
            value = textToNumber(m_edits[k - 1]->text());
        } catch (const ConversionError &) {
            m_shell.alertBox(Platform::Box::Plain, QStringLiteral("NO TEXT HERE"));
            return;
        }
        if (value <= 0.0L) {
            m_shell.alertBox(Platform::Box::Warning, QStringLiteral("Invalid Entry!"));
            return;
        }
    }
    SettingsList &settings = m_settings.list();
    for (int i = 0; i < SettingsList::kMaterialCount; ++i)
        settings.setLine(SettingsList::densityLine(i), m_edits[i]->text());
    if (setDef->isChecked())
        m_settings.save();
    m_showSettings();
    accept();
}

void TDens::Button2Click()
{
    reject();
}

void TDens::Button3Click()
{
    m_settings.load();
    m_showSettings();
    accept();
}
