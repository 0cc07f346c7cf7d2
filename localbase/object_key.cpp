/*
 * Accepts a key only if every byte is an ASCII letter, a digit or one of the listed marks.
 */
#include "object_key.h"

#include <cstring>

namespace localbase {

bool isAllowedObjectKey(const std::string &name)
{
    static const char marks[] = "_/!-.*'() &$@=;:+,?";
    for (const unsigned char c : name) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // The NUL test is needed because strchr also finds the terminator of marks.
        if (!alnum && (c == '\0' || !std::strchr(marks, c)))
            return false;
    }
    return true;
}

} // namespace localbase
