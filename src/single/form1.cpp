// The single-string window: its controls, the six materials' diameters, the
// densities and names, the hints.
#include "form1.h"

#include "physics/numtext.h"
#include "physics/pitch.h"
#include "settings/hintsswitch.h"
#include "shell/dropdownlist.h"
#include "shell/shell.h"
#include "shell/spinedit.h"
#include "shell/windowframe.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QtMath>

#include <cmath>

namespace {

constexpr int kClientWidth = 734;
constexpr int kClientHeight = 310;
constexpr int kMaterialCount = SettingsList::kMaterialCount;

const char *const kDiameterNames[kMaterialCount] = {"gutDiam", "NylDiam", "PvfDiam",
                                                    "NGDiam",  "UDDiam1", "UDDiam2"};
const char *const kDensityNames[kMaterialCount] = {"gutlab", "nyllab", "pvflab",
                                                   "nglab",  "udlab1", "udlab2"};
const char *const kNameDesign[kMaterialCount] = {"Gut / gut equiv", "Nylon",     "PVF",
                                                 "Nylgut",          "User def1", "User def2"};
// A label sized to its text, as adjustSize() would size it. QLabel works its
// size out three times over (for its size hint and its smallest sizes);
// measuring the one line once is the same size at a third of the cost.
QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    const QRect lines = l->fontMetrics().boundingRect(QRect(0, 0, 2000, 2000),
                                                      Qt::AlignLeft | Qt::TextExpandTabs, text);
    l->setGeometry(x, y, lines.width(), lines.height());
    return l;
}

// A caption of a fixed width (a column of names or densities): one line of
// the face high, which is what any one line of its text measures, so the
// text, soon replaced by the settings, is not laid out to be measured.
QLabel *columnLabel(QWidget *parent, const char *name, const QString &text, int x, int y, int width)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, width, qCeil(QFontMetricsF(l->font()).height()));
    l->setFixedWidth(width);
    return l;
}

QLineEdit *readOnlyEdit(QWidget *parent, const char *name, QRect geometry)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setGeometry(geometry);
    return e;
}

// Shows \a text in a field. An unchanged text is not set again, so that Qt
// does not lay it out anew each time the window is activated and shows its
// figures once more.
void showText(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

QGroupBox *group(QWidget *parent, const char *name, const QString &title, QRect geometry)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    g->setGeometry(geometry);
    return g;
}

void setHint(QWidget *w, const char *hint)
{
    w->setProperty("hintText", QString::fromLatin1(hint));
    w->setToolTip(QString::fromLatin1(hint));
}

} // namespace

TForm1::TForm1(Shell &shell, SettingsFile &settings, HintsSwitch &hints, Links links,
               QWidget *parent)
    : QMainWindow(parent), m_shell(shell), m_settings(settings), m_hints(hints),
      m_links(std::move(links))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(appTitle());
    setFixedBorderFlags(*this);
    useDesignFace(*this);
    // FormCreate's font step is taken before any control measures its text:
    // adding a face empties Qt's font caches, which the controls would
    // otherwise fill twice.
    m_fontAdded = m_shell.platform().addFont(QStringLiteral("vardune.ttf")) == 1;
    buildControls();
    buildMenus();
    // A fixed border: the client area keeps its designed size.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    // HintsOn and HintsOff: the check mark, then the hints of the controls.
    connect(&m_hints, &HintsSwitch::switched, this, [this](bool on) {
        Popuphints1->setChecked(on);
        setHints(on);
    });
}

TForm1::~TForm1()
{
    // FormDestroy: the font is withdrawn whether or not adding it succeeded.
    m_shell.guarded([this] { m_shell.platform().removeFont(QStringLiteral("vardune.ttf")); });
}

