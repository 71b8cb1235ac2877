// The nut groups: the list's two, their checks, and courses and lengths as texts.
#include "nutgroups.h"

#include "physics/pitch.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>

namespace analysis {

namespace {

bool isIndex(int index, int count)
{
    // The range is half-open: 0 up to count − 1.
    return index >= 0 && index < count;
}

// A group named in a sentence: its name, else its place.
QString groupName(const NutGroup &group, std::size_t index)
{
    // A blank name falls back to the group's 1-based place, so index 1 gives "nut group 2".
    const QString name = group.name.trimmed();
    return name.isEmpty() ? QStringLiteral("nut group %1").arg(index + 1) : name;
}

} // namespace

bool hasStrings(const stringOb &record)
{
    // A course counts as strung only when both its note and its fundamental's material are valid
    // indexes. Other courses join no group and are never reported as left out.
    return isIndex(record.pitchIdx, kNoteCount) && isIndex(record.fundMat, kMaterials);
}

int tenthsOfCentimetres(int cm)
{
    // The value is widened to 64 bits before multiplying, so a large input cannot overflow, then
    // clamped back into int range; 60 gives 6000.
    const long long tenths = static_cast<long long>(cm) * 100;
    return static_cast<int>(std::clamp<long long>(tenths, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

NutGroups listNutGroups(const Subject &subject)
{
    // Always exactly two groups, even when one gets no courses. Courses are numbered from 1, and
    // any isDiap other than 1 goes to the fingerboard.
    NutGroup fingerboard{
        QStringLiteral("Fingerboard"), tenthsOfCentimetres(subject.stringLength), {}};
    NutGroup diapasons{
        QStringLiteral("Diapasons"), tenthsOfCentimetres(subject.diapasonLength), {}};
    for (std::size_t i = 0; i < subject.courses.size(); ++i) {
        const stringOb &r = subject.courses[i];
        if (hasStrings(r))
            (r.isDiap == 1 ? diapasons : fingerboard).courses.push_back(static_cast<int>(i) + 1);
    }
    return {fingerboard, diapasons};
}

QString nutLengthRefusal(const QString &name)
{
    return QStringLiteral("Length of %1 (mm): enter a number above 0 and at most 3000.").arg(name);
}

QString nutCoursesRefusal(const QString &name)
{
    return QStringLiteral("Courses of %1: enter courses from 1 to %2, as 1-11 or 12, 13.")
        .arg(name)
        .arg(kCourses);
}

QString nutGroupsFault(const NutGroups &groups)
{
    // The checks run in order and stop at the first fault, so the message names only one. An empty
    // text means no fault was found.
    if (groups.empty())
        return QStringLiteral("Nut groups: keep the fingerboard's.");
    if (groups.size() > static_cast<std::size_t>(kMostNutGroups))
        return QStringLiteral("Nut groups: at most %1.").arg(kMostNutGroups);
    QSet<QString> names;
    std::array<std::size_t, kCourses> owner{};
    // groups.size() marks a course that no group has claimed yet, since no group index reaches it.
    owner.fill(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const NutGroup &group = groups[g];
        const QString name = group.name.trimmed();
        if (name.isEmpty())
            return QStringLiteral("Name of nut group %1: enter a name.").arg(g + 1);
        // The loads are told by name.
        if (names.contains(name.toCaseFolded()))
            return QStringLiteral("Name of nut group %1: %2 names another group too.")
                .arg(g + 1)
                .arg(name);
        names.insert(name.toCaseFolded());
        if (group.tenths < 1 || group.tenths > kLongestNutTenths)
            return nutLengthRefusal(name);
        for (const int course : group.courses) {
            if (course < 1 || course > kCourses)
                return nutCoursesRefusal(name);
            std::size_t &first = owner[static_cast<std::size_t>(course - 1)];
            // A course already claimed is reported against the group that took it first, by its
            // name or place.
            if (first != groups.size())
                return QStringLiteral("Courses of %1: course %2 is in %3 too.")
                    .arg(name)
                    .arg(course)
                    .arg(groupName(groups[first], first));
            first = g;
        }
    }
    return {};
}

int courseInNoGroup(const Subject &subject, const NutGroups &groups)
{
    // Relies on courseTenths leaving 0 for a course in no group. Returns the first such strung
    // course, 1-based, or 0 when every strung course has a length.
    const std::array<int, kCourses> tenths = courseTenths(groups);
    for (std::size_t i = 0; i < subject.courses.size(); ++i) {
        if (hasStrings(subject.courses[i]) && tenths[i] == 0)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

std::array<int, kCourses> courseTenths(const NutGroups &groups)
{
    std::array<int, kCourses> out{};
    for (const NutGroup &group : groups) {
        for (const int course : group.courses) {
            // The first group to list a course sets its length. Later listings and out-of-range
            // courses are ignored.
            if (course >= 1 && course <= kCourses && out[static_cast<std::size_t>(course - 1)] == 0)
                out[static_cast<std::size_t>(course - 1)] = group.tenths;
        }
    }
    return out;
}

QString coursesText(const std::vector<int> &courses, QChar dash)
{
    QStringList parts;
    for (std::size_t i = 0; i < courses.size();) {
        // j runs to the end of a run of consecutive numbers: {1, 2, 3, 5, 7, 8} with a hyphen
        // gives "1-3, 5, 7-8". A repeated number breaks a run and is written again.
        std::size_t j = i;
        while (j + 1 < courses.size() && courses[j + 1] == courses[j] + 1)
            ++j;
        if (j > i) {
            parts << QString::number(courses[i]) + dash + QString::number(courses[j]);
        } else {
            for (std::size_t k = i; k <= j; ++k)
                parts << QString::number(courses[k]);
        }
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

std::optional<std::vector<int>> coursesFromText(const QString &text)
{
    static const QRegularExpression item(
        QStringLiteral("^(\\d{1,2})(?:\\s*[-\u2013]\\s*(\\d{1,2}))?$"));
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    static const QRegularExpression dash(QStringLiteral("\\s*([-\u2013])\\s*"));
    // Runs are kept whole when the blanks around their dash are taken out.
    QString compact = text.trimmed();
    // "1 – 11, 13" becomes "1–11, 13", which then splits on blanks and commas into two items.
    compact.replace(dash, QStringLiteral("\\1"));
    std::array<bool, kCourses> in{};
    if (!compact.isEmpty()) {
        for (const QString &part : compact.split(separators)) {
            const QRegularExpressionMatch m = item.match(part);
            if (!m.hasMatch())
                return std::nullopt;
            const int from = m.captured(1).toInt();
            const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt();
            // A 0, a course above kCourses or a reversed run such as 5-3 refuses the whole text. A
            // number of three digits already fails the pattern.
            if (from < 1 || to > kCourses || to < from)
                return std::nullopt;
            for (int c = from; c <= to; ++c)
                in[static_cast<std::size_t>(c - 1)] = true;
        }
    }
    // The flags merge duplicates and sort, so "3, 1-2, 2" gives 1, 2, 3. An empty or blank text
    // gives an empty list rather than none.
    std::vector<int> courses;
    for (int c = 1; c <= kCourses; ++c) {
        if (in[static_cast<std::size_t>(c - 1)])
            courses.push_back(c);
    }
    return courses;
}

QString nutCentimetres(int tenths)
{
    // Whole numbers throughout: a tenth of a millimetre is no binary fraction.
    const QString whole = QString::number(tenths / 100);
    // Two decimals appear only when the last digit is not 0: 6055 gives 60.55, 6005 gives 60.05,
    // 6050 gives 60.5 and 6000 gives 60.0.
    if (tenths % 10 != 0)
        return whole + QStringLiteral(".%1").arg(tenths % 100, 2, 10, QLatin1Char('0'));
    return whole + QStringLiteral(".%1").arg((tenths % 100) / 10);
}

} // namespace analysis
