#pragma once

#include <stdexcept>
#include <string>

// The few kinds of error the program raises. They are thrown where the fault
// happens and caught only at the event boundary, which reports every one of
// them the same way.

class AppError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// A text that is not a number of the expected form.
class ConversionError : public AppError
{
public:
    using AppError::AppError;
};

/// A line or item outside a list.
class ListIndexError : public AppError
{
public:
    using AppError::AppError;
};

/// A division by zero, the logarithm of zero included.
class DivisionByZeroError : public AppError
{
public:
    using AppError::AppError;
};

/// An operation without a real result: the logarithm or square root of a negative number.
class InvalidOperationError : public AppError
{
public:
    using AppError::AppError;
};

/// A value too large for its type.
class OverflowError : public AppError
{
public:
    using AppError::AppError;
};

/// A file that cannot be created, opened, read or written.
class FileError : public AppError
{
public:
    using AppError::AppError;
};

/// No printer, or a printer that refuses the job.
class PrinterError : public AppError
{
public:
    using AppError::AppError;
};
