/*
 * Drives the order lines editor as a user would, with mouse double-clicks and keystrokes on its
 * table cells. It checks the billed and amount figures, the cell validation marks, moving lines,
 * removing them behind a confirmation question, and the lines read back. Every test slot starts
 * from a fresh editor that init makes the navigator's only page inside one shared window, after
 * clearing any queued confirmation answers; cleanup closes dialogs left open. Helpers open a
 * cell's editor, commit it with Enter and find the visible cell editor. Most checks read the
 * model's display text, so they see what the user sees.
 */
#include "gui_support.h"
#include "key_typing.h"
#include "test_window.h"

#include "screens/order/form/order_lines_editor.h"
#include "kit/widgets/confirm_dialog.h"
#include "kit/widgets/navigator.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using Editor = OrderLinesEditor;

namespace {

// Builds a line whose product fields are fixed (id 7, combi blind, code CB-101); only name, unit,
// minimum, price, sizes and quantity vary. Sizes left at their default stay unset, and qty
// defaults to 1.
OrderLine line(const QString &name, const QString &unit, qint64 minTenths, qint64 price,
               std::optional<qint64> width = {}, std::optional<qint64> height = {}, qint64 qty = 1)
{
    OrderLine l;
    l.productId = 7;
    l.kind = u"blind"_s;
    l.category = u"combi"_s;
    l.name = name;
    l.code = u"CB-101"_s;
    l.unit = unit;
    l.minTenths = minTenths;
    l.unitPrice = price;
    l.widthTenths = width;
    l.heightTenths = height;
    l.qty = qty;
    return l;
}

} // namespace

// The lines table driven through its cells: figures follow each keystroke, the first failing
// cell is marked and shown, lines move and go (after the question), and what is set comes back.
class OrderLinesEditorTest : public QObject
{
    Q_OBJECT

private:
    // One window for the whole run, made in initTestCase; each test replaces only the page inside
    // it.
    std::unique_ptr<TestWindow> m_window;
    // Points at the page init created; the navigator replaces that page before every test.
    Editor *m_editor = nullptr;

    QTableView *table() const { return m_editor->tableView(); }
    // Display text of a cell, the same string the table paints.
    QString shown(int row, int column) const { return table()->model()->index(row, column).data().toString(); }

    // Opens the cell's editor as a double-click does and gives it.
    QLineEdit *openCell(int row, int column)
    {
        const QModelIndex cell = table()->model()->index(row, column);
        // Scrolling first puts the cell's centre inside the viewport, where the clicks must land,
        // even for rows far down.
        table()->scrollTo(cell);
        // A double-click as the platform delivers it: press, release, press as a double-click, release.
        const QPoint at = table()->visualRect(cell).center();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(table()->viewport(), Qt::LeftButton, {}, at);
        // Returns nullptr when no editor opened, for instance on a cell that is not editable.
        return openEditor();
    }

    // Enter in the cell: the view commits on its next turn, which comes before the next input.
    static void commit(QLineEdit *edit)
    {
        QTest::keyClick(edit, Qt::Key_Return);
        // Without this turn the next openCell could still find the closing editor visible.
        QCoreApplication::processEvents();
    }

    // The cell editor now open (one being closed may linger until the next turn).
    QLineEdit *openEditor() const
    {
        // Filtering by object name and by visibility skips any other line edit and an editor that
        // is still closing.
        for (QLineEdit *edit : table()->findChildren<QLineEdit *>(u"orderLineCellEdit"_s)) {
            if (edit->isVisible())
                return edit;
        }
        return nullptr;
    }

