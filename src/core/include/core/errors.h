#pragma once
// Exception types of the program; each carries the class name that exception log entries show.

#include <QString>
#include <stdexcept>
#include <string>

class EMorvikError : public std::runtime_error {
public:
    explicit EMorvikError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
    [[nodiscard]] virtual const char* className() const noexcept { return "Exception"; }
    [[nodiscard]] QString message() const { return QString::fromUtf8(what()); }
};

#define MORVIK_DECLARE_ERROR(Name, Base)                                                                     \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
        [[nodiscard]] const char* className() const noexcept override { return #Name; }                      \
    };

MORVIK_DECLARE_ERROR(EDatabaseError, EMorvikError)  // dataset engine: bad field, packet, filter, state
MORVIK_DECLARE_ERROR(EFilterError, EDatabaseError)  // a filter text that does not parse
MORVIK_DECLARE_ERROR(ESocketError, EMorvikError)    // bus connection and discovery sockets
MORVIK_DECLARE_ERROR(EServerError, EMorvikError)    // link to the home server, server methods
MORVIK_DECLARE_ERROR(EReconcileError, EMorvikError) // a row the server refused
MORVIK_DECLARE_ERROR(EStoreError, EMorvikError)     // home server: its SQLite database
MORVIK_DECLARE_ERROR(EConvertError, EMorvikError)   // a text that is not the number it should be
MORVIK_DECLARE_ERROR(EComponentError,
                     EMorvikError) // a generated control whose name is empty, not valid or taken

// The class name of any exception: ours by their declared name, others demangled.
[[nodiscard]] QString exceptionClassName(const std::exception& e);
