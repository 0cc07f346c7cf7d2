#pragma once

#include "config/config_problem.h"

#include <QDialog>

class QLabel;

// Shown instead of the window when the .env is missing or unusable: says what is wrong and
// where the file was looked for, links the setup guide, and offers to create and open the file.
class FirstRunDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FirstRunDialog(const ConfigProblem &problem, QWidget *parent = nullptr);

    // Shows the dialog until the user quits (with SOLMARU_AUTOMATION, runs its script on it).
    static void run(const ConfigProblem &problem);

    static QString problemText(const ConfigProblem &problem);
    // A commented settings file with a fresh LOCAL_STORE_KEY.
    static QByteArray templateText();
    // The setup guide installed with the program, else the one in the source tree.
    static QString setupGuidePath();

private:
    void openEnvFile();
    void showStatus(const QString &text);

    ConfigProblem m_problem;
    QLabel *m_status = nullptr;
};
