/*
 * Declares a widget that shows CompanyInfo rows as two bordered tables and keeps the label and
 * value cells it creates so that a theme change can restyle them.
 */
#pragma once

#include "screens/company/info/company_info.h"

#include <QWidget>

class QGridLayout;
class QLabel;

// Read-only sheet of the company's registration and contact details.
class CompanyInfoTab : public QWidget
{
    Q_OBJECT

public:
    explicit CompanyInfoTab(QWidget *parent = nullptr);
    CompanyInfoTab(const CompanyInfo &info, QWidget *parent);

private:
    QWidget *buildTable(const QList<CompanyInfoRow> &rows);
    void buildTableRow(QGridLayout *grid, int row, const CompanyInfoRow &entry);
    void applyTheme();

    QList<QLabel *> m_labelCells;
    QList<QLabel *> m_valueCells;
};
