#pragma once

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

class BoardNoticeController;
class QScrollArea;
class QVBoxLayout;

// The notice list: one card per notice (visibility, pin mark and title, date), pinned first.
// Clicking a card reads the notice and opens it in the form when it could be read.
class BoardNoticeTab : public QWidget
{
    Q_OBJECT

public:
    explicit BoardNoticeTab(QWidget *parent = nullptr);

    static constexpr int maxCardWidth = 560;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void open(qint64 id);

    QPointer<BoardNoticeController> m_controller;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_empty = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_columnWidget = nullptr;
    QPropertyNotifier m_listWatch;
    bool m_opening = false;
};
