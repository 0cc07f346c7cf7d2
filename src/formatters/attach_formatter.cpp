#include "formatters/attach_formatter.h"

#include <QLineEdit>

// The field is the connection's context, so the connection ends with the field. setText does not
// emit textEdited, so setting the formatted text does not run this handler again.
void attachFormatter(QLineEdit *field, QString (*format)(const QString &typed))
{
    QObject::connect(field, &QLineEdit::textEdited, field, [field, format](const QString &text) {
        const QString formatted = format(text);
        if (formatted != text)
            field->setText(formatted);
        field->setCursorPosition(int(formatted.size()));
    });
}