    void click(const QString &name)
    {
        auto *button = m_editor->findChild<QPushButton *>(name);
        // A missing or disabled button fails the test and names the button, instead of a click
        // that does nothing.
        QVERIFY2(button && button->isEnabled(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Line names in the editor's current order, used to check moves and removals.
    QStringList names() const
    {
        QStringList out;
        for (const OrderLine &l : m_editor->lines())
            out << l.name;
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The theme is chosen before the window is built; pixel checks later read the current mode
        // to get the error colour.
        TestGui::useTheme(u"light"_s);
        m_window = std::make_unique<TestWindow>(QSize(1200, 700));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->host()));
    }

    void init()
    {
        // Answers queued by a previous test would otherwise answer this test's first question.
        ConfirmDialog::clearNextAnswers();
        Navigator::instance().replaceAll([] { return new Editor; });
        m_editor = TestGui::currentPageAs<Editor>();
        QVERIFY(m_editor);
        QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    }

    void cleanup() { TestGui::closeDialogs(); }

    // The cells are typed in order; the last one is still open when the figures are read.
    void figuresFollowTyping_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<qint64>("minTenths");
        QTest::addColumn<QStringList>("typed"); // 가로, 세로, 수량, 단가; null: not typed
        QTest::addColumn<QString>("billed");
        QTest::addColumn<QString>("amount");

        // A null string marks a cell left untyped; isNull, not isEmpty, tells it apart.
        const QString skip;
        // 120 by 150 cm is 1.2 × 1.5 = 1.8 ㎡, above the 1.0 minimum; 1.8 × 2 × 12,300 = 44,280.
        // The comma in the typed price is accepted.
        QTest::newRow("sqm 120 x 150, 2 pieces") << u"sqm"_s << qint64(10)
                                                 << QStringList{u"120"_s, u"150"_s, u"2"_s, u"12,300"_s}
                                                 << u"1.8㎡"_s << u"44,280"_s;
        // 0.5 × 0.5 = 0.25 ㎡ is raised to the 1.5 minimum: 1.5 × 10,000 = 15,000.
        QTest::newRow("sqm under the minimum") << u"sqm"_s << qint64(15)
                                               << QStringList{u"50"_s, u"50"_s, u"1"_s, u"10000"_s}
                                               << u"1.5㎡"_s << u"15,000"_s;
        // 1.333 × 0.777 ≈ 1.036 ㎡ rounds up to the next tenth, 1.1; 1.1 × 3 × 15,800 = 52,140.
        QTest::newRow("sqm odd decimals round up") << u"sqm"_s << qint64(1)
                                                   << QStringList{u"133.3"_s, u"77.7"_s, u"3"_s, u"15800"_s}
                                                   << u"1.1㎡"_s << u"52,140"_s;
        // Exactly 1.0 ㎡ is not pushed up to 1.1, and a whole figure is shown without a decimal.
        QTest::newRow("sqm exact tenth stays") << u"sqm"_s << qint64(1)
                                               << QStringList{u"100"_s, u"100"_s, u"1"_s, u"9900"_s}
                                               << u"1㎡"_s << u"9,900"_s;
        // Metre lines bill the width alone: 2.555 m rounds up to 2.6, and 2.6 × 2 × 21,000 =
        // 109,200.
        QTest::newRow("m rounds the width up") << u"m"_s << qint64(10)
                                               << QStringList{u"255.5"_s, skip, u"2"_s, u"21000"_s}
                                               << u"2.6m"_s << u"109,200"_s;
        // 0.8 m is raised to the 2.0 minimum and shown as 2m.
        QTest::newRow("m under the minimum") << u"m"_s << qint64(20)
                                             << QStringList{u"80"_s, skip, u"1"_s, u"21000"_s}
                                             << u"2m"_s << u"42,000"_s;
        // Piece lines bill one per piece whatever the minimum: 7 × 5,500 = 38,500.
        QTest::newRow("piece") << u"ea"_s << qint64(10) << QStringList{skip, skip, u"7"_s, u"5,500"_s}
                               << u"1개"_s << u"38,500"_s;
        // 0.01 ㎡ rises to the 1.5 minimum; 1.5 × 33 = 49.5 won, which rounds up to 50.
        QTest::newRow("half a won rounds up") << u"sqm"_s << qint64(15)
                                              << QStringList{u"10"_s, u"10"_s, u"1"_s, u"33"_s}
                                              << u"1.5㎡"_s << u"50"_s;
        // 999 × 100,000,000 = 99,900,000,000, which needs more than 32 bits.
        QTest::newRow("999 pieces at the top price") << u"ea"_s << qint64(10)
                                                     << QStringList{skip, skip, u"999"_s, u"100,000,000"_s}
                                                     << u"1개"_s << u"99,900,000,000"_s;
    }

