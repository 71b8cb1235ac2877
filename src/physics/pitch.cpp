// The note names, the pitch standards and the frequency of a note.
#include "pitch.h"

#include "checkedmath.h"
#include "real6.h"

const QStringList &NoteNames()
{
    static const QStringList names = {
        QStringLiteral("g''"),  QStringLiteral("f''+"), QStringLiteral("f''"),
        QStringLiteral("e''"),  QStringLiteral("e''-"), QStringLiteral("d''"),
        QStringLiteral("c''+"), QStringLiteral("c''"),  QStringLiteral("b'"),
        QStringLiteral("b'-"),  QStringLiteral("a'"),   QStringLiteral("a'-"),
        QStringLiteral("g'"),   QStringLiteral("f'+"),  QStringLiteral("f'"),
        QStringLiteral("e'"),   QStringLiteral("e'-"),  QStringLiteral("d'"),
        QStringLiteral("c'+"),  QStringLiteral("c'"),   QStringLiteral("b"),
        QStringLiteral("b-"),   QStringLiteral("a"),    QStringLiteral("a-"),
        QStringLiteral("g"),    QStringLiteral("f+"),   QStringLiteral("f"),
        QStringLiteral("e"),    QStringLiteral("e-"),   QStringLiteral("d"),
        QStringLiteral("c+"),   QStringLiteral("c"),    QStringLiteral("B"),
        QStringLiteral("B-"),   QStringLiteral("A"),    QStringLiteral("A-"),
        QStringLiteral("G"),    QStringLiteral("F+"),   QStringLiteral("F"),
        QStringLiteral("E"),    QStringLiteral("E-"),   QStringLiteral("D"),
        QStringLiteral("C+"),   QStringLiteral("C"),    QStringLiteral("B'"),
        QStringLiteral("B'-"),  QStringLiteral("A'"),   QStringLiteral("A'-"),
        QStringLiteral("G'"),   QStringLiteral("F'+"),  QStringLiteral("F'"),
        QStringLiteral("E'"),   QStringLiteral("E'-"),  QStringLiteral("D'"),
        QStringLiteral("C'+"),  QStringLiteral("C'"),
    };
    return names;
}

const QStringList &PitchStandards()
{
    static const QStringList standards = {QStringLiteral("494"), QStringLiteral("466"),
                                          QStringLiteral("440"), QStringLiteral("415"),
                                          QStringLiteral("392")};
    return standards;
}

long double pitchFrequency(int aHz, int index)
{
    const long double a = aHz;
    const long double p = checkedLog(a);
    const long double q = checkedLog(a);
    const long double r = checkedLog(a * 0.5L);
    // q - r is ln 2, taken as the difference of the two logarithms.
    const long double s =
        (static_cast<long double>(index) - kPitchStandardNoteIndex) * (q - r) * kOneTwelfth;
    return roundReal6(checkedExp(p - s));
}
