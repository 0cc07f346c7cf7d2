#include "screens/transaction/transaction_screen.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TransactionScreen::TransactionScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"transactionScreen"_s);
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(u"TransactionScreen"_s, this);
    text->setObjectName(u"transactionScreenLabel"_s);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
}