    void figuresFollowTyping()
    {
        QFETCH(QString, unit);
        QFETCH(qint64, minTenths);
        QFETCH(QStringList, typed);
        QFETCH(QString, billed);
        QFETCH(QString, amount);

        // The line starts with price 1 and no sizes; the typed cells replace both.
        m_editor->setLines({line(u"콤비"_s, unit, minTenths, 1)});
        QSignalSpy changed(m_editor, &Editor::linesChanged);
        const QList<int> columns{Editor::WidthColumn, Editor::HeightColumn, Editor::QtyColumn, Editor::PriceColumn};
        // last is the final cell to be typed; it stays open, so the figures are read mid-edit.
        int last = -1;
        for (int i = 0; i < columns.size(); ++i) {
            if (!typed.at(i).isNull())
                last = i;
        }
        QLineEdit *edit = nullptr;
        for (int i = 0; i <= last; ++i) {
            if (typed.at(i).isNull())
                continue;
            edit = openCell(0, columns.at(i));
            QVERIFY2(edit, qPrintable(u"cell %1"_s.arg(i)));
            TestGui::typeText(edit, typed.at(i));
            // Each earlier cell is committed so its value is in the line before the next cell
            // opens.
            if (i < last)
                commit(edit);
        }
        // Read while the last cell is still being edited.
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(shown(0, Editor::BilledColumn), billed);
        QCOMPARE(shown(0, Editor::AmountColumn), amount);
        QVERIFY(changed.count() > 0);
        // The stored line agrees with the display: the amount without commas, and the billed
        // tenths as text match the shown figure without its unit, so 1.8㎡ becomes 1.8.
        QCOMPARE(m_editor->lines().first().amount(), QString(amount).remove(u',').toLongLong());
        QCOMPARE(orderFigures::tenthsText(m_editor->lines().first().billedTenths()),
                 QString(billed).remove(QRegularExpression(u"[^0-9.]"_s)));
        // Committing the last cell keeps the figure already shown.
        commit(edit);
        QCOMPARE(shown(0, Editor::AmountColumn), amount);
    }

    // Every keystroke counts, before the cell is left.
    void eachKeystrokeRecomputes()
    {
        m_editor->setLines({line(u"롤"_s, u"sqm"_s, 1, 10000, std::nullopt, 1000)});
        // Without a width the billed figure shows "-".
        QCOMPARE(shown(0, Editor::BilledColumn), u"-"_s);
        QLineEdit *edit = openCell(0, Editor::WidthColumn);
        QVERIFY(edit);
        QSignalSpy changed(m_editor, &Editor::linesChanged);
        // Height is 100 cm and the minimum 0.1 ㎡, so each width is billed as width × 1 m rounded
        // up to a tenth: 1 cm gives 0.01 → 0.1, 12 cm gives 0.12 → 0.2, 120 cm gives 1.2, a
        // trailing point changes nothing, and 120.9 cm gives 1.209 → 1.3.
        const QList<std::pair<QString, QString>> steps{
            {u"1"_s, u"0.1㎡"_s}, {u"2"_s, u"0.2㎡"_s}, {u"0"_s, u"1.2㎡"_s}, {u"."_s, u"1.2㎡"_s}, {u"9"_s, u"1.3㎡"_s}};
        for (const auto &[key, billed] : steps) {
            QTest::keyClicks(edit, key);
            QCOMPARE(shown(0, Editor::BilledColumn), billed);
        }
        // One linesChanged per keystroke, not one per commit.
        QCOMPARE(changed.count(), steps.size());
        // 120.9 cm is stored as 1209 tenths, and the amount is 1.3 × 10,000.
        QCOMPARE(m_editor->lines().first().widthTenths, std::optional<qint64>(1209));
        QCOMPARE(shown(0, Editor::AmountColumn), u"13,000"_s);
        // A second decimal is refused by the cell.
        QTest::keyClicks(edit, u"5"_s);
        QCOMPARE(edit->text(), u"120.9"_s);
        // Two backspaces take the width back to 120, billed again as 1.2.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(shown(0, Editor::BilledColumn), u"1.2㎡"_s);
    }

