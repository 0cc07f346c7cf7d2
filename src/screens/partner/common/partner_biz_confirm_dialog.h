#pragma once

#include <QCoroTask>
#include <QWidget>

// Asks whether to look up a number another guest already has. "예" closes with true,
// "아니오" with false; a click outside closes it with nothing.
class PartnerBizConfirmDialog : public QWidget
{
    Q_OBJECT

public:
    explicit PartnerBizConfirmDialog(QWidget *parent = nullptr);

    // Opens the dialog and gives true only when "예" closed it.
    static QCoro::Task<bool> ask();

    QSize sizeHint() const override;
};
