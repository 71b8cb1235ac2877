// The list window: its controls built on first showing, and its handlers
// turned into operations of the instrument.
#include "list.h"

#include "document/instrumentundo.h"
#include "document/setdocument.h"
#include "physics/pitch.h"
#include "settings/hintsswitch.h"
#include "shell/dropdownlist.h"
#include "shell/shell.h"
#include "shell/spinedit.h"
#include "shell/windowframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

// The tension group's designed bounds, from which the window takes its size.
constexpr int kTensionLeft = 645;
constexpr int kTensionTop = 55;
constexpr int kTensionWidth = 142;
constexpr int kTensionHeight = 385;

// Course rows inside the table's groups.
constexpr int kRowTop = 22;
constexpr int kRowStep = 25;
constexpr int kRowHeight = 22;

int rowY(int index)
{
    return kRowTop + kRowStep * index;
}

QGroupBox *group(QWidget *parent, const char *name, const QString &title, QRect geometry)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    g->setGeometry(geometry);
    return g;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLineEdit *edit(QWidget *parent, const QString &name, QRect geometry, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    e->setGeometry(geometry);
    return e;
}

DropDownList *dropDown(QWidget *parent, const QString &name, QRect geometry)
{
    auto *d = new DropDownList(parent);
    d->setObjectName(name);
    d->setGeometry(geometry);
    return d;
}

void setHint(QWidget *w, const char *hint)
{
    w->setProperty("hintText", QString::fromLatin1(hint));
    w->setToolTip(QString::fromLatin1(hint));
}

QString numbered(const char *stem, int n)
{
    return QLatin1String(stem) + QString::number(n);
}

const char *const kDescriptions[] = {"4 course guitar",
                                     "5 course guitar",
                                     "5 course lute",
                                     "6 course lute",
                                     "7 course lute",
                                     "8 course lute",
                                     "9 course lute",
                                     "10 course lute",
                                     "11 course lute",
                                     "12 course lute",
                                     "13 course lute",
                                     "Theorbo",
                                     "Archlute",
                                     "",
                                     ""};

} // namespace

TList::TList(Shell &shell, SetDocument &document, HintsSwitch &hints, bool noteFont, Links links,
             QWidget *parent)
    : QMainWindow(parent), m_shell(shell), m_document(document),
      m_instrument(document.instrument()), m_hints(hints), m_noteFont(noteFont),
      m_links(std::move(links))
{
    setObjectName(QStringLiteral("List"));
    setWindowTitle(listTitle());
    // Closing the window only hides it; the program ends with the main window.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedBorderFlags(*this);
    useDesignFace(*this);
    connect(&m_hints, &HintsSwitch::switched, this, [this](bool on) {
        if (isBuilt()) {
            Hints1->setChecked(on);
            showHints(on);
        }
    });
}

TList::~TList()
{
    // The fields lose their focus as they go: that is no leaving, and a
    // length out of range put right as it goes is no change.
    for (QLineEdit *field : m_tensionFields) {
        if (field)
            field->removeEventFilter(this);
    }
    for (SpinEdit *spin : {StringLen2, DiapLen, Adjust2}) {
        if (spin)
            spin->disconnect(this);
    }
}

void TList::ensureBuilt()
{
    if (isBuilt())
        return;
    // The undo is made with the controls: the start-up does not pay for it.
    m_undo = &m_document.listUndo();
    m_modified = m_document.listenToModified([this] { showModifiedMark(); });
    buildControls();
    buildMenus();
    // A switch reported before the controls existed shows now; without one
    // they keep their design (hints on, the item unchecked).
    if (m_hints.isApplied()) {
        Hints1->setChecked(m_hints.isOn());
        showHints(m_hints.isOn());
    }
    showInstrument();
    // From now on the controls follow the instrument, whoever changes it.
    m_listening = m_instrument.listen([this] { showInstrument(); });
}

