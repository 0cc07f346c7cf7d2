#pragma once

#include <string>

namespace localbase {

// The characters Storage accepts in an object key: ASCII letters, digits and a few marks
// (_ / ! - . * ' ( ) space & $ @ = ; : + , ?). Anything else, every non-ASCII byte included, is
// refused as the hosted service does, so a key that works here works there.
bool isAllowedObjectKey(const std::string &name);

} // namespace localbase
