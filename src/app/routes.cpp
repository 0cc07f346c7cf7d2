#include "app/routes.h"

#include "app/intro_placeholder_page.h"
#include "pages/main/main_page.h"

using namespace Qt::StringLiterals;

QHash<QString, PageBuilder> appRoutes()
{
    return {
        {u"/intro"_s, [] { return static_cast<QWidget *>(new IntroPlaceholderPage); }},
        {u"/main"_s, [] { return static_cast<QWidget *>(new MainPage); }},
    };
}
