/*
 * Ties sign-out to the main window. initState connects the WindowHost's closing signal to
 * onWindowClose, which clears the Session when the secure box is open. dispose, which the
 * destructor also runs, cuts every connection from that window.
 */
#include "app/my_app_state.h"

#include "kit/widgets/window_host.h"
#include "session/session.h"
#include "store/local_store.h"

#include <exception>

#include <cstdio>

using namespace Qt::StringLiterals;

MyAppState::MyAppState(QObject *parent) : QObject(parent) {}

MyAppState::~MyAppState()
{
    dispose();
}

void MyAppState::initState(WindowHost *window)
{
    m_window = window;
    if (m_window)
        connect(m_window, &WindowHost::closing, this, &MyAppState::onWindowClose);
}

void MyAppState::dispose()
{
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = nullptr;
}

void MyAppState::onWindowClose()
{
    // With no secure box open there is no stored record for clear to delete, so it is not called.
    if (!LocalStore::instance().box(Session::secureBoxName()))
        return;
    try {
        Session::instance().clear();
    } catch (const std::exception &error) {
        // No window is left to tell; the record stays and the next start opens signed in.
        std::fprintf(stderr, "solmaru: 창을 닫으며 로그아웃하지 못했습니다. 디스크 공간을 확인해주세요: %s\n",
                     error.what());
    }
}