void TList::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    m_client = client;
    buildInstrumentGroup(client);
    buildCourseGroups(client);
    buildTensionGroup(client);

    m_hinted = {client->findChild<QWidget *>(QStringLiteral("GroupBox2")),
                client->findChild<QWidget *>(QStringLiteral("GroupBox3")),
                client->findChild<QWidget *>(QStringLiteral("GroupBox4")),
                client->findChild<QWidget *>(QStringLiteral("GroupBox5")),
                client->findChild<QWidget *>(QStringLiteral("GroupBox6")),
                client->findChild<QWidget *>(QStringLiteral("GroupBox9")),
                client->findChild<QWidget *>(QStringLiteral("GroupBox8")),
                client->findChild<QWidget *>(QStringLiteral("Panel3")),
                instname,
                Ahz2,
                StringLen2,
                DiapLen};
}

void TList::buildInstrumentGroup(QWidget *client)
{
    auto *GroupBox7 = group(client, "GroupBox7", QStringLiteral("Instrument Variables"),
                            {8, 2, kTensionLeft + kTensionWidth - 8, 49});
    instname = new QComboBox(GroupBox7);
    instname->setObjectName(QStringLiteral("instname"));
    instname->setEditable(true);
    instname->setInsertPolicy(QComboBox::NoInsert);
    instname->setMaxVisibleItems(15);
    for (const char *d : kDescriptions)
        instname->addItem(QLatin1String(d));
    instname->setCurrentIndex(-1);
    instname->setEditText(QString());
    instname->setGeometry(8, 18, 170, 24);
    setHint(instname, "Select or type a descritpion");

    // Each caption, then its control right after it.
    int x = 196;
    auto place = [&](const char *labelName, const char *caption, QWidget *control) {
        QLabel *l = label(GroupBox7, QLatin1String(labelName), QLatin1String(caption), x, 22);
        x += l->width() + 6;
        control->setGeometry(x, 18, 62, 24);
        x += 62 + 24;
    };
    Ahz2 = new DropDownList(GroupBox7);
    Ahz2->setObjectName(QStringLiteral("Ahz2"));
    Ahz2->addItems(PitchStandards());
    Ahz2->select(-1);
    setHint(Ahz2, "Select pitch for a' in Hz.");
    place("Label25", "Pitch Standard", Ahz2);

    constexpr Instrument::Range length = Instrument::kStringLengthRange;
    constexpr Instrument::Range diapason = Instrument::kDiapasonLengthRange;
    StringLen2 = new SpinEdit(length.minimum, length.maximum, length.step, length.start, GroupBox7);
    StringLen2->setObjectName(QStringLiteral("StringLen2"));
    setHint(StringLen2, "Select stinglength");
    place("Label1", "String Length", StringLen2);

    DiapLen =
        new SpinEdit(diapason.minimum, diapason.maximum, diapason.step, diapason.start, GroupBox7);
    DiapLen->setObjectName(QStringLiteral("DiapLen"));
    setHint(DiapLen, "Select diapason string length");
    place("Label2", "Diapason String Length", DiapLen);

    // Ahz2Change, StringLen2Change, DiapLenChange. A length typed or stepped
    // in one go, until the field is left, is one step.
    connect(Ahz2, &DropDownList::userChanged, this, [this] {
        runStep(QStringLiteral("Pitch Standard"),
                [this] { m_instrument.choosePitchStandard(Ahz2->currentIndex()); });
    });
    connect(StringLen2, &SpinEdit::changed, this, [this] {
        runStep(
            QStringLiteral("Length"),
            [this] { m_instrument.changeStringLength(StringLen2->value()); }, StringLen2);
    });
    connect(DiapLen, &SpinEdit::changed, this, [this] {
        runStep(
            QStringLiteral("Diapason Length"),
            [this] { m_instrument.changeDiapasonLength(DiapLen->value()); }, DiapLen);
    });
    // The description is the instrument's as it is typed; it becomes a step
    // once the field is left or an item chosen.
    connect(instname, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (!m_showing)
            m_instrument.setDescription(text);
    });
    InstrumentUndo *undo = m_undo;
    for (SpinEdit *spin : {StringLen2, DiapLen})
        connect(spin, &QAbstractSpinBox::editingFinished, &undo->stack(),
                [undo] { undo->endRun(); });
    connect(instname->lineEdit(), &QLineEdit::editingFinished, &undo->stack(),
            [undo] { undo->takeDescription(); });
    connect(instname, &QComboBox::activated, &undo->stack(), [undo] { undo->takeDescription(); });
}

