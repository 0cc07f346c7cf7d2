#include "screens/order/order_screen.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OrderScreen::OrderScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"orderScreen"_s);
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(u"OrderScreen"_s, this);
    text->setObjectName(u"orderScreenLabel"_s);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
}
