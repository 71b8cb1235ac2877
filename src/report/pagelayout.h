#pragma once

#include "report/reportinput.h"

#include <QString>

#include <vector>

/// A font of the printed page: face name, cell height in surface pixels and
/// underline.
struct PageFont
{
    QString face;
    int pixelHeight = 0;
    bool underline = false;

    friend bool operator==(const PageFont &, const PageFont &) = default;
};

/// One text of the page, drawn black on its own white background with its
/// top-left corner at (x, y), in surface pixels.
struct PageText
{
    QString text;
    int x = 0;
    int y = 0;
    PageFont font;

    friend bool operator==(const PageText &, const PageText &) = default;
};

/// A horizontal rule, one pixel black, at height y from x1 to x2.
struct PageRule
{
    int y = 0;
    int x1 = 0;
    int x2 = 0;

    friend bool operator==(const PageRule &, const PageRule &) = default;
};

/// The printed string list as data: texts in drawing order (a later text
/// covers an earlier one where they overlap) and the rules, top to bottom.
/// Nothing else is drawn; the surface is expected to be white already.
struct PageLayout
{
    std::vector<PageText> texts;
    std::vector<PageRule> rules;
};

/// Width of a text on the surface the page is drawn on, in surface pixels.
class TextMeasure
{
public:
    virtual ~TextMeasure() = default;

    /// Width in surface pixels of \a text drawn in \a font.
    virtual int textWidth(const QString &text, const PageFont &font) const = 0;
};

/// Face of the title lines, and of everything else without the note font.
inline QString pageSerifFace()
{
    return QStringLiteral("times new roman");
}

/// Face of the program's own note font.
inline QString pageNoteFace()
{
    return QStringLiteral("vardune");
}

/// The one-page string list on a surface of \a width by \a height pixels
/// (both 0 or more): the two centred, underlined title lines in
/// "times new roman" of height H div 30, then in the small font (height
/// H div 65, "vardune" when \a noteFontInUse, else "times new roman") the
/// column heads, a row for every course that has a note, the footer and the
/// rules, one line step (H div 45) apart; columns are multiples of W div 9.
/// \a measure gives the widths used to centre the titles; a title wider than
/// the surface starts left of it (negative x). Raises no error: every
/// tension comes from a six-byte real, which RealToText always formats.
PageLayout layoutStringList(const ReportInput &input, int width, int height, bool noteFontInUse,
                            const TextMeasure &measure);
