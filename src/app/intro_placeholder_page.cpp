/*
 * Builds a page holding one centred label with the program's title, with object names set so the
 * page and its label can be found by name.
 */
#include "app/intro_placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

IntroPlaceholderPage::IntroPlaceholderPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"introPage"_s);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(u"블라인드/커튼 주문관리 프로그램"_s, this);
    label->setObjectName(u"introPageLabel"_s);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
