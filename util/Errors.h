#pragma once

#include <stdexcept>
#include <string>

// Every failure the core reports is a PakError: its message names the file or value and the
// cause, ready to be shown to the user as it stands.
class PakError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A value that does not fit the integer it must be stored in.
class OverflowError : public PakError {
  public:
    using PakError::PakError;
};

// A read position before the start of the package.
class PositionError : public PakError {
  public:
    using PakError::PakError;
};

// A package whose offsets or counts point past its end or cannot be right.
class DamagedPackageError : public PakError {
  public:
    using PakError::PakError;
};

// A file or folder that cannot be opened, created or written.
class FileError : public PakError {
  public:
    using PakError::PakError;
};

// A helper called outside the limits it documents (a base of 1, a byte count of -3...).
class LimitError : public PakError {
  public:
    using PakError::PakError;
};

// Thrown by a display's event pump when the user asked to leave in the middle of a run.
class RunCancelled : public PakError {
  public:
    RunCancelled() : PakError("The run was cancelled") {}
};