void TForm1::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    auto *GroupBox2 =
        group(client, "GroupBox2", QStringLiteral("String Length (cm)"), {8, 8, 161, 57});
    StrLen = new SpinEdit(30, 200, 1, 60, GroupBox2);
    StrLen->setObjectName(QStringLiteral("StrLen"));
    StrLen->setGeometry(16, 22, 73, 24);
    StrLen->setTypingEnabled(false);
    setHint(StrLen, "Enter string length in cm.");

    auto *GroupBox1 = group(client, "GroupBox1", QStringLiteral("Pitch"), {8, 72, 161, 230});
    label(GroupBox1, "Label1", QStringLiteral("a'=(Hz)"), 12, 28);
    ahz = new DropDownList(GroupBox1);
    ahz->setObjectName(QStringLiteral("ahz"));
    ahz->addItems(PitchStandards());
    ahz->select(kDefaultPitchStandardIndex);
    ahz->setGeometry(92, 24, 62, 24);
    setHint(ahz, "Enter pitch of a' in Hz.");
    Label2 = label(GroupBox1, "Label2", QStringLiteral("String Pitch"), 12, 66);
    pitch = new DropDownList(GroupBox1);
    pitch->setObjectName(QStringLiteral("pitch"));
    pitch->addItems(NoteNames());
    pitch->select(kDefaultNoteIndex);
    pitch->setMaxVisibleItems(20);
    pitch->setGeometry(92, 62, 62, 24);
    setHint(pitch, "Select string pitch.");
    Label21 = new QLabel(QStringLiteral("Frequency(Hz)= "), GroupBox1);
    Label21->setObjectName(QStringLiteral("Label21"));
    Label21->setGeometry(12, 104, 145, 20);
    Button1 = new QPushButton(QStringLiteral("tone"), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(40, 140, 75, 25);

    auto *GroupBox3 = group(client, "GroupBox3", QStringLiteral("Tension"), {176, 8, 186, 294});
    label(GroupBox3, "Label22", QStringLiteral("Suggested (Newtons)"), 12, 24);
    const char *const tensionLabels[4] = {"1st course", "2nd course", "3rd course+", "Octaves"};
    const char *const tensionLabelNames[4] = {"Label3", "Label4", "Label5", "Label6"};
    const char *const tensionNames[4] = {"TenFirst", "TenSec", "tenThird", "tenOct"};
    QLineEdit **tensionFields[4] = {&TenFirst, &TenSec, &tenThird, &tenOct};
    for (int i = 0; i < 4; ++i) {
        label(GroupBox3, tensionLabelNames[i], QString::fromLatin1(tensionLabels[i]), 12,
              52 + 28 * i);
        *tensionFields[i] = readOnlyEdit(GroupBox3, tensionNames[i], {104, 48 + 28 * i, 57, 22});
        setHint(*tensionFields[i], "Recomended tension in Newtons.");
    }
    label(GroupBox3, "Label7", QStringLiteral("Adjust%"), 12, 168);
    adjust = new SpinEdit(-15, 15, 3, 0, GroupBox3);
    adjust->setObjectName(QStringLiteral("adjust"));
    adjust->setGeometry(104, 164, 57, 24);
    adjust->setMaxTypedLength(2);
    setHint(adjust, "Adjust the above tensions by %.");
    auto *Panel1 = new QFrame(GroupBox3);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(8, 200, 170, 84);
    auto *Label8 = label(Panel1, "Label8", QStringLiteral("Tension for calculation"), 8, 10);
    Label8->setWordWrap(false);
    tensEdit = new SpinEdit(10, 100, 1, 35, Panel1);
    tensEdit->setObjectName(QStringLiteral("tensEdit"));
    tensEdit->setGeometry(56, 40, 57, 24);
    tensEdit->setMaxTypedLength(2);
    setHint(tensEdit, "Select the tension used in calculation.");

    GroupBox4 = group(client, "GroupBox4", QString(), {370, 8, 356, 294});
    GroupBox5 = group(GroupBox4, "GroupBox5", QStringLiteral("Strings"), {8, 10, 140, 276});
    setHint(GroupBox5, "Double click to set userdefined string names.");
    GroupBox6 = group(GroupBox4, "GroupBox6", QStringLiteral("Density(g/cm3)"), {154, 10, 96, 276});
    setHint(GroupBox6, "Doubleclick to set material densities.");
    GroupBox7 = group(GroupBox4, "GroupBox7", QStringLiteral("Diam(mm)"), {256, 10, 92, 276});
    setHint(GroupBox7, "String diameters in mm.");
    for (int m = 0; m < kMaterialCount; ++m) {
        const int top = 34 + 40 * m;
        const QByteArray nameLabel = "Label" + QByteArray::number(9 + m);
        m_nameLabels[m] = columnLabel(GroupBox5, nameLabel.constData(),
                                      QLatin1String(kNameDesign[m]), 10, top + 3, 124);
        m_densityLabels[m] = columnLabel(GroupBox6, kDensityNames[m], QString(), 14, top + 3, 74);
        m_diameters[m] = readOnlyEdit(GroupBox7, kDiameterNames[m], {12, top, 68, 22});
        m_nameLabels[m]->installEventFilter(this);
        m_densityLabels[m]->installEventFilter(this);
        m_diameters[m]->installEventFilter(this);
    }
    GroupBox5->installEventFilter(this);
    GroupBox6->installEventFilter(this);

    m_hinted = {StrLen, ahz,    pitch,    TenFirst,  TenSec,    tenThird,
                tenOct, adjust, tensEdit, GroupBox5, GroupBox6, GroupBox7};

    connect(StrLen, &SpinEdit::changed, this, m_shell.slot(this, &TForm1::StrLenChange));
    connect(adjust, &SpinEdit::changed, this, m_shell.slot(this, &TForm1::StrLenChange));
    connect(tensEdit, &SpinEdit::changed, this, m_shell.slot(this, &TForm1::tensEditChange));
    connect(ahz, &DropDownList::userChanged, this, m_shell.slot(this, &TForm1::ahzChange));
    connect(pitch, &DropDownList::userChanged, this, m_shell.slot(this, &TForm1::pitchChange));
    connect(pitch, &DropDownList::keyDown, this,
            [this](QKeyEvent *e, bool *) { m_shell.guarded([&] { pitchKeyDown(e); }); });
    connect(Button1, &QPushButton::clicked, this, m_shell.slot(this, &TForm1::Button1Click));
}

