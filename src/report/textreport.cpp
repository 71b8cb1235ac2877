// The string list as text, as the clipboard gets it.
#include "textreport.h"

#include "physics/numtext.h"

QString buildTextReport(const ReportInput &input)
{
    const QString crlf = QStringLiteral("\r\n");

    QString text = QStringLiteral("String List For ") + input.description + crlf;
    text += QStringLiteral("Pitch Standard a' = ") + input.pitchStandard + QStringLiteral(" Hz.") +
            crlf;
    text += QStringLiteral("String Length ") + QString::number(input.stringLength) +
            QStringLiteral(" cm.") + crlf + crlf;
    if (input.anyDiapason)
        text += QStringLiteral("Diapason Length ") + QString::number(input.diapasonLength) +
                QStringLiteral("cm.") + crlf + crlf;

    for (const ReportCourse &course : input.courses) {
        if (!course.hasNote)
            continue;
        const ReportTensions tensions = reportTensions(course.record);
        const QString marker = tensions.diapason ? QStringLiteral("(diap)") : QString();

        text += crlf + course.noteText + QStringLiteral("  ") + course.fundMatText +
                QStringLiteral(" @ ") + RealToText(tensions.fundamental, 1) +
                QStringLiteral(" N ,") + course.fundDiamText + QStringLiteral(" mm ") + marker;
        if (course.hasOctave)
            text += QStringLiteral(" and ") + course.octMatText + QStringLiteral(" @ ") +
                    RealToText(tensions.octave, 1) + QStringLiteral(" N ,") + course.octDiamText +
                    QStringLiteral(" mm") + marker;
    }
    return text;
}
