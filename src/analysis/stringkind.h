#pragma once

namespace analysis {

/// How a string of the analysis is made.
enum class StringKind
{
    Plain,     ///< the list's material and diameter
    Wound,     ///< a core with one or two layers of wire
    Weighed,   ///< a piece weighed over its length
    Published, ///< the maker's gut-equivalent, or a unit weight
};

} // namespace analysis