void TForm1::buildMenus()
{
    // The handlers of checkable items set the check marks themselves, so the
    // mark the item flipped on its own is undone before the handler runs.
    auto action = [this](QMenu *menu, const char *name, const QString &text,
                         void (TForm1::*handler)(), const QKeySequence &shortcut = {},
                         bool checkable = false) {
        auto *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(shortcut);
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, [this, a, handler, checkable](bool checked) {
            if (checkable)
                a->setChecked(!checked);
            m_shell.guarded([&] { (this->*handler)(); });
        });
        return a;
    };
    auto *File1 = menuBar()->addMenu(QStringLiteral("&File"));
    action(File1, "Exit1", QStringLiteral("E&xit"), &TForm1::Exit1Click);
    auto *View1 = menuBar()->addMenu(QStringLiteral("&View"));
    action(View1, "ListView1", QStringLiteral("&List View"), &TForm1::ListView1Click, Qt::Key_F2);
    View1->addSeparator();
    action(View1, "SetDensities1", QStringLiteral("Set &Densities"), &TForm1::SetDensities1Click);
    action(View1, "SetUserDefinedNames1", QStringLiteral("Set &User Defined Names"),
           &TForm1::GroupBox5DblClick);
    View1->addSeparator();
    Popuphints1 = action(View1, "Popuphints1", QStringLiteral("Popup hints"),
                         &TForm1::Popuphints1Click, QKeySequence(Qt::CTRL | Qt::Key_H), true);
    Popuphints1->setChecked(true);
    Reversecalculation1 =
        action(View1, "Reversecalculation1", QStringLiteral("Reverse calculation"),
               &TForm1::EnterDiamfindpitch1Click, QKeySequence(Qt::CTRL | Qt::Key_R), true);
    auto *Help1 = menuBar()->addMenu(QStringLiteral("Help"));
    action(Help1, "Help2", QStringLiteral("Help"), &TForm1::Help2Click, Qt::Key_F1);
    action(Help1, "About1", QStringLiteral("&About"), &TForm1::About1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    action(PopupMenu1, "test1", QStringLiteral("List"), &TForm1::ListView1Click);
    action(PopupMenu1, "SetDensities2", QStringLiteral("Set Densities"),
           &TForm1::SetDensities1Click);
    action(PopupMenu1, "SetUDLabels1", QStringLiteral("Set UD Labels"), &TForm1::GroupBox5DblClick);
    EnterDiamfindpitch1 =
        action(PopupMenu1, "EnterDiamfindpitch1", QStringLiteral("Enter Diam, find pitch."),
               &TForm1::EnterDiamfindpitch1Click, {}, true);
    // The window's shortcuts work while the pop-up menu is closed.
    addActions(menuBar()->actions());
    for (QWidget *w :
         {static_cast<QWidget *>(centralWidget()), static_cast<QWidget *>(GroupBox4)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &pos) { PopupMenu1->popup(w->mapToGlobal(pos)); });
    }
}

void TForm1::FormCreate()
{
    // The error handler is the shell's guard, in place before this step runs.
    m_programDir = m_shell.programDirectory();
    if (m_fontAdded) {
        QFont f = pitch->font();
        f.setFamily(QStringLiteral("vardune"));
        pitch->setFont(f);
    }
    m_record = stringOb();
    m_settings.list().clear();
    if (SettingsFileExists()) {
        LoadSettings();
    } else {
        DefaultSettings();
        SaveSettings();
    }
    ShowSettingsLabels();
    ahz->select(kDefaultPitchStandardIndex);
    pitch->select(kDefaultNoteIndex);
    Recalculate();
}

bool TForm1::hasNoteFont() const
{
    return pitch->font().family() == QStringLiteral("vardune");
}

bool TForm1::SettingsFileExists() const
{
    return m_settings.exists();
}

void TForm1::LoadSettings()
{
    m_settings.load();
}

void TForm1::SaveSettings()
{
    m_settings.save();
}

void TForm1::DefaultSettings()
{
    m_settings.setDefaults();
}

void TForm1::ShowSettingsLabels()
{
    const SettingsList &settings = m_settings.list();
    for (int m = 0; m < kMaterialCount; ++m)
        m_densityLabels[m]->setText(settings.line(SettingsList::densityLine(m)));
    for (int m = 0; m < kMaterialCount; ++m)
        m_nameLabels[m]->setText(settings.materialName(m));
}

