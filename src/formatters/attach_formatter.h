#pragma once

#include <QString>

class QLineEdit;

// Runs format over every user edit of the field (typing, pasting, dropping; not setText) and
// puts the cursor at the end, also after an edit in the middle.
void attachFormatter(QLineEdit *field, QString (*format)(const QString &typed));
