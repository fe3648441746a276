/*
 * Gives the class name of an exception: the program's own types report their declared name, and
 * any other exception gets its demangled type name, or the raw type name when demangling fails.
 */
#include "core/errors.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

QString exceptionClassName(const std::exception& e) {
    if (const auto* own = dynamic_cast<const EMorvikError*>(&e))
        return QString::fromLatin1(own->className());
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : typeid(e).name());
}