void TForm1::setHints(bool on)
{
    for (QWidget *w : m_hinted)
        w->setToolTip(on ? w->property("hintText").toString() : QString());
}

void TForm1::Popuphints1Click()
{
    m_hints.toggle();
}

bool TForm1::isReverseMode() const
{
    return EnterDiamfindpitch1->isChecked();
}

void TForm1::Recalculate()
{
    if (isReverseMode())
        return;
    m_record.aHz = textToWholeNumber(ahz->currentText());
    m_record.fundTen = Real6(static_cast<long double>(tensEdit->value()));
    m_record.strLen = StrLen->value();
    QLineEdit *const suggested[4] = {TenFirst, TenSec, tenThird, tenOct};
    for (int type = 1; type <= 4; ++type)
        showText(suggested[type - 1], RealToText(m_record.tension(type, adjust->value()), 0));
    m_record.pitchIdx = pitch->currentIndex();
    Label21->setText(QStringLiteral("Frequency(Hz)= ") + RealToText(m_record.freq(), 2));
    for (int m = 0; m < kMaterialCount; ++m) {
        m_record.fundMat = m;
        showText(m_diameters[m], RealToText(m_record.Diam(m_settings.list()), 2));
    }
}

void TForm1::StrLenChange()
{
    Recalculate();
}

void TForm1::ahzChange()
{
    Recalculate();
}

void TForm1::pitchChange()
{
    Recalculate();
}

void TForm1::tensEditChange()
{
    Recalculate();
}

void TForm1::FormActivate()
{
    if (m_shell.isActivationSuppressed(this))
        return;
    try {
        for (int m = 0; m < kMaterialCount; ++m)
            m_densityLabels[m]->setText(m_settings.list().line(SettingsList::densityLine(m)));
        Recalculate();
    } catch (...) {
        // Closing the error box activates the window again: that echo must
        // not raise the same error once more.
        m_shell.suppressActivationEcho(this);
        throw;
    }
}

bool TForm1::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        m_shell.guarded([this] { FormActivate(); });
    return QMainWindow::event(e);
}

void TForm1::closeEvent(QCloseEvent *e)
{
    // Closing the main window ends the program, once nothing unsaved is lost.
    if (m_links.mayEnd && !m_links.mayEnd()) {
        e->ignore();
        return;
    }
    e->accept();
    m_shell.terminate();
}

void TForm1::Button1Click()
{
    const long double f = std::nearbyint(m_record.freq()); // halves to the even neighbour
    const auto hz = static_cast<std::uint16_t>(std::clamp(f, 0.0L, 65535.0L));
    SoundTone(hz, 5000, m_shell.platform().sound());
}

void TForm1::SetDensities1Click()
{
    m_links.editDensities();
    Recalculate();
}

void TForm1::GroupBox6DblClick()
{
    SetDensities1Click();
}

void TForm1::GroupBox5DblClick()
{
    m_links.editNames();
}

void TForm1::Exit1Click()
{
    if (close())
        m_shell.terminate();
}

void TForm1::ListView1Click()
{
    m_links.showList();
}

void TForm1::Help2Click()
{
    m_shell.platform().showHelp(m_shell.helpFile(), QStringLiteral("introduction"));
}

void TForm1::About1Click()
{
    m_links.showAbout();
}

void TForm1::pitchKeyDown(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::ShiftModifier || (e->key() != Qt::Key_Down && e->key() != Qt::Key_Up))
        return;
    const int n = pitch->currentIndex() + (e->key() == Qt::Key_Down ? 11 : -11);
    if (n < 1 || n > 54) {
        m_shell.alertBox(Platform::Box::Error, QStringLiteral("Pitch out of bounds"));
        return;
    }
    pitch->select(n);
    // The list's own arrow handling then moves one more place and reports the change.
}

bool TForm1::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        QWidget *w = qobject_cast<QWidget *>(watched);
        if (w == GroupBox5 ||
            std::find(m_nameLabels.begin(), m_nameLabels.end(), w) != m_nameLabels.end()) {
            m_shell.guarded([this] { GroupBox5DblClick(); });
            return true;
        }
        if (w == GroupBox6 ||
            std::find(m_densityLabels.begin(), m_densityLabels.end(), w) != m_densityLabels.end()) {
            m_shell.guarded([this] { GroupBox6DblClick(); });
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto *field = qobject_cast<QLineEdit *>(watched);
        const auto *key = static_cast<QKeyEvent *>(e);
        if (field && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            std::find(m_diameters.begin(), m_diameters.end(), field) != m_diameters.end()) {
            m_shell.guarded([this, field] { gutDiamKeyDown(field); });
        }
    }
    return QMainWindow::eventFilter(watched, e);
}
