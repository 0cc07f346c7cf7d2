#pragma once

#include <stdexcept>
#include <string>

// A lookup the registry cannot answer: no factory for the type, or a controller that looks
// itself up while it is being built. Both are programming errors.
class RegistryError : public std::logic_error
{
public:
    explicit RegistryError(const std::string &what) : std::logic_error(what) {}
};
