#include "app/routes.h"

#include "pages/intro/intro_page.h"
#include "pages/main/main_page.h"

using namespace Qt::StringLiterals;

QHash<QString, PageBuilder> appRoutes()
{
    return {
        {u"/intro"_s, [] { return static_cast<QWidget *>(new IntroPage); }},
        {u"/main"_s, [] { return static_cast<QWidget *>(new MainPage); }},
    };
}
