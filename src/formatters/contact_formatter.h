#pragma once

#include <QString>

class QLineEdit;

// Formats a telephone number while it is typed or pasted: the digits are capped by prefix
// (02: 10, other 0: 11, else 8) and hyphens appear only once the number is complete. A number in
// international form (+82) becomes the national one.
class ContactFormatter
{
public:
    // The text to show for the proposed contents; the previous contents do not matter.
    static QString formatEditUpdate(const QString &oldValue, const QString &newValue);
    static QString format(const QString &typed);

    // Reformats every user edit of the field and leaves the cursor at the end.
    static void attach(QLineEdit *field);
};
