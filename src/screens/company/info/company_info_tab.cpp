/*
 * Lays out the company's details as a read-only sheet with two sections, each a heading over a
 * two-column grid of label and value cells, centred by placeCentredColumn. The first grid holds
 * the business rows and the second the contact rows. Each row built by buildTableRow is also added
 * to m_labelCells or m_valueCells. applyTheme later restyles exactly those two lists, so the
 * tables must be built before it first runs, and the modeChanged connection re-runs it on every
 * theme switch. The one-argument constructor reads the info from settings and delegates to the
 * other.
 */
#include "screens/company/info/company_info_tab.h"

#include "themes/theme_mode.h"
#include "ui/centred_column.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Upper bound on the content column's width, handed to placeCentredColumn.
constexpr int infoContentMaxWidth = 400;
// Used both as the grid's column minimum and as each label cell's fixed width, so the label column
// lines up across rows and across both tables.
constexpr int labelColumnWidth = 130;

} // namespace

CompanyInfoTab::CompanyInfoTab(QWidget *parent)
    : CompanyInfoTab(CompanyInfo::fromSettings(), parent)
{
}

CompanyInfoTab::CompanyInfoTab(const CompanyInfo &info, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"companyInfoTab"_s);

    auto *content = new QWidget;
    content->setObjectName(u"companyInfoContentWidget"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 16, 0, 24);
    column->setSpacing(8);
    // Both headings use the same sizedLabel argument, so the two sections look alike.
    column->addWidget(sizedLabel(u"사업자 정보"_s, u"businessHeadingLabel"_s, 16));
    // buildTable fills m_labelCells and m_valueCells as a side effect, and both must hold every
    // cell before applyTheme runs below.
    column->addWidget(buildTable(info.businessRows()));
    column->addSpacing(24);
    column->addWidget(sizedLabel(u"회사 정보"_s, u"companyHeadingLabel"_s, 16));
    column->addWidget(buildTable(info.contactRows()));
    column->addStretch();

    // The object name goes on the widget placeCentredColumn returns, not on this tab.
    placeCentredColumn(this, content, infoContentMaxWidth)
        ->setObjectName(u"companyInfoScrollArea"_s);

    // Styles the cells once now, because modeChanged only fires on a later theme switch.
    applyTheme();
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this, &CompanyInfoTab::applyTheme);
}

QWidget *CompanyInfoTab::buildTable(const QList<CompanyInfoRow> &rows)
{
    auto *table = new QWidget;
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnMinimumWidth(0, labelColumnWidth);
    // The value column takes all spare width; the label column stays at its minimum.
    grid->setColumnStretch(1, 1);
    // The row index is passed on, so only row 0 of each table is marked as the first row.
    for (int i = 0; i < rows.size(); ++i)
        buildTableRow(grid, i, rows.at(i));
    return table;
}

void CompanyInfoTab::buildTableRow(QGridLayout *grid, int row, const CompanyInfoRow &entry)
{
    auto *label = new QLabel(entry.label);
    // Object names are the row's key plus a fixed suffix, so every cell has its own name as long
    // as the row keys differ.
    label->setObjectName(entry.key + u"LabelCell"_s);
    label->setFixedWidth(labelColumnWidth);
    // Expanding vertically lets the grey label fill reach the full row height when the value
    // beside it wraps onto several lines.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // applyTheme's [firstRow="true"] selector matches this property, so only first-row cells get a
    // top border.
    label->setProperty("firstRow", row == 0);
    QFont bold = label->font();
    bold.setWeight(QFont::DemiBold);
    label->setFont(bold);

    auto *value = new QLabel(entry.value);
    value->setObjectName(entry.key + u"ValueLabel"_s);
    // Plain text keeps a value from ever being rendered as rich text.
    value->setTextFormat(Qt::PlainText);
    value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    value->setProperty("firstRow", row == 0);
    // A screen reader announces the row's label as the name of the value.
    value->setAccessibleName(entry.label);

    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    // Kept so applyTheme can restyle every cell when the theme changes.
    m_labelCells << label;
    m_valueCells << value;
}

void CompanyInfoTab::applyTheme()
{
    // Grey label cells and thin cell borders in the tone of the current theme.
    const bool dark = ThemeMode::instance().isDark();
    // Only label cells get this fill; value cells keep the default background.
    const QString fill = dark ? u"#424242"_s : u"#EEEEEE"_s;
    const QString line = dark ? u"#757575"_s : u"#BDBDBD"_s;
    // Every cell draws its right and bottom edges; the first column and the first row add the
    // left and top edges, so each border is drawn once.
    const QString top = u"QLabel[firstRow=\"true\"] { border-top: 1px solid %1; }"_s.arg(line);
    for (QLabel *cell : std::as_const(m_labelCells)) {
        // Label cells draw the left edge because they form the first column; value cells draw none
        // and rely on the label's right border.
        cell->setStyleSheet(u"QLabel { background: %1; padding: 8px; border-left: 1px solid %2;"
                            " border-right: 1px solid %2; border-bottom: 1px solid %2; } "_s
                                .arg(fill, line)
                            + top);
    }
    for (QLabel *cell : std::as_const(m_valueCells)) {
        cell->setStyleSheet(u"QLabel { padding: 8px; border-right: 1px solid %1;"
                            " border-bottom: 1px solid %1; } "_s.arg(line)
                            + top);
    }
}
