#include "screens/product/product_screen.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ProductScreen::ProductScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"productScreen"_s);
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(u"ProductScreen"_s, this);
    text->setObjectName(u"productScreenLabel"_s);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
}
