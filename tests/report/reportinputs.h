#pragma once

#include "report/reportinput.h"

/// An 8-course lute at a' = 440, 60 cm and 100 cm, with every course empty.
inline ReportInput baseInput()
{
    ReportInput input;
    input.description = QStringLiteral("8 course lute");
    input.pitchStandard = QStringLiteral("440");
    input.stringLength = 60;
    input.diapasonLength = 100;
    for (ReportCourse &course : input.courses)
        course.record.init();
    return input;
}
