#pragma once

#include "physics/errors.h"

#include <QMetaType>
#include <QTest>

#include <functional>

/// The kind of error an operation under test is expected to raise.
enum class Failure
{
    None,
    Conversion,
    ListIndex,
    DivisionByZero,
    InvalidOperation,
    Overflow,
    File
};
Q_DECLARE_METATYPE(Failure)

/// Runs \a run and checks that it raises exactly \a failure.
inline void expectFailure(Failure failure, const std::function<void()> &run)
{
    switch (failure) {
    case Failure::None:
        run();
        break;
    case Failure::Conversion:
        QVERIFY_THROWS_EXCEPTION(ConversionError, run());
        break;
    case Failure::ListIndex:
        QVERIFY_THROWS_EXCEPTION(ListIndexError, run());
        break;
    case Failure::DivisionByZero:
        QVERIFY_THROWS_EXCEPTION(DivisionByZeroError, run());
        break;
    case Failure::InvalidOperation:
        QVERIFY_THROWS_EXCEPTION(InvalidOperationError, run());
        break;
    case Failure::Overflow:
        QVERIFY_THROWS_EXCEPTION(OverflowError, run());
        break;
    case Failure::File:
        QVERIFY_THROWS_EXCEPTION(FileError, run());
        break;
    }
}