void TList::buildCourseGroups(QWidget *client)
{
    // The note face of the main window's note list, when it has one.
    std::optional<QFont> noteFont;
    if (m_noteFont) {
        noteFont = font();
        noteFont->setFamily(QStringLiteral("vardune"));
    }
    // The narrower column of fundamental materials takes the longest
    // default name, "Gut / gut equiv", in a narrower cut of the face.
    QFont materialFont = font();
    materialFont.setStretch(QFont::SemiCondensed);
    const int top = kTensionTop;
    const int height = kTensionHeight;
    auto *GroupBox2 = group(client, "GroupBox2", QStringLiteral("Pitch"), {8, top, 100, height});
    setHint(GroupBox2, "Enter pitch");
    auto *GroupBox3 =
        group(client, "GroupBox3", QStringLiteral("String material"), {112, top, 120, height});
    setHint(GroupBox3, "Select string material");
    auto *GroupBox9 = group(client, "GroupBox9", QStringLiteral("Diap?"), {236, top, 44, height});
    setHint(GroupBox9, "Check if diapason present");
    auto *GroupBox4 = group(client, "GroupBox4", QStringLiteral("Octave String Material"),
                            {284, top, 136, height});
    setHint(GroupBox4, "Select octave string material");
    auto *GroupBox5 =
        group(client, "GroupBox5", QStringLiteral("Diam (mm)"), {424, top, 100, height});
    setHint(GroupBox5, "String diameters in mm.");
    auto *GroupBox6 =
        group(client, "GroupBox6", QStringLiteral("Oct. Diam (mm)"), {528, top, 110, height});
    setHint(GroupBox6, "Octave string diam's in mm.");

    for (int i = 0; i < kCourseCount; ++i) {
        const int n = i + 1;
        const int y = rowY(i);
        label(GroupBox2, numbered("Label", 9 + n), QString::number(n), 10, y + 3);
        pitch[i] = dropDown(GroupBox2, numbered("pitch", n), {30, y, 62, kRowHeight});
        if (noteFont)
            pitch[i]->setFont(*noteFont); // before the items: far cheaper than after
        pitch[i]->addItems(NoteNames());
        pitch[i]->setMaxVisibleItems(20);
        pitch[i]->select(-1);
        fundMat[i] = dropDown(GroupBox3, numbered("fundMat", n), {8, y, 104, kRowHeight});
        fundMat[i]->setFont(materialFont); // before the items, like the note face
        OctMat[i] = dropDown(GroupBox4, numbered("OctMat", n), {8, y, 120, kRowHeight});
        if (n >= kFirstDiapason) {
            diapCHk[i] = new QCheckBox(GroupBox9);
            diapCHk[i]->setObjectName(numbered("diapCHk", n));
            diapCHk[i]->setGeometry(14, y + 2, 20, 18);
            // diapCHk7Click
            connect(diapCHk[i], &QCheckBox::clicked, this, [this, n](bool checked) {
                runStep(QStringLiteral("Box"),
                        [this, n, checked] { m_instrument.clickDiapason(n, checked); });
            });
        }
        fdia[i] = edit(GroupBox5, numbered("fdia", n), {12, y, 76, kRowHeight}, true);
        oDia[i] = edit(GroupBox6, numbered("oDia", n), {17, y, 76, kRowHeight}, true);

        // fundMat1KeyDown, pitch1Change and fundMat1Change: a choice, and
        // Delete, are steps named by the list. Any other key only
        // recalculates (Ctrl of Ctrl+Z too): no step of its own.
        const std::tuple<DropDownList *, Instrument::List, QString> lists[3] = {
            {pitch[i], Instrument::List::Note, QStringLiteral("Note")},
            {fundMat[i], Instrument::List::Material, QStringLiteral("Material")},
            {OctMat[i], Instrument::List::OctaveMaterial, QStringLiteral("Octave Material")}};
        for (const auto &[list, kind, step] : lists) {
            connect(list, &DropDownList::keyDown, this,
                    [this, n, kind, list, step](QKeyEvent *e, bool *) {
                        const bool deleteKey = e->key() == Qt::Key_Delete;
                        const auto key = [&] {
                            m_instrument.keyInList(kind, n, list->currentIndex(), deleteKey);
                        };
                        if (deleteKey)
                            runStep(step, key);
                        else
                            run(key);
                    });
            connect(list, &DropDownList::userChanged, this, [this, n, kind, list, step] {
                runStep(step, [&] { m_instrument.choose(kind, n, list->currentIndex()); });
            });
        }
    }
}

