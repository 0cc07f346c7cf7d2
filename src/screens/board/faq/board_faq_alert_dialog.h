#pragma once

#include "kit/widgets/form_scaffold.h"

// The FAQ add/edit dialog: visibility, sort number, question and answer in a 560 pixel column;
// "삭제" in the title row while editing. A click outside does not close it.
class BoardFaqAlertDialog : public FormScaffold
{
    Q_OBJECT

public:
    explicit BoardFaqAlertDialog(QWidget *parent = nullptr);

    // Opens it as a modal in-window dialog, in the mode the controller's FAQ gives.
    static void open();

    static constexpr int contentWidth = 560;
};
