/*
 * Implements the TestGui helpers by working through the program's singletons: Navigator for the
 * page and dialog stack, Overlay for the loading state, and ThemeMode with applyTheme for styling.
 * columnTexts reads the table's model, while pixelsNear grabs the cell as it was painted.
 */
#include "gui_support.h"

#include "app/app_theme.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "themes/theme_mode.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace TestGui {

void useTheme(const QString &mode)
{
    ThemeMode::instance().setMode(mode);
    applyTheme(mode);
}

QWidget *currentPage()
{
    return Navigator::instance().currentPage();
}

QWidget *inDialog(const QString &name)
{
    QWidget *dialog = Navigator::instance().currentDialog();
    return dialog ? dialog->findChild<QWidget *>(name) : nullptr;
}

bool waitForIdle(int timeoutMs)
{
    return QTest::qWaitFor([] { return !Overlay::isShowing(); }, timeoutMs);
}

void closeDialogs()
{
    // Relies on each back() lowering dialogCount; if one left a dialog in place, this loop would
    // not end.
    while (Navigator::instance().dialogCount() > 0)
        Navigator::instance().back();
}

void typeText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // Ctrl+A then Delete empties the field first, so the committed text replaces the old text
    // instead of joining it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(edit, &commit);
}

QStringList columnTexts(const QTableView *table, int column)
{
    QStringList texts;
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

int pixelsNear(QTableView *table, int row, int column, const QColor &color)
{
    // Scrolls the cell into view first so visualRect gives its on-screen rectangle, and grab
    // captures only that part of the viewport.
    table->scrollTo(table->model()->index(row, column));
    const QRect cell = table->visualRect(table->model()->index(row, column));
    const QImage image = table->viewport()->grab(cell).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Distance is the sum of the three channel differences (0 to 765, alpha ignored);
            // under 60 counts, e.g. (250,0,0) against (255,20,10) is 5+20+10=35.
            const int distance = qAbs(pixel.red() - color.red())
                + qAbs(pixel.green() - color.green()) + qAbs(pixel.blue() - color.blue());
            if (distance < 60)
                ++count;
        }
    }
    return count;
}

} // namespace TestGui
