#pragma once

#include "analysis/choices.h"

/// Analysis choices with every field away from its default and from its
/// neighbours, a wound string's design and nut groups among them; every real
/// a binary fraction, which a JSON number holds exactly (a nut's length is
/// held to a tenth of a millimetre).
inline analysis::Choices everyChoiceSet()
{
    using namespace analysis;
    Choices c;
    c.profile.mode = ProfileMode::Custom;
    c.profile.equalStopped = 36.5L;
    c.profile.equalOctave = 27.25L;
    c.profile.equalDiapason = 41.75L;
    c.profile.scaledFirst = 38.5L;
    c.profile.scaledStep = 2.5L;
    c.profile.scaledFloor = 19.5L;
    c.profile.custom[{3, true}] = 24.25L;
    c.profile.custom[{3, false}] = 33.125L;
    c.profile.custom[{14, false}] = 45.5L;
    c.strings[0] = 1;
    c.strings[1] = 2;
    c.strings[7] = 1;
    c.strings[12] = 2;
    c.analysedAt = 392;
    c.retune = Retune::KeepGauges;
    c.tensionUnit = TensionUnit::PoundForce;
    c.diameterUnit = DiameterUnit::Thou;
    c.snap = Snap::NextThinner;
    c.equivalentMaterial = 5;
    StringDesign wound;
    wound.kind = StringKind::Wound;
    wound.coreMaterial = 3;
    wound.coreDiameter = 0.625L;
    wound.layers.push_back({QStringLiteral("copper"), 8960.0L, WireShape::Round, 0.125L, 0.25L});
    c.designs[{14, false}] = wound;
    c.bassFigures = true;
    c.nutGroups = {{QStringLiteral("Fingerboard"), 5855, {1, 2, 3, 4, 5, 6}},
                   {QStringLiteral("Bass rider"), 7603, {7, 8}},
                   {QStringLiteral("Theorbo's nut \"b\""), 30000, {10, 11, 12, 13, 14}}};
    return c;
}
