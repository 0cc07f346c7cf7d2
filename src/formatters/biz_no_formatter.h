#pragma once

#include <QString>

class QLineEdit;

// Formats a business number while it is typed or pasted: at most ten digits, hyphens after
// the third and the fifth as soon as digits follow them (123-4, 123-45-6, 123-45-67890).
class BizNoFormatter
{
public:
    // The text to show for the proposed contents; the previous contents do not matter.
    static QString formatEditUpdate(const QString &oldValue, const QString &newValue);
    static QString format(const QString &typed);

    // Reformats every user edit of the field and leaves the cursor at the end.
    static void attach(QLineEdit *field);
};
