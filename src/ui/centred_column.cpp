/*
 * Layout helpers: one wraps content in a horizontally centred, scrollable column that fills host,
 * and the other makes a label with its own pixel size and weight.
 */
#include "ui/centred_column.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

QScrollArea *placeCentredColumn(QWidget *host, QWidget *content, int maxWidth)
{
    content->setMaximumWidth(maxWidth);
    auto *page = new QWidget;
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(16, 0, 16, 0);
    pageLayout->addStretch();
    // Stretch factor 1 against the two side stretches lets content grow until maxWidth; after that
    // the side stretches split the leftover width and keep it centred.
    pageLayout->addWidget(content, 1);
    pageLayout->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);

    // This installs the layout on host, so host must not already have one.
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return scroll;
}

QLabel *sizedLabel(const QString &text, const QString &name, int pixelSize, QFont::Weight weight)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}