    // Escape takes back what was typed in the cell, figures included.
    void escapeRevertsTheCell()
    {
        // 100 × 100 cm at 10,000 a ㎡ is 10,000; typing 300 cm makes it 30,000.
        m_editor->setLines({line(u"콤비"_s, u"sqm"_s, 10, 10000, 1000, 1000, 1)});
        QCOMPARE(shown(0, Editor::AmountColumn), u"10,000"_s);
        QLineEdit *edit = openCell(0, Editor::WidthColumn);
        QVERIFY(edit);
        QSignalSpy changed(m_editor, &Editor::linesChanged);
        TestGui::typeText(edit, u"300"_s);
        QCOMPARE(shown(0, Editor::AmountColumn), u"30,000"_s);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(shown(0, Editor::WidthColumn), u"100"_s);
        QCOMPARE(shown(0, Editor::AmountColumn), u"10,000"_s);
        QCOMPARE(m_editor->lines().first().widthTenths, std::optional<qint64>(1000));
        QCOMPARE(changed.count(), 3); // cleared, typed, taken back
    }

    // 가로 only for ㎡ and m, 세로 only for ㎡; the others show "-" and cannot be edited.
    void sizesAskedByUnit()
    {
        m_editor->setLines({line(u"면적"_s, u"sqm"_s, 10, 1000), line(u"길이"_s, u"m"_s, 10, 1000),
                            line(u"개수"_s, u"ea"_s, 10, 1000)});
        // Reads the model flags, which decide whether the view can open an editor.
        const auto editable = [this](int row, int column) {
            return bool(table()->model()->index(row, column).flags() & Qt::ItemIsEditable);
        };
        QVERIFY(editable(0, Editor::WidthColumn) && editable(0, Editor::HeightColumn));
        QVERIFY(editable(1, Editor::WidthColumn) && !editable(1, Editor::HeightColumn));
        QVERIFY(!editable(2, Editor::WidthColumn) && !editable(2, Editor::HeightColumn));
        QCOMPARE(shown(1, Editor::HeightColumn), u"-"_s);
        QCOMPARE(shown(2, Editor::WidthColumn), u"-"_s);
        // A cell that is not editable opens no editor, even on a double-click.
        QVERIFY(!openCell(2, Editor::WidthColumn));
        // Billed and amount are computed and never edited.
        QVERIFY(!editable(0, Editor::BilledColumn) && !editable(0, Editor::AmountColumn));
    }

