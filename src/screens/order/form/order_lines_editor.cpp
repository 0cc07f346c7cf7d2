/*
 * Edits the lines of an order in a table. OrderLinesModel keeps each OrderLine together with the
 * raw text of its width, height, quantity and price cells. LineCellDelegate passes every keystroke
 * to OrderLinesModel::type, so the billed quantity and amount follow the typing; each change then
 * raises linesChanged, and the form rereads lines(). checkLines walks the rows in order, marks the
 * first bad cell and moves focus there. The model holds at most one mark, which the delegate draws
 * as a frame. Lines are added through ProductPicker, removed after a confirm dialog, and moved up
 * or down one row at a time.
 */
#include "screens/order/form/order_lines_editor.h"

#include "screens/order/form/product_picker.h"

#include "formatters/attach_formatter.h"
#include "kit/state/bound_task.h"
#include "kit/widgets/confirm_dialog.h"
#include "kit/state/record_id.h"
#include "kit/state/row_values.h"
#include "screens/product/product.h"
#include "screens/product/product_labels.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// data returns true under this role only for the marked cell, and the delegate's paint draws the
// frame from it.
enum Role {
    // True for the cell checkLines marked.
    ErrorRole = Qt::UserRole + 1,
};

// The order matches the column enum; cell editors also take their accessible names from it.
const QStringList &headers()
{
    static const QStringList texts{u"품명"_s, u"색상"_s, u"가로(cm)"_s, u"세로(cm)"_s, u"수량"_s,
                                   u"옵션"_s, u"단가"_s,    u"청구량"_s,  u"금액"_s};
    return texts;
}

// A size as typed so far: "120." still means 120 while the decimal is on its way.
std::optional<qint64> typedTenths(const QString &text)
{
    // Only one trailing dot is dropped, so "120." reads as 120, while "12.." still fails.
    QString trimmed = text.trimmed();
    if (trimmed.endsWith(u'.'))
        trimmed.chop(1);
    return orderFigures::tenthsFromText(trimmed);
}

// Takes the trimmed digits, so "12" gives 12 and an empty or non-numeric text gives nothing. "0"
// gives 0, which checkLines rejects as below 1.
std::optional<qint64> typedQty(const QString &text)
{
    bool ok = false;
    const qint64 qty = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(qty) : std::nullopt;
}

// Formats a won amount with the same grouping as the price cell editor.
QString wonText(qint64 amount)
{
    return groupedPrice(QString::number(amount));
}

// Falls back to the raw unit code when productUnits has no label for it.
QString unitSuffix(const QString &unit)
{
    const QString label = productUnits().label(unit);
    return label.isNull() ? unit : label;
}

} // namespace