void TList::buildTensionGroup(QWidget *client)
{
    auto *GroupBox8 = group(client, "GroupBox8", QStringLiteral("Tension"),
                            {kTensionLeft, kTensionTop, kTensionWidth, kTensionHeight});
    setHint(GroupBox8, "suggested tensions used in calulations");
    Label3 =
        label(GroupBox8, QStringLiteral("Label3"), QStringLiteral("Suggested Tension (N)"), 8, 24);
    Label3->setWordWrap(true);
    Label3->setGeometry(8, 20, kTensionWidth - 16, 34);

    constexpr int kFields = Instrument::kTensionFieldCount;
    const char *const labelNames[kFields] = {"Label4", "Label5", "Label6",
                                             "Label7", "Label8", "Label24"};
    const char *const captions[kFields] = {"1st Course", "2nd Course", "3rd Course+",
                                           "Octaves",    "Diapasons",  "Oct Diap"};
    const char *const fieldNames[kFields] = {"ten1", "ten2", "ten3", "tenO", "tenD", "tenOD"};
    QLabel *labels[kFields + 1] = {};
    for (int i = 0; i < kFields; ++i) {
        labels[i] = label(GroupBox8, QLatin1String(labelNames[i]), QLatin1String(captions[i]), 8,
                          61 + 28 * i);
    }
    labels[kFields] =
        label(GroupBox8, QStringLiteral("Label9"), QStringLiteral("Adjust %"), 8, 235);
    // The fields line up right of the widest caption.
    int fieldLeft = 0;
    for (QLabel *l : labels)
        fieldLeft = std::max(fieldLeft, 8 + l->width() + 4);
    const int fieldWidth = kTensionWidth - 8 - fieldLeft;
    for (int i = 0; i < Instrument::kTensionFieldCount; ++i) {
        // The four stopped-course fields are typed into in Override mode only.
        QLineEdit *field =
            edit(GroupBox8, QLatin1String(fieldNames[i]), {fieldLeft, 58 + 28 * i, fieldWidth, 22},
                 i < Instrument::kStoppedTensionFields);
        field->installEventFilter(this);
        m_tensionFields[static_cast<std::size_t>(i)] = field;
        // The instrument holds what is typed, though it takes it only on
        // Enter or on leaving the field.
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            m_undo->endRun();
            run([&] { m_instrument.typeTension(i, text); });
        });
    }
    constexpr Instrument::Range adjust = Instrument::kAdjustRange;
    Adjust2 = new SpinEdit(adjust.minimum, adjust.maximum, adjust.step, adjust.start, GroupBox8);
    Adjust2->setObjectName(QStringLiteral("Adjust2"));
    Adjust2->setGeometry(fieldLeft, 231, fieldWidth, 24);
    // Adjust2Change
    connect(Adjust2, &SpinEdit::changed, this, [this] {
        runStep(
            QStringLiteral("Adjust"), [this] { m_instrument.changeAdjust(Adjust2->value()); },
            Adjust2);
    });
    InstrumentUndo *undo = m_undo;
    connect(Adjust2, &QAbstractSpinBox::editingFinished, &undo->stack(),
            [undo] { undo->endRun(); });

    auto *Panel3 = new QFrame(GroupBox8);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::Panel);
    Panel3->setFrameShadow(QFrame::Raised);
    Panel3->setGeometry(8, 272, kTensionWidth - 16, 100);
    setHint(Panel3, "Click to toggle overide/suggest tension modes");
    Button1 = new QPushButton(QStringLiteral("Overide"), Panel3);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(25, 12, 76, 25);
    Button1->setAutoDefault(false);
    Panel4 = new QLabel(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel4->setAlignment(Qt::AlignCenter);
    Panel4->setAutoFillBackground(true);
    // The status panel keeps the system's button face and window text.
    QPalette panel = Panel4->palette();
    panel.setColor(QPalette::Window, Panel4->style()->standardPalette().color(QPalette::Button));
    panel.setColor(QPalette::WindowText, Panel4->style()->standardPalette().color(
                                             QPalette::Active, QPalette::WindowText));
    Panel4->setPalette(panel);
    Panel4->setGeometry(8, 50, kTensionWidth - 32, 38);
    // Button1Click: the mode switch.
    connect(Button1, &QPushButton::clicked, this, [this] {
        runStep(QStringLiteral("Mode"), [this] { m_instrument.switchTensionMode(); });
    });
}

