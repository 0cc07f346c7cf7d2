/*
 * Shows whether the company is open now, as one sentence, and a card with a grid of the coming
 * days, both read from the CompanyOpeningController found in the Registry. The constructor builds
 * the fixed widgets and calls rebuild once. After that, a change to isOpen, to openingList or to
 * the theme mode calls rebuild again. rebuild recolours the sentence, then deletes every grid cell
 * and creates new ones from the current list. The constructor and rebuild use the controller
 * without a null check, so the controller must be registered before this tab is created.
 */
#include "screens/company/opening/company_opening_tab.h"

#include "screens/company/opening/controller/company_opening_controller.h"
#include "kit/state/registry.h"
#include "themes/color_scheme.h"
#include "themes/qss_color.h"
#include "themes/theme_mode.h"
#include "ui/centred_column.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int openingContentMaxWidth = 400;

// The three sentence parts share the same sizedLabel argument, so they read as one line of text;
// the text is set afterwards.
QLabel *sentencePart(const QString &name)
{
    return sizedLabel(QString(), name, 18);
}

} // namespace

CompanyOpeningTab::CompanyOpeningTab(QWidget *parent)
    : QWidget(parent),
      m_controller(Registry::instance().find<CompanyOpeningController>())
{
    setObjectName(u"companyOpeningTab"_s);

    // The status sentence: "현재는" + status + "입니다", the status in its own colour.
    m_statusPrefix = sentencePart(u"openingStatusPrefixLabel"_s);
    m_statusPrefix->setText(u"현재는"_s);
    m_status = sentencePart(u"openingStatusLabel"_s);
    m_statusSuffix = sentencePart(u"openingStatusSuffixLabel"_s);
    m_statusSuffix->setText(u"입니다"_s);
    auto *sentence = new QHBoxLayout;
    // Zero spacing joins the three parts; the gaps come from the spaces inside the status text,
    // such as " 영업중 ".
    sentence->setSpacing(0);
    // The stretches on both sides keep the sentence centred however wide the column is.
    sentence->addStretch();
    sentence->addWidget(m_statusPrefix);
    sentence->addWidget(m_status);
    sentence->addWidget(m_statusSuffix);
    sentence->addStretch();

    auto *card = new QFrame;
    card->setObjectName(u"openingCardFrame"_s);
    card->setProperty("role", u"card"_s);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 12, 16, 12);
    m_table = new QWidget;
    m_table->setObjectName(u"openingTableWidget"_s);
    m_grid = new QGridLayout(m_table);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(24);
    m_grid->setVerticalSpacing(12);
    // Column 1, which holds each day's hours, takes the spare width; column 0 holds the day
    // titles.
    m_grid->setColumnStretch(1, 1);
    cardLayout->addWidget(m_table);

    auto *content = new QWidget;
    content->setObjectName(u"openingContentWidget"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(16);
    column->addLayout(sentence);
    column->addWidget(card);
    column->addStretch();

    placeCentredColumn(this, content, openingContentMaxWidth);

    // Builds once by hand, because addNotifier only reacts to later changes.
    rebuild();
    // The notifiers live in members, so they are destroyed with the tab and stop calling rebuild.
    m_openWatch = m_controller->isOpen.addNotifier([this] { rebuild(); });
    m_listWatch = m_controller->openingList.addNotifier([this] { rebuild(); });
    // Colours are written into each widget's own style sheet, so a theme change has to rebuild the
    // cells as well.
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this, &CompanyOpeningTab::rebuild);
}

void CompanyOpeningTab::rebuild()
{
    const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
    const bool open = m_controller->isOpen.value();
    // The prefix and suffix use the surface text colour at 0.7 opacity, so the status word stands
    // out in primary (open) or error (closed).
    const QString dimmed = u"color: %1;"_s.arg(qssColor(scheme.onSurface, 0.7));
    m_statusPrefix->setStyleSheet(dimmed);
    m_statusSuffix->setStyleSheet(dimmed);
    m_status->setText(open ? u" 영업중 "_s : u" 영업종료 "_s);
    m_status->setStyleSheet(u"color: %1;"_s.arg(qssColor(open ? scheme.primary : scheme.error)));
    // The status text already carries its surrounding spaces, so the accessible name reads as the
    // full sentence.
    m_status->setAccessibleName(u"현재는"_s + m_status->text() + u"입니다"_s);

    // takeAt(0) returns null once the grid is empty, which ends the loop; each cell widget and its
    // layout item are deleted, while the column stretch set on the grid stays.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Rows follow the list's order, so row 0 is the controller's first day.
    const QList<CompanyOpeningDay> days = m_controller->openingList.value();
    for (int i = 0; i < days.size(); ++i)
        buildTableRow(i, days.at(i));
}

void CompanyOpeningTab::buildTableRow(int row, const CompanyOpeningDay &day)
{
    const ColorScheme scheme = colorScheme(ThemeMode::instance().mode());
    // A closed day's title and hours are both drawn in the error colour.
    const QString color = qssColor(day.isClosed ? scheme.error : scheme.onSurface);
    auto makeCell = [&](const QString &text, const QString &name) {
        auto *label = new QLabel(text);
        label->setObjectName(name);
        label->setProperty("closed", day.isClosed);
        label->setStyleSheet(u"color: %1;"_s.arg(color));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Today's row stands out.
        if (row == 0) {
            QFont font = label->font();
            font.setWeight(QFont::DemiBold);
            font.setUnderline(true);
            label->setFont(font);
        }
        return label;
    };
    auto *title = makeCell(day.title, u"openingDayTitleLabel"_s);
    auto *content = makeCell(day.content, u"openingDayContentLabel"_s);
    // Only the content cell wraps, because the regular hours text spans several lines.
    content->setWordWrap(true);
    m_grid->addWidget(title, row, 0);
    m_grid->addWidget(content, row, 1);
}
