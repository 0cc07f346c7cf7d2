/*
 * Wraps the program's singletons and widgets in small calls that tests make instead of going
 * through each class directly. The Navigator, ThemeMode and widgets are read at call time, so each
 * result reflects the page or dialog on top at that moment. Input goes through real key and
 * input-method events. Reads of table contents and colours also go through the model and the drawn
 * viewport, as a user would see them.
 */
#include "restock_gui_support.h"

#include "app/app_theme.h"
#include "kit/navigator.h"
#include "themes/theme_mode.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace RestockGui {

QVariantMap entry(qint64 id, const QVariant &category, const QVariant &name, const QVariant &date)
{
    QVariantMap row{{u"id"_s, id}, {u"type"_s, u"blind"_s}};
    if (category.isValid())
        row.insert(u"category"_s, category);
    if (name.isValid())
        row.insert(u"name"_s, name);
    if (date.isValid())
        row.insert(u"date"_s, date);
    return row;
}

void useTheme(const QString &mode)
{
    // The stored mode and the applied theme are set together so they stay matched.
    ThemeMode::instance().setMode(mode);
    applyTheme(mode);
}

QWidget *currentPage()
{
    return Navigator::instance().currentPage();
}

void typeText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // Ctrl+A selects the old text so Delete clears it; without it the commit would land beside the
    // old text.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // A commit-only input method event inserts the whole string at once, with no per-key events.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(edit, &commit);
}

QWidget *inDialog(const QString &name)
{
    QWidget *dialog = Navigator::instance().currentDialog();
    // Null both when no dialog is open and when the dialog has no child of that name.
    return dialog ? dialog->findChild<QWidget *>(name) : nullptr;
}

QStringList columnTexts(const QTableView *table, int column)
{
    QStringList texts;
    const QAbstractItemModel *model = table->model();
    // Goes through the view's model, so a narrowed model yields only the rows it shows; with no
    // rows the list is empty.
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

int pixelsNear(QTableView *table, int row, int column, const QColor &color)
{
    // Scrolling first keeps the cell's visualRect inside the viewport, so the grab holds the cell.
    table->scrollTo(table->model()->index(row, column));
    const QRect cell = table->visualRect(table->model()->index(row, column));
    const QImage image = table->viewport()->grab(cell).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Sum of channel differences with alpha ignored: pixel (200,30,30) against (210,40,40)
            // gives 10+10+10 = 30, under 60, so it counts.
            const int distance = qAbs(pixel.red() - color.red()) + qAbs(pixel.green() - color.green())
                                 + qAbs(pixel.blue() - color.blue());
            if (distance < 60)
                ++count;
        }
    }
    return count;
}

} // namespace RestockGui
