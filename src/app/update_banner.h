#pragma once

#include <QFrame>

struct UpdateOffer;

// A small notice in the window's lower right corner offering a newer version: its link opens
// the download page in the browser. It blocks nothing and closes with its button.
class UpdateBanner : public QFrame
{
    Q_OBJECT

public:
    UpdateBanner(const UpdateOffer &offer, QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
};