// One row per line: the line as the figures see it and the four number cells as typed, so a
// half-typed or wrong value stays on screen until it is fixed.
class OrderLinesModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // line holds the parsed values the figures use; the four strings hold the cell texts exactly
    // as typed, so invalid input stays visible.
    struct Row
    {
        OrderLine line;
        QString width;
        QString height;
        QString qty;
        QString price;
    };

    // A reset replaces every row, so any mark is dropped too.
    void setLines(const QList<OrderLine> &lines)
    {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(lines.size());
        for (const OrderLine &line : lines)
            m_rows.append(rowOf(line));
        m_error = {};
        endResetModel();
    }

    QList<OrderLine> lines() const
    {
        QList<OrderLine> out;
        out.reserve(m_rows.size());
        for (const Row &row : m_rows)
            out.append(row.line);
        return out;
    }

    void append(const OrderLine &line)
    {
        const int at = int(m_rows.size());
        beginInsertRows({}, at, at);
        m_rows.append(rowOf(line));
        endInsertRows();
    }

    // The mark is cleared first because its row index would no longer match once the rows shift.
    void removeLine(int row)
    {
        if (row < 0 || row >= m_rows.size())
            return;
        clearError();
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }

    bool moveLine(int from, int to)
    {
        // Refuses moves past either end; for example, moving the first line up gives to = -1 and
        // returns false.
        if (from < 0 || to < 0 || from >= m_rows.size() || to >= m_rows.size() || from == to)
            return false;
        clearError();
        // Qt wants the destination counted before the removal, so a move down passes to + 1.
        // Moving row 0 to 1 passes 2, while QList::move takes the final position 1.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        m_rows.move(from, to);
        endMoveRows();
        return true;
    }

    // row must lie in 0 to lineCount()-1; nothing here checks it.
    const Row &rowAt(int row) const { return m_rows.at(row); }
    int lineCount() const { return int(m_rows.size()); }

    // What the user typed into a cell, applied at once: the line's value and the row's figures
    // change, nothing else is redrawn (the open editor keeps its own text and cursor).
    void type(int row, int column, const QString &text)
    {
        if (row < 0 || row >= m_rows.size())
            return;
        Row &r = m_rows[row];
        // A commit of what was already typed is no change (and keeps a mark put on it since).
        const bool changed = editText(r, column) != text;
        // Name, billed and amount cells fall to default and return, since they cannot be typed
        // into.
        switch (column) {
        case OrderLinesEditor::ColorColumn:
            r.line.color = text;
            break;
        case OrderLinesEditor::OptionColumn:
            r.line.option = text;
            break;
        case OrderLinesEditor::WidthColumn:
            r.width = text;
            r.line.widthTenths = typedTenths(text);
            break;
        case OrderLinesEditor::HeightColumn:
            r.height = text;
            r.line.heightTenths = typedTenths(text);
            break;
        case OrderLinesEditor::QtyColumn:
            r.qty = text;
            // An unreadable quantity or price counts as 0 in the line; the typed text stays in the
            // row for checkLines to report.
            r.line.qty = typedQty(text).value_or(0);
            break;
        case OrderLinesEditor::PriceColumn:
            r.price = text;
            r.line.unitPrice = parseUnitPrice(text).value_or(0);
            break;
        default:
            return;
        }
        // Only a real change to the marked cell removes its mark.
        if (changed && m_error == std::pair{row, column})
            clearError();
        // Only the derived cells are reported. Reporting the typed cell would make the view push
        // its text back into the open editor.
        Q_EMIT dataChanged(index(row, OrderLinesEditor::BilledColumn), index(row, OrderLinesEditor::AmountColumn),
                           {Qt::DisplayRole, Qt::AccessibleTextRole});
    }

    void mark(int row, int column, const QString &text)
    {
        // Clearing first repaints the previously marked cell, so only one frame shows at a time.
        clearError();
        m_error = {row, column};
        m_errorText = text;
        Q_EMIT dataChanged(index(row, column), index(row, column));
    }

    void clearError()
    {
        // A first value below zero means no cell is marked.
        if (m_error.first < 0)
            return;
        const auto [row, column] = m_error;
        m_error = {};
        m_errorText.clear();
        // The mark is cleared in any case, but a repaint is asked for only while its row still
        // exists.
        if (row < m_rows.size())
            Q_EMIT dataChanged(index(row, column), index(row, column));
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : OrderLinesEditor::ColumnCount;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const Row &r = m_rows.at(index.row());
        const int column = index.column();
        const bool marked = m_error == std::pair{index.row(), column};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return text(r, column);
        case Qt::EditRole:
            return editText(r, column);
        case Qt::TextAlignmentRole:
            if (column == NameColumnAlias || column == OrderLinesEditor::ColorColumn
                || column == OrderLinesEditor::OptionColumn)
                return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            if (column == OrderLinesEditor::PriceColumn || column == OrderLinesEditor::AmountColumn)
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant(Qt::AlignCenter);
        // A marked cell shows its error as the tooltip; otherwise only the name and option cells,
        // which can be long, show their full text.
        case Qt::ToolTipRole:
            if (marked)
                return m_errorText;
            return column == NameColumnAlias || column == OrderLinesEditor::OptionColumn ? QVariant(text(r, column))
                                                                                         : QVariant();
        case Qt::AccessibleDescriptionRole:
            return marked ? QVariant(m_errorText) : QVariant();
        case ErrorRole:
            return marked;
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        // The value is trimmed before it is stored.
        QString text = value.toString().trimmed();
        // A committed size is shown as the figures read it ("0120.0" -> "120").
        if (index.column() == OrderLinesEditor::WidthColumn || index.column() == OrderLinesEditor::HeightColumn) {
            // Text that does not parse is kept as typed, so the mark from checkLines can point at
            // it.
            if (const std::optional<qint64> tenths = typedTenths(text))
                text = orderFigures::tenthsText(*tenths);
        }
        type(index.row(), index.column(), text);
        // type reports only the derived cells, so the committed cell is reported here to redraw
        // its normalized text.
        Q_EMIT dataChanged(index, index);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return Qt::NoItemFlags;
        const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const OrderLine &line = m_rows.at(index.row()).line;
        switch (index.column()) {
        case OrderLinesEditor::WidthColumn:
            // The width and height cells are editable only when the line asks for that size.
            return line.asksWidth() ? base | Qt::ItemIsEditable : base;
        case OrderLinesEditor::HeightColumn:
            return line.asksHeight() ? base | Qt::ItemIsEditable : base;
        case OrderLinesEditor::ColorColumn:
        case OrderLinesEditor::QtyColumn:
        case OrderLinesEditor::OptionColumn:
        case OrderLinesEditor::PriceColumn:
            return base | Qt::ItemIsEditable;
        default:
            return base;
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical)
            return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
        if (section < 0 || section >= headers().size())
            return {};
        if (role == Qt::DisplayRole)
            return headers().at(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignCenter);
        return {};
    }

    // Whether the line has what its billed quantity needs (the sizes it asks for).
    static bool hasSizes(const Row &r)
    {
        return (!r.line.asksWidth() || r.line.widthTenths) && (!r.line.asksHeight() || r.line.heightTenths);
    }

