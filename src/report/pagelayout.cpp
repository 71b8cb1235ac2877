// The printed page of the string list as texts, points and rules.
#include "pagelayout.h"

#include "physics/numtext.h"

#include <cstdint>

namespace {

// round(tenths / 10) to the nearest whole number, a half going to the even
// neighbour. The column factors 1.5 and 6.3 are decimal numbers. As a binary
// real 6.3 is not exact (a double is a little below it, an x87 extended a
// little above), so a product that should be an exact half (C an odd
// multiple of 5, such as 45 x 6.3 = 283.5, which must give 284) can land
// beside the half: in extended precision 1295 x 6.3 rounds to 8159 instead of
// 8158. Counting in whole tenths keeps every half exact for any C.
int roundTenthsHalfEven(std::int64_t tenths)
{
    const bool negative = tenths < 0;
    const std::int64_t magnitude = negative ? -tenths : tenths;
    std::int64_t whole = magnitude / 10;
    const std::int64_t rest = magnitude % 10;
    if (rest > 5 || (rest == 5 && whole % 2 != 0))
        ++whole;
    return static_cast<int>(negative ? -whole : whole);
}

// Column unit times a factor given in tenths, rounded as above.
int column(int unit, int factorTenths)
{
    return roundTenthsHalfEven(static_cast<std::int64_t>(unit) * factorTenths);
}

} // namespace

PageLayout layoutStringList(const ReportInput &input, int width, int height, bool noteFontInUse,
                            const TextMeasure &measure)
{
    const int largeHeight = height / 30;
    const int smallHeight = height / 65;
    const int step = height / 45;
    const int unit = width / 9;

    const int pitchX = unit;
    const int materialX = column(unit, 15);
    const int tensionX = 3 * unit;
    const int diameterX = 4 * unit;
    const int octMaterialX = 5 * unit;
    const int octTensionX = column(unit, 63);
    const int octDiameterX = 7 * unit;

    const PageFont large{pageSerifFace(), largeHeight, true};
    const PageFont small{noteFontInUse ? pageNoteFace() : pageSerifFace(), smallHeight, false};

    PageLayout page;
    auto text = [&page](const QString &s, int x, int y, const PageFont &font) {
        page.texts.push_back(PageText{s, x, y, font});
    };
    auto rule = [&page, unit](int y) { page.rules.push_back(PageRule{y, unit, 8 * unit}); };
    auto centred = [&](const QString &s, int y) {
        text(s, width / 2 - measure.textWidth(s, large) / 2, y, large);
    };

    int y = largeHeight + height / 57;
    centred(QStringLiteral("Mirravo32"), y);
    y += largeHeight;
    centred(QStringLiteral("String List For ") + input.description, y);
    y += 2 * largeHeight;

    text(QStringLiteral("Pitch"), pitchX, y, small);
    text(QStringLiteral("Fundamental"), materialX, y, small);
    text(QStringLiteral("Tens(N)"), tensionX, y, small);
    text(QStringLiteral("Diam(mm)"), diameterX, y, small);
    text(QStringLiteral("Octave"), octMaterialX, y, small);
    text(QStringLiteral("Tens(N)"), octTensionX, y, small);
    text(QStringLiteral("Diam(mm)"), octDiameterX, y, small);
    y += step;
    rule(y);

    for (const ReportCourse &course : input.courses) {
        if (!course.hasNote)
            continue;
        const ReportTensions tensions = reportTensions(course.record);
        const QString marker = tensions.diapason ? QStringLiteral("*") : QString();
        y += step;
        text(course.noteText, pitchX, y, small);
        text(course.fundMatText, materialX, y, small);
        text(RealToText(tensions.fundamental, 1), tensionX, y, small);
        text(course.fundDiamText + marker, diameterX, y, small);
        if (course.hasOctave) {
            text(course.octMatText, octMaterialX, y, small);
            text(RealToText(tensions.octave, 1), octTensionX, y, small);
            text(course.octDiamText + marker, octDiameterX, y, small);
        }
    }

    y += step;
    rule(y);
    y += step;
    text(QStringLiteral("String Length ") + QString::number(input.stringLength) +
             QStringLiteral(" cm."),
         pitchX, y, small);
    if (input.anyDiapason)
        text(QStringLiteral("Diapason length ") + QString::number(input.diapasonLength) +
                 QStringLiteral(" cm."),
             diameterX, y, small);
    y += step;
    text(QStringLiteral("Pitch Standard a'=") + input.pitchStandard + QStringLiteral(" Hz."),
         pitchX, y, small);
    if (input.anyDiapason)
        text(QStringLiteral("*=Diapason"), diameterX, y, small);
    y += step;
    rule(y);
    y += step;
    rule(y);
    return page;
}
