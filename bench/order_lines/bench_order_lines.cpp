// A keystroke in the width cell of a long order, as the order form shows it (1280x720,
// offscreen): the line's figures, the form's totals (what it does on linesChanged) and the
// window's repaint of what changed.

#include "screens/order/form/order_lines_editor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QList<OrderLine> makeLines(int count)
{
    QList<OrderLine> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        OrderLine line;
        line.productId = i + 1;
        line.kind = u"blind"_s;
        line.category = u"combi"_s;
        line.name = u"콤비 블라인드 %1"_s.arg(i + 1);
        line.code = u"CB-%1"_s.arg(100 + i);
        line.unit = i % 5 == 4 ? u"m"_s : u"sqm"_s;
        line.minTenths = 10 + i % 6;
        line.color = u"화이트"_s;
        line.widthTenths = 800 + i * 7;
        line.heightTenths = 1200 + i * 3;
        line.qty = 1 + i % 4;
        line.option = i % 3 == 0 ? u"좌측 조작"_s : QString();
        line.unitPrice = 12300 + i * 100;
        lines.append(line);
    }
    return lines;
}

// Counts the paint events of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void key(QWidget *target, Qt::Key code, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// One keystroke (a digit, then its Backspace, by turns) in the width cell of the middle line,
// the totals shown, and the window painted as the next frame paints it.
void BM_KeystrokeInLongOrder(benchmark::State &state)
{
    QWidget window;
    window.resize(1280, 720);
    auto *editor = new OrderLinesEditor;
    auto *totals = new QLabel;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(editor, 1);
    layout->addWidget(totals);
    QObject::connect(editor, &OrderLinesEditor::linesChanged, totals, [editor, totals] {
        QList<orderFigures::Line> figures;
        for (const OrderLine &line : editor->lines())
            figures.append(line.figures());
        const orderFigures::Totals sum = orderFigures::totals(figures);
        totals->setText(u"공급가액 %1 부가세 %2 합계 %3"_s.arg(sum.supply).arg(sum.vat).arg(sum.total));
    });
    editor->setLines(makeLines(int(state.range(0))));
    window.show();
    QCoreApplication::processEvents();

    QTableView *table = editor->tableView();
    const QModelIndex cell = table->model()->index(int(state.range(0)) / 2, OrderLinesEditor::WidthColumn);
    table->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    table->setCurrentIndex(cell);
    table->edit(cell);
    QCoreApplication::processEvents();
    QLineEdit *edit = nullptr;
    for (QLineEdit *open : table->findChildren<QLineEdit *>()) {
        if (open->isVisible())
            edit = open;
    }
    if (!edit) {
        state.SkipWithError("no cell editor");
        return;
    }
    edit->setCursorPosition(int(edit->text().size()));
    const QString before = table->model()->index(cell.row(), OrderLinesEditor::AmountColumn).data().toString();

    PaintCounter viewportPaints;
    table->viewport()->installEventFilter(&viewportPaints);
    int turn = 0;
    for (auto _ : state) {
        if (turn++ % 2 == 0)
            key(edit, Qt::Key_5, u"5"_s);
        else
            key(edit, Qt::Key_Backspace, QString());
        // The posted update requests: only the dirty parts are painted.
        QCoreApplication::processEvents();
    }
    const QString after = table->model()->index(cell.row(), OrderLinesEditor::AmountColumn).data().toString();
    if (turn % 2 == 0 && after != before)
        state.SkipWithError("the amount did not come back after the Backspace");
    state.counters["lines"] = double(editor->lineCount());
    // Painted frames of the table per keystroke (1: the changed cells were drawn each time).
    state.counters["table_paints"] = benchmark::Counter(double(viewportPaints.paints) / double(std::max(turn, 1)));
}
BENCHMARK(BM_KeystrokeInLongOrder)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
