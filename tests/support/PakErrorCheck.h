#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "util/Errors.h"

namespace pak {

inline std::string_view kindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::DamagedPackage:
            return "DamagedPackage";
        case ErrorKind::File:
            return "File";
        case ErrorKind::FormatLimit:
            return "FormatLimit";
        case ErrorKind::WrongRequest:
            return "WrongRequest";
        case ErrorKind::Cancelled:
            return "Cancelled";
        case ErrorKind::OutputRefused:
            return "OutputRefused";
    }
    return "?";
}

// Passes when `run` throws a PakError of the kind `expected`.
template <typename Run>
::testing::AssertionResult throwsPakError(Run run, ErrorKind expected) {
    try {
        run();
    } catch (const PakError& error) {
        if (error.kind() == expected) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "a PakError of kind " << kindName(error.kind()) << " instead of "
               << kindName(expected) << ": " << error.what();
    }
    return ::testing::AssertionFailure() << "no PakError, " << kindName(expected) << " expected";
}

}  // namespace pak

// Expects `statement` to throw a PakError of kind `expectedKind`; more text can be streamed in.
#define EXPECT_PAK_ERROR(statement, expectedKind) \
    EXPECT_TRUE(::pak::throwsPakError([&] { statement; }, expectedKind))
