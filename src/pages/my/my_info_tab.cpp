/*
 * Hosts one my-page table in a borderless, vertically scrolling area and fills it by passing the
 * session's admin record through the rowsFor function given at construction. reload repeats that
 * read, so the table follows later changes to the session. myTextOf and myMapOf are the helpers
 * that rowsFor functions use to pull text and nested maps out of the record.
 */
#include "pages/my/my_info_tab.h"

#include "kit/state/record_id.h"
#include "session/session.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MyInfoTab::MyInfoTab(const QString &name, RowsFor rowsFor, QWidget *parent)
    : QWidget(parent), m_rowsFor(std::move(rowsFor))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll);

    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(canvas);
    rows->setContentsMargins(16, 24, 16, 24);
    auto *columns = new QHBoxLayout;
    m_table = new MyInfoTable(canvas);
    m_table->setAccessibleName(name);
    // The stretches of 1 around the table's 100 keep it near the centre, and the table's maximum
    // width caps how far it grows.
    columns->addStretch(1);
    columns->addWidget(m_table, 100);
    columns->addStretch(1);
    rows->addLayout(columns);
    rows->addStretch(1);
    scroll->setWidget(canvas);
    // Neither the viewport nor the canvas fills its background, so the page background shows
    // through.
    scroll->viewport()->setAutoFillBackground(false);
    reload();
}

void MyInfoTab::reload()
{
    // With no admin record, the rows are built from an empty map, so every value is empty text.
    m_table->setRows(m_rowsFor(Session::instance().admin().value_or(QVariantMap())));
}

QString myTextOf(const QVariant &value)
{
    if (isBlankValue(value))
        return {};
    // Nested maps and lists give the empty text instead of being converted.
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList)
        return {};
    return value.toString();
}

QVariantMap myMapOf(const QVariantMap &record, const QString &key)
{
    return record.value(key).toMap();
}