private:
    static constexpr int NameColumnAlias = OrderLinesEditor::NameColumn;

    static Row rowOf(const OrderLine &line)
    {
        Row r;
        r.line = line;
        r.width = line.widthTenths ? orderFigures::tenthsText(*line.widthTenths) : QString();
        r.height = line.heightTenths ? orderFigures::tenthsText(*line.heightTenths) : QString();
        // A stored quantity of 0 shows an empty cell, so checkLines asks for a quantity instead of
        // rejecting 0. The price is always shown, even when it is 0.
        r.qty = line.qty > 0 ? QString::number(line.qty) : QString();
        r.price = wonText(line.unitPrice);
        return r;
    }

    static QString editText(const Row &r, int column)
    {
        switch (column) {
        case OrderLinesEditor::ColorColumn:
            return r.line.color;
        case OrderLinesEditor::OptionColumn:
            return r.line.option;
        case OrderLinesEditor::WidthColumn:
            return r.width;
        case OrderLinesEditor::HeightColumn:
            return r.height;
        case OrderLinesEditor::QtyColumn:
            return r.qty;
        case OrderLinesEditor::PriceColumn:
            return r.price;
        default:
            // Read-only columns have no raw text, so their edit text is their display text.
            return text(r, column);
        }
    }

    static QString text(const Row &r, int column)
    {
        switch (column) {
        case OrderLinesEditor::NameColumn:
            // A name with a code shows both; for example, name "A" and code "B" give "A (B)".
            return r.line.code.isEmpty() ? r.line.name : r.line.name + u" ("_s + r.line.code + u')';
        case OrderLinesEditor::WidthColumn:
            return r.line.asksWidth() ? r.width : u"-"_s;
        case OrderLinesEditor::HeightColumn:
            return r.line.asksHeight() ? r.height : u"-"_s;
        case OrderLinesEditor::BilledColumn:
            // The billed amount waits until every size the line asks for has been read, then shows
            // in tenths text followed by the unit label.
            return hasSizes(r) ? orderFigures::tenthsText(r.line.billedTenths()) + unitSuffix(r.line.unit) : u"-"_s;
        case OrderLinesEditor::AmountColumn:
            return hasSizes(r) && r.line.qty > 0 ? wonText(r.line.amount()) : u"-"_s;
        default:
            return editText(r, column);
        }
    }

    QList<Row> m_rows;
    // {-1, -1} means no cell is marked; otherwise it holds the row and column of the one mark.
    std::pair<int, int> m_error{-1, -1};
    QString m_errorText;
};

