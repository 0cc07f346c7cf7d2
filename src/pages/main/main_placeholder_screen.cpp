/*
 * Shows the given label as one centred text in a vertical layout.
 */
#include "pages/main/main_placeholder_screen.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MainPlaceholderScreen::MainPlaceholderScreen(const QString &label, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"placeholderScreen"_s);
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(label, this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
}
