#pragma once

#include "screens/partner/components/partner_search.h"
#include "screens/partner/components/partner_table_model.h"

#include "kit/widgets/searchable_table_tab.h"

#include <QList>
#include <QPointer>
#include <QPropertyNotifier>
#include <QString>
#include <QVariantMap>

class PartnerController;

// What a partner list tab shows and opens: names, texts, columns, the selector's fields and
// the route of the form a row opens.
struct PartnerListShape
{
    QString namePrefix;
    QString listName;
    QString emptyText;
    QList<PartnerColumn> columns;
    QList<PartnerSearchField> searchFields;
    QString formRoute;
};

// 사업자번호, 회사명 (name and representative), 회사 연락처, 등록일 and the status chip.
PartnerListShape supplierListShape();
// As the supplier's (the number from search), with 담당자 before 등록일.
PartnerListShape guestListShape();

// A partner list tab: the kit's searchable table over the controller's list, with the status
// chip column. A tap (or Enter) on a row loads the partner and, once loaded, opens its form.
// Without a controller the tab shows the rows it is given.
//
// Object names: <prefix>SearchFieldComboBox, <prefix>SearchLineEdit, <prefix>SearchButton,
// <prefix>TableView, <prefix>EmptyLabel, <prefix>NoMatchLabel.
class PartnerListTab : public SearchableTableTab
{
    Q_OBJECT

public:
    PartnerListTab(PartnerListShape shape, PartnerController *controller, QWidget *parent = nullptr);

    // The table never grows wider; it scrolls sideways below the minimum.
    static constexpr int tableMaxWidth = 1280;
    static constexpr int tableMinWidth = 960;
    static constexpr int searchBarMaxWidth = 560;
    static constexpr int rowHeight = 56;

    PartnerTableModel *model() const { return m_model; }
    void setRows(const QList<QVariantMap> &rows);

protected:
    void openRow(const QVariantMap &record) override;

private:
    QString m_formRoute;
    QPointer<PartnerController> m_controller;
    PartnerTableModel *m_model = nullptr;
    QPropertyNotifier m_listWatch;
};