    void checkLinesMarksTheFirstFailure_data()
    {
        QTest::addColumn<QList<OrderLine>>("lines");
        QTest::addColumn<QString>("message"); // empty: passes
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");

        // A line that passes every check, used to put passing lines before the failing one.
        const OrderLine good = line(u"정상"_s, u"sqm"_s, 10, 1000, 1200, 1500, 1);
        // A metre line with a 30 cm width and no height, and a piece line with no sizes, both
        // pass.
        QTest::newRow("all pass") << QList<OrderLine>{good, line(u"길이"_s, u"m"_s, 10, 1, 300), line(u"개"_s, u"ea"_s, 10, 1)}
                                  << QString() << -1 << -1;
        QTest::newRow("width missing on the second line")
            << QList<OrderLine>{good, line(u"폭없음"_s, u"sqm"_s, 10, 1000, std::nullopt, 1500)}
            << u"가로를 입력해주세요"_s << 1 << int(Editor::WidthColumn);
        // Row order decides: the first line's missing height is reported, although the second line
        // also lacks a quantity.
        QTest::newRow("height before a later line's qty")
            << QList<OrderLine>{line(u"높이없음"_s, u"sqm"_s, 10, 1000, 1200), line(u"수량없음"_s, u"ea"_s, 10, 1000, {}, {}, 0)}
            << u"세로를 입력해주세요"_s << 0 << int(Editor::HeightColumn);
        QTest::newRow("m without width") << QList<OrderLine>{line(u"길이"_s, u"m"_s, 10, 1000)}
                                         << u"가로를 입력해주세요"_s << 0 << int(Editor::WidthColumn);
        QTest::newRow("qty missing") << QList<OrderLine>{good, good, line(u"개"_s, u"ea"_s, 10, 1000, {}, {}, 0)}
                                     << u"수량을 입력해주세요"_s << 2 << int(Editor::QtyColumn);
        // 99 tenths is 9.9 cm, just under the 10 cm floor.
        QTest::newRow("width under 10 cm") << QList<OrderLine>{line(u"좁음"_s, u"sqm"_s, 10, 1000, 99, 1500)}
                                           << u"가로는 10~1,000cm 사이로 입력해주세요"_s << 0 << int(Editor::WidthColumn);
        // 10001 tenths is just over 1,000 cm; metre lines keep the same range.
        QTest::newRow("width over 1,000 cm for m") << QList<OrderLine>{line(u"긺"_s, u"m"_s, 10, 1000, 10001)}
                                                   << u"가로는 10~1,000cm 사이로 입력해주세요"_s << 0 << int(Editor::WidthColumn);
        QTest::newRow("height over 500 cm") << QList<OrderLine>{line(u"높음"_s, u"sqm"_s, 10, 1000, 1000, 5001)}
                                            << u"세로는 10~500cm 사이로 입력해주세요"_s << 0 << int(Editor::HeightColumn);
        // 1,000 by 500 cm with 999 pieces, and 10 by 10 cm, all sit on the allowed edges and pass.
        QTest::newRow("the edges pass") << QList<OrderLine>{line(u"끝"_s, u"sqm"_s, 10, 1000, 10000, 5000, 999),
                                                            line(u"끝2"_s, u"sqm"_s, 10, 1000, 100, 100, 1)}
                                        << QString() << -1 << -1;
    }

    void checkLinesMarksTheFirstFailure()
    {
        QFETCH(QList<OrderLine>, lines);
        QFETCH(QString, message);
        QFETCH(int, row);
        QFETCH(int, column);

        // Far down a long order, so the cell has to be scrolled to.
        QList<OrderLine> all;
        // Sixty passing lines push the tested ones out of view, so their rows are offset by 60.
        for (int i = 0; i < 60; ++i)
            all.append(line(u"앞 %1"_s.arg(i), u"sqm"_s, 10, 1000, 1000, 1000));
        all.append(lines);
        m_editor->setLines(all);
        table()->scrollToTop();
        // checkLines returns the first failure's message, or nothing when all lines pass.
        const std::optional<QString> failure = m_editor->checkLines();
        if (message.isEmpty()) {
            QVERIFY(!failure);
            return;
        }
        QCOMPARE(failure.value_or(QString()), message);
        const QModelIndex cell = table()->model()->index(60 + row, column);
        // The failing cell becomes current and selected, carries the message as its accessible
        // description, is scrolled into view and is painted in the theme's error colour; more than
        // 20 such pixels count as marked.
        QCOMPARE(table()->currentIndex(), cell);
        QVERIFY(table()->selectionModel()->isSelected(cell));
        QCOMPARE(cell.data(Qt::AccessibleDescriptionRole).toString(), message);
        QVERIFY(table()->viewport()->rect().contains(table()->visualRect(cell)));
        const QColor error = colorScheme(ThemeMode::instance().mode()).error;
        QVERIFY(TestGui::pixelsNear(table(), cell.row(), column, error) > 20);
        // Only that cell.
        QVERIFY(table()->model()->index(60 + row, Editor::NameColumn).data(Qt::AccessibleDescriptionRole).isNull());
        QCOMPARE(TestGui::pixelsNear(table(), cell.row(), Editor::NameColumn, error), 0);

        // Fixing the lines and checking again takes the mark away.
        QList<OrderLine> fixed = all;
        // Every line gets sizes and quantity 1, so the second check finds nothing.
        for (OrderLine &l : fixed) {
            l.widthTenths = 1000;
            l.heightTenths = 1000;
            l.qty = 1;
        }
        m_editor->setLines(fixed);
        QVERIFY(!m_editor->checkLines());
        // The mark goes once a later check passes.
        QVERIFY(table()->model()->index(60 + row, column).data(Qt::AccessibleDescriptionRole).isNull());
    }