void TList::FormCreate()
{
    m_instrument.create();
    // The outer size follows the tension group's designed bounds.
    fixOuterSize(*this,
                 {static_cast<int>(std::lround(1.022 * (kTensionLeft + kTensionWidth))),
                  static_cast<int>(std::lround(1.12 * (kTensionTop + kTensionHeight)))},
                 true);
}

void TList::FormActivate()
{
    if (m_shell.isActivationSuppressed(this))
        return;
    try {
        showAfter([this] { m_instrument.activate(); });
    } catch (...) {
        // Closing the error box activates the window again: that echo must
        // not raise the same error once more.
        m_shell.suppressActivationEcho(this);
        throw;
    }
}

bool TList::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        m_shell.guarded([this] { FormActivate(); });
    return QMainWindow::event(e);
}

void TList::setVisible(bool visible)
{
    if (visible)
        ensureBuilt();
    QMainWindow::setVisible(visible);
}

void TList::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_shownOnce) {
        m_shownOnce = true;
        centreOnScreen(*this);
    }
}

void TList::showAfter(const std::function<void()> &operation)
{
    // The instrument is shown again also when it did not change: a control
    // may show a choice that the instrument refused (an unnamed material).
    // A change was shown as the instrument told it.
    const int shows = m_shows;
    const auto show = qScopeGuard([this, shows] {
        if (m_shows == shows)
            showInstrument();
    });
    operation();
}

void TList::run(const std::function<void()> &operation)
{
    m_shell.guarded([&] { showAfter(operation); });
}

void TList::runStep(const QString &name, const std::function<void()> &operation, const QObject *run)
{
    m_shell.guarded([&] {
        const InstrumentUndo::Step step(m_undo, name, run);
        showAfter(operation);
    });
}

int TList::tensionFieldOf(const QObject *field) const
{
    const auto it = std::find(m_tensionFields.begin(), m_tensionFields.end(), field);
    return it == m_tensionFields.end() ? -1 : static_cast<int>(it - m_tensionFields.begin());
}

bool TList::eventFilter(QObject *watched, QEvent *e)
{
    const int field = tensionFieldOf(watched);
    if (field >= 0) {
        // Taking a tension is a step; taking it again, by Enter or by
        // leaving the field, is part of it until the field is typed into.
        if (e->type() == QEvent::KeyPress) {
            // ten1KeyDown and tenDKeyDown: Enter takes the tension.
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                runStep(
                    QStringLiteral("Tension"),
                    [this, field] {
                        m_instrument.enterTension(field, [this] {
                            showInstrument();
                            m_shell.alertBox(Platform::Box::Warning,
                                             QStringLiteral("Invalid Entry!"));
                        });
                    },
                    watched);
            }
        } else if (e->type() == QEvent::FocusOut) {
            // ten1Exit and tenDExit: leaving the field for another control of
            // this window; the window losing the focus (a message box,
            // another window) is no leaving.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                runStep(
                    QStringLiteral("Tension"),
                    [this, field] { m_instrument.leaveTensionField(field); }, watched);
        }
    }
    return QMainWindow::eventFilter(watched, e);
}