namespace {

// Both are stored on each cell editor. The first is the cell's text when the editor opened, and
// the second is the cell itself, so the closeEditor handler can restore the text on Escape.
constexpr const char *originalTextProperty = "orderLineOriginalText";
constexpr const char *cellProperty = "orderLineCell";

// Cell editors that report every keystroke to the model, and the marked cell's frame.
class LineCellDelegate : public QStyledItemDelegate
{
public:
    LineCellDelegate(OrderLinesModel *model, std::function<void()> typed, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model), m_typed(std::move(typed))
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edit = new QLineEdit(parent);
        const int column = index.column();
        edit->setObjectName(u"orderLineCellEdit"_s);
        edit->setAccessibleName(u"%1번째 품목 %2"_s.arg(index.row() + 1).arg(headers().value(column)));
        edit->setFrame(false);
        switch (column) {
        case OrderLinesEditor::WidthColumn:
        case OrderLinesEditor::HeightColumn:
            // Up to four whole digits and at most one decimal digit, such as "1234.5"; the empty
            // string and "12." also pass while typing.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"^\\d{0,4}(\\.\\d?)?$"_s), edit));
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            edit->setAlignment(Qt::AlignCenter);
            break;
        case OrderLinesEditor::QtyColumn:
            // At most three digits. Values outside 1 to 999 are left for checkLines to reject.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"^\\d{0,3}$"_s), edit));
            edit->setInputMethodHints(Qt::ImhDigitsOnly);
            edit->setAlignment(Qt::AlignCenter);
            break;
        case OrderLinesEditor::PriceColumn:
            edit->setInputMethodHints(Qt::ImhDigitsOnly);
            edit->setMaxLength(11); // "100,000,000"
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            attachFormatter(edit, &groupedPrice);
            break;
        default:
            // Colour and option text is cut at 200 characters.
            edit->setMaxLength(200);
            break;
        }
        // What Escape goes back to: the cell's value has followed the typing.
        edit->setProperty(originalTextProperty, index.data(Qt::EditRole));
        edit->setProperty(cellProperty, QVariant::fromValue(QPersistentModelIndex(index)));
        // Connected after the formatter, so the grouped text is what counts.
        const QPersistentModelIndex at(index);
        // textEdited fires only for the user's edits, not for setText. The persistent index drops
        // keystrokes for a cell whose row is gone.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit, at] {
            if (!at.isValid())
                return;
            m_model->type(at.row(), at.column(), edit->text());
            m_typed();
        });
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // Never under the user's cursor while the same text is being typed.
        if (edit && edit->text() != text)
            edit->setText(text);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // Each keystroke has already reached the model, so before usually equals the editor's
            // text, and no second linesChanged goes out.
            const QString before = index.data(Qt::EditRole).toString();
            model->setData(index, edit->text(), Qt::EditRole);
            if (before != edit->text())
                m_typed();
        }
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(ErrorRole).toBool())
            return;
        // Draws a 2-pixel frame in the theme's error colour, inset by 1 pixel so it stays inside
        // the cell.
        painter->save();
        painter->setPen(QPen(colorScheme(ThemeMode::instance().mode()).error, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }

private:
    OrderLinesModel *m_model;
    std::function<void()> m_typed;
};

QPushButton *toolButton(const QString &text, const QString &name, const QString &variant)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setProperty("variant", variant);
    return button;
}

} // namespace

