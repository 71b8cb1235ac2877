// The dialog that names the two user-defined materials.
#include "udset.h"

#include "settings/settingsfile.h"
#include "settings/settingslist.h"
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

TUDSet::TUDSet(Shell &shell, SettingsFile &settings, std::function<void()> showSettings,
               QWidget *parent)
    : QDialog(parent), m_shell(shell), m_settings(settings), m_showSettings(std::move(showSettings))
{
    setObjectName(QStringLiteral("UDSet"));
    useDesignFace(*this);
    setWindowTitle(appTitle());
    setModal(true);
    resize(332, 167);

    auto *GroupBox1 = new QGroupBox(QStringLiteral("Set User Defined Labels"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *fill = new QVBoxLayout(this); // the group fills the window
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(GroupBox1);
    auto *Label1 = new QLabel(QStringLiteral("User Defined type 1"), GroupBox1);
    // The two captions fill their place to the field exactly: a narrower cut.
    QFont narrow = font();
    narrow.setStretch(QFont::SemiCondensed);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 32);
    auto *Label2 = new QLabel(QStringLiteral("User Defined type 2"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(8, 64);
    for (QLabel *caption : {Label1, Label2}) {
        caption->setFont(narrow);
        caption->adjustSize();
    }
    Edit1 = new QLineEdit(QStringLiteral("Edit1"), GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(112, 24, 137, 21);
    Edit2 = new QLineEdit(QStringLiteral("Edit2"), GroupBox1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(112, 56, 137, 21);
    auto *Panel2 = new QFrame(GroupBox1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    Panel2->setGeometry(8, 88, 305, 41);
    auto *Button1 = new QPushButton(QStringLiteral("OK"), Panel2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 8, 75, 25);
    auto *Button2 = new QPushButton(QStringLiteral("Cancel"), Panel2);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(94, 8, 75, 25);
    for (QPushButton *b : {Button1, Button2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    CheckBox1 = new QCheckBox(QStringLiteral("Set as defaults"), Panel2);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(192, 8, 110, 17);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, CheckBox1);

    connect(Button1, &QPushButton::clicked, this, m_shell.slot(this, &TUDSet::Button1Click));
    connect(Button2, &QPushButton::clicked, this, m_shell.slot(this, &TUDSet::Button2Click));
}

void TUDSet::FormCreate()
{
    const int height = static_cast<int>(std::nearbyint((88 + 41) * 1.25));
    const int width = static_cast<int>(std::nearbyint((8 + 305) * 1.05));
    fixOuterSize(*this, {width, height}, false);
    move(345, 269); // its design position, not centred
}

void TUDSet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TUDSet::Button1Click()
{
    SettingsList &settings = m_settings.list();
    // A pasted line break must not split the settings file's lines.
    settings.setLine(SettingsList::kUserNameLine1, asSingleLine(Edit1->text()));
    settings.setLine(SettingsList::kUserNameLine2, asSingleLine(Edit2->text()));
    m_showSettings();
    if (CheckBox1->isChecked())
        m_settings.save();
    accept();
}

void TUDSet::Button2Click()
{
    reject();
}
