/*
 * Builds one style sheet for the text-entry widgets (line, plain and rich text edits, combo, date
 * and spin boxes) and for their label, hint and error labels. Fields get a grey fill and a
 * transparent 2 px bottom border. Focus colours that border primary, and the hasError property
 * colours it error. Placeholders %1 to %7 are filled by the single arg call at the end.
 */
#include "themes/input_decoration_theme.h"

#include "themes/color_scheme.h"
#include "themes/qss_color.h"

QString inputDecorationTheme(const QString &mode)
{
    // Selection uses primary as background with onPrimary text, the same pair as the filled
    // button.
    const ColorScheme s = colorScheme(mode);
    const bool dark = mode == QLatin1String("dark");
    const QString fill = dark ? QStringLiteral("#424242") : QStringLiteral("#EEEEEE");
    // floating fills %7, the fieldLabel colour: a lighter grey in dark mode so it stays readable
    // on the darker fill.
    const QString floating = dark ? QStringLiteral("#BDBDBD") : QStringLiteral("#757575");
    // The transparent bottom border keeps the 2 px reserved, so a field does not shift by 2 px
    // when focus or an error paints it.
    return QStringLiteral(
               "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QDateEdit, QSpinBox {"
               " background: %1; color: %2; border: none; border-bottom: 2px solid transparent;"
               " border-top-left-radius: 4px; border-top-right-radius: 4px; padding: 8px 12px;"
               " selection-background-color: %3; selection-color: %4; }\n"
               "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus,"
               " QDateEdit:focus, QSpinBox:focus { border-bottom: 2px solid %3; }\n"
               "QLineEdit[hasError=\"true\"], QPlainTextEdit[hasError=\"true\"],"
               " QComboBox[hasError=\"true\"] { border-bottom: 2px solid %5; }\n"
               // Read-only date fields are drawn without any underline.
               "QLineEdit[role=\"dateField\"], QLineEdit[role=\"dateField\"]:focus,"
               " QLineEdit[role=\"dateField\"][hasError=\"true\"] { border: none; }\n"
               "QLineEdit:disabled, QPlainTextEdit:disabled { color: %6; }\n"
               "QComboBox::drop-down { border: none; width: 28px; }\n"
               "QComboBox::down-arrow { image: url(:/icons/arrow_drop_down.svg); width: 24px;"
               " height: 24px; }\n"
               "QLabel[role=\"fieldLabel\"] { color: %7; font-size: 12px; }\n"
               "QLabel[role=\"fieldHint\"] { color: #9E9E9E; }\n"
               "QLabel[role=\"fieldError\"] { color: %5; font-size: 12px; }\n")
        .arg(fill, qssColor(s.onSurface), qssColor(s.primary), qssColor(s.onPrimary),
             qssColor(s.error), qssColor(s.onSurface, 0.38), floating);
}