    // A blank cell typed by the user fails like a missing value; typing into it takes the mark.
    void typedBlankFailsAndTypingClearsTheMark()
    {
        m_editor->setLines({line(u"콤비"_s, u"sqm"_s, 10, 1000, 1000, 1000, 2)});
        QLineEdit *edit = openCell(0, Editor::QtyColumn);
        QVERIFY(edit);
        // Typing an empty string clears the quantity, which then counts as missing.
        TestGui::typeText(edit, QString());
        QCOMPARE(m_editor->checkLines().value_or(QString()), u"수량을 입력해주세요"_s);
        const QModelIndex qty = table()->model()->index(0, Editor::QtyColumn);
        QCOMPARE(qty.data(Qt::AccessibleDescriptionRole).toString(), u"수량을 입력해주세요"_s);
        edit = openCell(0, Editor::QtyColumn);
        QVERIFY(edit);
        TestGui::typeText(edit, u"3"_s);
        // The mark goes while the user types, before the cell is committed.
        QVERIFY(qty.data(Qt::AccessibleDescriptionRole).isNull());
        commit(edit);

        edit = openCell(0, Editor::PriceColumn);
        QVERIFY(edit);
        TestGui::typeText(edit, QString());
        QCOMPARE(m_editor->checkLines().value_or(QString()), u"단가를 입력해주세요"_s);
        // A blank price makes the amount 0, not "-".
        QCOMPARE(shown(0, Editor::AmountColumn), u"0"_s);
    }

    void moveAndRemoveWithConfirmation()
    {
        m_editor->setLines({line(u"가"_s, u"ea"_s, 10, 1), line(u"나"_s, u"ea"_s, 10, 1), line(u"다"_s, u"ea"_s, 10, 1)});
        QSignalSpy changed(m_editor, &Editor::linesChanged);
        // The current row decides which line moves; the column does not matter.
        table()->setCurrentIndex(table()->model()->index(1, Editor::NameColumn));
        click(u"orderLinesUpButton"_s);
        // The selection follows the moved line, so Up is disabled once it reaches the first row.
        QCOMPARE(names(), (QStringList{u"나"_s, u"가"_s, u"다"_s}));
        QCOMPARE(table()->currentIndex().row(), 0);
        QVERIFY(!m_editor->findChild<QPushButton *>(u"orderLinesUpButton"_s)->isEnabled());
        click(u"orderLinesDownButton"_s);
        click(u"orderLinesDownButton"_s);
        QCOMPARE(names(), (QStringList{u"가"_s, u"다"_s, u"나"_s}));
        QVERIFY(!m_editor->findChild<QPushButton *>(u"orderLinesDownButton"_s)->isEnabled());
        // Three moves, three signals.
        QCOMPARE(changed.count(), 3);

        // "아니오" keeps the line.
        ConfirmDialog::setNextAnswer(false);
        click(u"orderLinesRemoveButton"_s);
        // The queued answer is used up when the question is asked; the wait lets any removal run
        // before the names are read.
        QTRY_VERIFY(!ConfirmDialog::hasNextAnswer());
        QTest::qWait(50);
        QCOMPARE(names(), (QStringList{u"가"_s, u"다"_s, u"나"_s}));

        // The real question, answered "예" as a user does: the chosen line goes.
        table()->setCurrentIndex(table()->model()->index(1, Editor::QtyColumn));
        click(u"orderLinesRemoveButton"_s);
        QTRY_VERIFY(TestGui::inDialog(u"confirmYesButton"_s));
        QCOMPARE(qobject_cast<QLabel *>(TestGui::inDialog(u"confirmMessageLabel"_s))->text(),
                 u"선택한 품목을 삭제하시겠습니까?"_s);
        QTest::mouseClick(qobject_cast<QPushButton *>(TestGui::inDialog(u"confirmYesButton"_s)), Qt::LeftButton);
        // Removing row 1 drops 다; the current row stays at 1, which is now 나.
        QTRY_COMPARE(names(), (QStringList{u"가"_s, u"나"_s}));
        QCOMPARE(changed.count(), 4);
        QCOMPARE(table()->currentIndex().row(), 1);
    }