OrderLinesEditor::OrderLinesEditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"orderLinesEditor"_s);
    setAccessibleName(u"품목"_s);
    m_model = new OrderLinesModel(this);

    m_table = new QTableView;
    m_table->setObjectName(u"orderLinesTable"_s);
    m_table->setAccessibleName(u"품목 목록"_s);
    m_table->setModel(m_model);
    // The callback raises linesChanged after every keystroke the delegate passes on.
    auto *delegate = new LineCellDelegate(m_model, [this] { Q_EMIT linesChanged(); }, m_table);
    m_table->setItemDelegate(delegate);
    // Escape leaves the cell as it was before the editor opened, figures included.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
                // Escape closes with RevertModelCache. Because the model has followed the typing,
                // the opening text has to be typed back into the model here.
                if (hint != QAbstractItemDelegate::RevertModelCache || !editor)
                    return;
                const auto cell = editor->property(cellProperty).value<QPersistentModelIndex>();
                const QString original = editor->property(originalTextProperty).toString();
                // Nothing is done when the row is gone or the text never changed.
                if (!cell.isValid() || cell.data(Qt::EditRole).toString() == original)
                    return;
                m_model->type(cell.row(), cell.column(), original);
                const QModelIndex index = cell;
                // type reports only the derived cells, so the restored cell is reported here as
                // well.
                Q_EMIT m_model->dataChanged(index, index);
                Q_EMIT linesChanged();
            });
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed opens the editor as soon as the user types on a cell.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->setDefaultSectionSize(36);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header->setMinimumSectionSize(56);
    const QList<std::pair<int, int>> widths{{ColorColumn, 100}, {WidthColumn, 80}, {HeightColumn, 80},
                                            {QtyColumn, 60},    {OptionColumn, 120}, {PriceColumn, 96},
                                            {BilledColumn, 80}, {AmountColumn, 110}};
    for (const auto &[column, width] : widths)
        m_table->setColumnWidth(column, width);
    m_table->setMinimumHeight(220);

    m_add = toolButton(u"품목 추가"_s, u"orderLinesAddButton"_s, u"outlined"_s);
    m_remove = toolButton(u"삭제"_s, u"orderLinesRemoveButton"_s, u"text"_s);
    m_remove->setProperty("tone", u"error"_s);
    m_up = toolButton(u"위로"_s, u"orderLinesUpButton"_s, u"text"_s);
    m_down = toolButton(u"아래로"_s, u"orderLinesDownButton"_s, u"text"_s);
    connect(m_add, &QPushButton::clicked, this, &OrderLinesEditor::pickProduct);
    connect(m_remove, &QPushButton::clicked, this, &OrderLinesEditor::removeChosen);
    connect(m_up, &QPushButton::clicked, this, [this] { moveChosen(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveChosen(1); });

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_add);
    buttons->addStretch();
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    buttons->addWidget(m_remove);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(buttons);
    layout->addWidget(m_table, 1);

    // rowsInserted is not connected; addProduct calls updateButtons itself.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this, &OrderLinesEditor::updateButtons);
    connect(m_model, &QAbstractItemModel::modelReset, this, &OrderLinesEditor::updateButtons);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &OrderLinesEditor::updateButtons);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, &OrderLinesEditor::updateButtons);
    // The marked cell follows the theme's error colour.
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, m_table->viewport(), qOverload<>(&QWidget::update));
    updateButtons();
}

void OrderLinesEditor::setLines(const QList<OrderLine> &lines)
{
    m_model->setLines(lines);
    // Raised even for lines loaded from a record, so listeners rebuild from lines() in every case.
    Q_EMIT linesChanged();
}

QList<OrderLine> OrderLinesEditor::lines() const
{
    return m_model->lines();
}

int OrderLinesEditor::lineCount() const
{
    return m_model->lineCount();
}

std::optional<QString> OrderLinesEditor::checkLines()
{
    // Checks width, then height, quantity and price, using the cell texts rather than the parsed
    // values, and stops at the first failure. For example, a quantity of "0" reads as 0, fails the
    // 1-to-maximum check and returns "수량은 1~999개 사이로 입력해주세요".
    for (int row = 0; row < m_model->lineCount(); ++row) {
        const OrderLinesModel::Row &r = m_model->rowAt(row);
        const OrderLine &line = r.line;
        std::optional<std::pair<int, QString>> failure;
        const std::optional<qint64> width = typedTenths(r.width);
        const std::optional<qint64> height = typedTenths(r.height);
        const std::optional<qint64> qty = typedQty(r.qty);
        if (line.asksWidth() && r.width.trimmed().isEmpty())
            failure = {WidthColumn, u"가로를 입력해주세요"_s};
        else if (line.asksWidth() && (!width || *width < minWidthTenths || *width > maxWidthTenths))
            failure = {WidthColumn, u"가로는 10~1,000cm 사이로 입력해주세요"_s};
        else if (line.asksHeight() && r.height.trimmed().isEmpty())
            failure = {HeightColumn, u"세로를 입력해주세요"_s};
        else if (line.asksHeight() && (!height || *height < minHeightTenths || *height > maxHeightTenths))
            failure = {HeightColumn, u"세로는 10~500cm 사이로 입력해주세요"_s};
        else if (r.qty.trimmed().isEmpty())
            failure = {QtyColumn, u"수량을 입력해주세요"_s};
        else if (!qty || *qty < 1 || *qty > orderFigures::maxQty)
            failure = {QtyColumn, u"수량은 1~999개 사이로 입력해주세요"_s};
        else if (r.price.trimmed().isEmpty())
            failure = {PriceColumn, u"단가를 입력해주세요"_s};
        else if (!parseUnitPrice(r.price))
            failure = {PriceColumn, u"단가가 올바르지 않습니다"_s};
        if (!failure)
            continue;
        const QModelIndex cell = m_model->index(row, failure->first);
        // Marks the cell, scrolls to it and makes it current with focus, so the user lands on it;
        // the message goes back to the form.
        m_model->mark(row, failure->first, failure->second);
        m_table->scrollTo(cell);
        m_table->setCurrentIndex(cell);
        m_table->setFocus(Qt::OtherFocusReason);
        return failure->second;
    }
    // When every line passes, any earlier mark is removed.
    m_model->clearError();
    return std::nullopt;
}

