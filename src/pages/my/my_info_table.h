#pragma once

#include <QList>
#include <QString>
#include <QTableWidget>

#include <utility>

using MyInfoRow = std::pair<QString, QString>;

// A bordered two-column table of labels and values, as the my-page tabs show them: label cells
// 130 wide on grey, values plain, at most 400 wide, as high as its rows.
class MyInfoTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit MyInfoTable(QWidget *parent = nullptr);

    static constexpr int kLabelWidth = 130;
    static constexpr int kMaxWidth = 400;

    void setRows(const QList<MyInfoRow> &rows);
    QString valueOf(const QString &label) const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // One row: the label cell and the value cell.
    void buildTableRow(int row, const QString &label, const QString &value);
    void applyTheme();
    void fitHeight();
};
