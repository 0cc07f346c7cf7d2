#include "app/my_app_state.h"

#include "kit/window_host.h"
#include "store/local_store.h"
#include "store/store_error.h"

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
    Box *secure = LocalStore::instance().box(u"secure"_s);
    if (!secure)
        return;
    for (const QString &key : {u"admin"_s, u"session_token"_s}) {
        try {
            secure->remove(key);
        } catch (const StoreError &error) {
            std::fprintf(stderr, "solmaru: could not sign out on close: %s\n", error.what());
        }
    }
}