OrderLine OrderLinesEditor::lineFromProduct(const QVariantMap &productRow)
{
    const Product product = Product::fromRow(productRow);
    OrderLine line;
    // The product id is copied only when the row has a non-blank one.
    if (!isBlankValue(productRow.value(Product::idKey())))
        line.productId = productRow.value(Product::idKey());
    line.kind = product.kind;
    line.category = product.category;
    line.name = product.name;
    line.code = product.code;
    line.unit = product.unit;
    // A piece-unit product starts at 10 tenths. Other units take the product's minimum quantity,
    // or 10 when it does not parse.
    line.minTenths = product.unit == productUnitPiece() ? 10 : orderFigures::tenthsFromText(product.minQty).value_or(10);
    line.qty = 1;
    // A price that does not parse starts at 0.
    line.unitPrice = parseUnitPrice(product.unitPrice).value_or(0);
    return line;
}

void OrderLinesEditor::addProduct(const QVariantMap &productRow)
{
    const OrderLine line = lineFromProduct(productRow);
    m_model->append(line);
    const int row = m_model->lineCount() - 1;
    // Opens the editor on the width cell when the line asks for one, and on the quantity cell
    // otherwise.
    const int column = line.asksWidth() ? WidthColumn : QtyColumn;
    const QModelIndex cell = m_model->index(row, column);
    m_table->scrollTo(cell);
    m_table->setCurrentIndex(cell);
    m_table->setFocus(Qt::OtherFocusReason);
    m_table->edit(cell);
    // Needed here because row insertion is not connected to updateButtons.
    updateButtons();
    Q_EMIT linesChanged();
}

void OrderLinesEditor::pickProduct()
{
    // A cancelled picker gives no row, and nothing is added.
    runFor(this, ProductPicker::pick(this), [this](std::optional<QVariantMap> row) {
        if (row)
            addProduct(*row);
    });
}

int OrderLinesEditor::chosenRow() const
{
    const QModelIndex current = m_table->currentIndex();
    // Gives -1 when the table has no current cell.
    return current.isValid() ? current.row() : -1;
}

void OrderLinesEditor::removeChosen()
{
    const int row = chosenRow();
    if (row < 0)
        return;
    // The line is held by its index, so what the answer removes is the line that was asked about.
    const QPersistentModelIndex asked(m_model->index(row, NameColumn));
    runFor(this, ConfirmDialog::ask(u"삭제"_s, u"선택한 품목을 삭제하시겠습니까?"_s), [this, asked](bool yes) {
        if (!yes || !asked.isValid())
            return;
        const int at = asked.row();
        // Clears the current cell before the removal, then puts it on the row that took the
        // removed one's place, or on the new last row. Removing row 2 of three lines leaves row 1
        // current.
        m_table->setCurrentIndex({});
        m_model->removeLine(at);
        if (m_model->lineCount() > 0)
            m_table->setCurrentIndex(m_model->index(std::min(at, m_model->lineCount() - 1), NameColumn));
        Q_EMIT linesChanged();
    });
}

void OrderLinesEditor::moveChosen(int step)
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return;
    const int column = current.column();
    // The move keeps the current column, and moveLine refuses a step past either end.
    const int to = current.row() + step;
    if (!m_model->moveLine(current.row(), to))
        return;
    m_table->setCurrentIndex(m_model->index(to, column));
    m_table->scrollTo(m_model->index(to, column));
    Q_EMIT linesChanged();
}

void OrderLinesEditor::updateButtons()
{
    const int row = chosenRow();
    m_remove->setEnabled(row >= 0);
    // 위로 is off on the first row, and 아래로 is off on the last row.
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row < m_model->lineCount() - 1);
}
