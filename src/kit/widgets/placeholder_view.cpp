/*
 * Fills the widget with one centred label in a zero-margin vertical layout, naming the view and
 * its label from name.
 */
#include "kit/widgets/placeholder_view.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PlaceholderView::PlaceholderView(const QString &text, const QString &name, int pixelSize,
                                 QWidget *parent)
    : QWidget(parent), m_label(new QLabel(text, this))
{
    setObjectName(name);
    m_label->setObjectName(name + u"Label"_s);
    m_label->setAlignment(Qt::AlignCenter);
    // A size of zero or below keeps the label's current font.
    if (pixelSize > 0) {
        QFont font = m_label->font();
        font.setPixelSize(pixelSize);
        m_label->setFont(font);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
}