    void setLinesRoundTrip()
    {
        OrderLine a = line(u"우드 블라인드"_s, u"sqm"_s, 15, 48000, 1205, 2100, 3);
        a.color = u"월넛"_s;
        a.option = u"좌측 조작"_s;
        OrderLine b = line(u"알루미늄"_s, u"m"_s, 10, 21000, 2555);
        // b has no product id and no code, so its name cell shows the name alone.
        b.productId = QVariant();
        b.code.clear();
        OrderLine c = line(u"부속"_s, u"ea"_s, 10, 3000, {}, {}, 999);
        const QList<OrderLine> given{a, b, c};
        m_editor->setLines(given);
        const QList<OrderLine> back = m_editor->lines();
        QCOMPARE(back.size(), given.size());
        for (qsizetype i = 0; i < given.size(); ++i)
            QCOMPARE(back.at(i).toRow(), given.at(i).toRow());
        // A code is added to the name in parentheses; 1205 tenths shows as 120.5, and the price
        // gets thousands separators.
        QCOMPARE(shown(0, Editor::NameColumn), u"우드 블라인드 (CB-101)"_s);
        QCOMPARE(shown(1, Editor::NameColumn), u"알루미늄"_s);
        QCOMPARE(shown(0, Editor::WidthColumn), u"120.5"_s);
        QCOMPARE(shown(0, Editor::ColorColumn), u"월넛"_s);
        QCOMPARE(shown(0, Editor::PriceColumn), u"48,000"_s);

        // Colour and option are typed in their cells too, Korean as an input method gives it.
        QLineEdit *edit = openCell(1, Editor::OptionColumn);
        QVERIFY(edit);
        TestGui::typeText(edit, u"우측 조작"_s);
        commit(edit);
        QCOMPARE(m_editor->lines().at(1).option, u"우측 조작"_s);
    }

    // A products row becomes a line with its copies, price and minimum; the first size opens.
    void addProductCopiesTheRow()
    {
        // The map has the shape of a products row; status paused does not stop the product from
        // being added.
        m_editor->addProduct({{u"id"_s, 42}, {u"kind"_s, u"curtain"_s}, {u"category"_s, u"blackout"_s},
                              {u"name"_s, u"암막 커튼"_s}, {u"code"_s, u"BO-1"_s}, {u"unit"_s, u"m"_s},
                              {u"unit_price"_s, 21000}, {u"min_qty"_s, 1.5}, {u"status"_s, u"paused"_s}});
        QCOMPARE(m_editor->lineCount(), 1);
        const OrderLine added = m_editor->lines().first();
        QCOMPARE(added.productId.toInt(), 42);
        QCOMPARE(added.kind, u"curtain"_s);
        QCOMPARE(added.category, u"blackout"_s);
        QCOMPARE(added.code, u"BO-1"_s);
        QCOMPARE(added.unit, u"m"_s);
        // min_qty 1.5 becomes 15 tenths, and a new line starts with quantity 1 and no sizes.
        QCOMPARE(added.minTenths, qint64(15));
        QCOMPARE(added.unitPrice, qint64(21000));
        QCOMPARE(added.qty, qint64(1));
        QVERIFY(!added.widthTenths);
        // The width cell's editor opens by itself after the add, possibly on a later event turn,
        // hence the wait.
        QTRY_VERIFY(openEditor());
        QLineEdit *edit = openEditor();
        QCOMPARE(table()->currentIndex().column(), int(Editor::WidthColumn));
        TestGui::typeText(edit, u"90"_s);
        // 90 cm is 0.9 m, raised to the 1.5 minimum: 1.5 × 21,000 = 31,500.
        QCOMPARE(shown(0, Editor::BilledColumn), u"1.5m"_s);
        QCOMPARE(shown(0, Editor::AmountColumn), u"31,500"_s);
    }
};

QTEST_MAIN(OrderLinesEditorTest)
#include "tst_order_lines_editor.moc"
