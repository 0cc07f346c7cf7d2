#pragma once

#include "kit/widgets/card_list_tab.h"

#include <QPointer>
#include <QPropertyNotifier>

class BoardNoticeController;

// The notice list: one card per notice (visibility, pin mark and title, date), pinned first.
// Clicking a card reads the notice and opens it in the form when it could be read.
class BoardNoticeTab : public CardListTab
{
    Q_OBJECT

public:
    explicit BoardNoticeTab(QWidget *parent = nullptr);

    static constexpr int cardWidth = 560;

private:
    void rebuild();
    void open(qint64 id);

    QPointer<BoardNoticeController> m_controller;
    QPropertyNotifier m_listWatch;
    bool m_opening = false;
};
